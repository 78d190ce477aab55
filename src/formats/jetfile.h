#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Reading a Jet database: the old program's data file (data.qmd) was one, a
// Jet 4.0 file of six tables. The tables are read through libmdb (this file
// alone includes it); the program checks the file's pages itself before
// libmdb walks them, so that a truncated or damaged file is refused with a
// message instead of being read as if its missing pages were empty.
namespace jetfile {

// What a file's first page says it is.
enum class Format {
    NotJet, // no Jet database at all (an SQLite catalogue, any other file)
    Jet3,   // Jet 3 (2 KB pages, text in a code page)
    Jet4,   // Jet 4.0 (4 KB pages, text in UCS-2)
    Accdb,  // the newer format of the same family (ACCDB), not read
};

// Reads the first bytes of the file. Throws UserError naming the file when
// it cannot be read: missing, a folder or no regular file, no permission, a
// path through a file.
Format recognise(const QString &path);
// The same without an error: NotJet for a file that cannot be read.
Format recogniseQuietly(const QString &path);

class Pages;

// One value of a row.
struct Value
{
    enum Kind : unsigned char { Null, Integer, Real, Text, Date, Binary };
    Kind kind = Null;
    qint64 integer = 0; // Integer (yes/no as 1 and 0)
    double real = 0;    // Real (single, double, currency)
    QString text;       // Text (text, memo, decimal)
    QByteArray bytes;   // Binary (binary, OLE object, GUID)
    QDate date;         // Date: the day
    int seconds = 0;    // Date: the time of day, in seconds after midnight
};
using Row = std::vector<Value>;

// A table's column: its name and the kind of value it holds.
struct Column
{
    QString name;
    Value::Kind kind = Value::Null;
};

// An open Jet 4.0 file. One table is read at a time.
class Database
{
public:
    // Opens the file at path. Throws UserError naming the file when it
    // cannot be read, is no Jet database, is an ACCDB or Jet 3 file, or is
    // incomplete (shorter than its pages, as a copy cut short).
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }

    // The user's tables (no system table), in the order the file lists them.
    QStringList tables() const;
    // Whether the file has a table of that name (letter case aside).
    bool hasTable(const QString &name) const;

    // A table's columns in their order. Throws UserError naming the file
    // when the table's definition is damaged or there is no such table.
    std::vector<Column> columns(const QString &table) const;
    // The number the table's counter would give the next row (the largest
    // ever given plus one, also after the last rows were deleted); 0 when
    // the table keeps none.
    qint64 nextCounter(const QString &table) const;
    // How many rows the table's definition says it holds.
    qint64 declaredRows(const QString &table) const;

    // Reads every row of the table, deleted rows left out, handing each to
    // each in the columns' order until it returns false. Returns how many
    // were handed. Throws UserError naming the file when a page or a row is
    // damaged or missing.
    qint64 read(const QString &table, const std::function<bool(const Row &)> &each) const;

private:
    struct Handle;
    struct Table;
    std::unique_ptr<Table> open(const QString &table) const;

    QString m_path;
    std::unique_ptr<Pages> m_pages;
    std::unique_ptr<Handle> m_handle;
};

// libmdb's own reading of a table, with none of the program's checks: every
// column bound and made text by libmdb (dates as YYYY-MM-DD), the rows
// walked by mdb_fetch_row. The yardstick the benchmark holds the program's
// reading against; a missing value and an empty text both come as "".
// Hands each row's texts (UTF-8) and their lengths to each; returns the
// rows read, -1 when the file or the table cannot be opened.
qint64 readWithLibrary(const QString &path, const QString &table,
                       const std::function<void(const std::vector<const char *> &texts,
                                                const std::vector<int> &lengths)> &each);

} // namespace jetfile
