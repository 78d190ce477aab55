#pragma once

#include "bookcolumns.h"
#include "importwriter.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BookImport;

namespace jetfile {
class Database;
}

// The old program's data file (a Jet 4.0 database of six tables: book,
// category, pub, author, reader, reg) read as the catalogue's rows: every
// column by its name, each value as the catalogue keeps it. Codes stay as
// they were stored (also those no window knows), a missing value stays
// missing and an empty text empty; a date becomes its day (YYYY-MM-DD), a
// time of day other than midnight is dropped with a note; the price stays
// its text, the summary whole.
namespace jetbooks {

// A value as the catalogue will hold it.
struct Field
{
    enum Kind : unsigned char { Null, Integer, Real, Text };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;

    bool operator==(const Field &) const = default;
};

// A book of the old file: its number (none when it had none that can be
// kept) and its eighteen fields after it, in the table's order.
struct Book
{
    std::optional<qint64> number;
    std::array<Field, bookcolumns::kColumnCount - 1> fields;
};

// A name of one of the lists, with its number in the old file (none when
// it had none or repeats one before it).
struct Name
{
    std::optional<qint64> number;
    Field name;
};

// A value that did not come across as it was: where it stood and what
// became of it.
struct Note
{
    QString table;   // "book"
    qint64 row = 0;  // the book's number, or the row's place (from 1)
    QString column;  // the column's caption ("购买日期")
    QString detail;  // "“2003-05-01 14:30:00”的时间已舍去"
    QString heading; // the same for a count: "购买日期：时间已舍去"
};

class OldCatalogue
{
public:
    // Opens the old data file and checks that it has the six tables and
    // each of them the columns the program reads. Throws UserError naming
    // the file: not a Jet 4.0 file, an ACCDB file, damaged, cannot be read,
    // or lacking tables or columns (named).
    explicit OldCatalogue(const QString &path);
    ~OldCatalogue();

    const QString &path() const { return m_path; }

    // How many books the file says it holds.
    qint64 bookCount() const;
    // The number the old program would have given its next book: its
    // counter, which stays above the books deleted last.
    qint64 nextBookNumber() const;

    // Hands every book to each, in the file's order, until each returns
    // false. A book number that is no whole number, or repeats one before
    // it, is dropped with a note. Throws UserError naming the file when it
    // is damaged.
    void readBooks(const std::function<bool(const Book &)> &each);

    // The lists, in the file's order.
    std::vector<Name> categories();
    std::vector<Name> publishers();
    std::vector<Name> authors();
    std::vector<Name> readers();
    // The names of the four lists, for an import into a catalogue in use.
    importwriter::ListNames listNames();
    // The start-up password: the first row of reg (none when reg is
    // empty; a missing value stays missing).
    std::optional<Field> password();

    // The columns of the old tables that the program does not read, by
    // table ("book.book_cover").
    const QStringList &unreadColumns() const { return m_unread; }
    // What did not come across as it was, from what was read so far.
    const std::vector<Note> &notes() const { return m_notes; }

    // The books as an import into a catalogue in use takes them (see
    // BookImport): the same preview, judgement and writing as a CSV file
    // the program wrote itself, each note a warning of its book. The
    // books get new numbers there.
    std::unique_ptr<BookImport> bookImport();

private:
    std::vector<Name> names(const QString &table, const QString &numberColumn, const QString &nameColumn);

    QString m_path;
    std::unique_ptr<jetfile::Database> m_file;
    QStringList m_unread;
    std::vector<Note> m_notes;
};

} // namespace jetbooks
