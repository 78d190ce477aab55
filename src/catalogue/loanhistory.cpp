/*
 * Keeps the loan_history table in step with the book table and reads it back. A loan is opened by
 * copying the book's title, author, ISBN, loan code, friend and loan date into a new row
 * (kOpenFromBook). Before a book is written, the caller takes its State with stateOf. follow then
 * compares that with the state after and closes, opens or amends the one open row. prepare gives
 * an older file the table, and read, undoReturn and writeCsv serve the history list and its
 * export.
 */
#include "loanhistory.h"

#include "formats/csvwriter.h"
#include "formats/formulaguard.h"
#include "store/codes.h"
#include "store/connection.h"
#include "store/datetext.h"
#include "store/savetarget.h"
#include "store/statement.h"
#include "store/wholefile.h"

#include <sqlite3.h>

#include <algorithm>

namespace loanhistory {
namespace {

// A book is on loan by the book list's rule: its code reads "2" or "3" (a
// stored whole number reads so too).
constexpr char kOnLoan[] = "book_loan in (2, 3, '2', '3')";

// The columns a loan copies from its book when it begins.
constexpr char kOpenFromBook[] =
    "insert into loan_history (book_id, book_name, book_author, book_isbn, loan_kind, loan_reader, loan_start) "
    "select book_id, book_name, book_author, book_isbn, cast(book_loan as integer), book_reader, book_loand "
    "from book ";

// The first ten characters are tried as ISO text, with non-ASCII ones turned to '?' so they cannot
// pass: "2023-05-01 12:00" reads as 2023-05-01. Then Qt's ISO reading of the same ten characters
// is tried, and last datetext::parse on the whole text. Empty text gives an invalid date.
QDate storedDate(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    if (stored.size() >= 10) {
        // The common case, read without the locale.
        char head[10];
        for (int i = 0; i < 10; ++i)
            head[i] = stored[i].unicode() < 128 ? char(stored[i].unicode()) : '?';
        if (const QDate day = datetext::parseIso(std::string_view(head, 10)); day.isValid())
            return day;
    }
    const QDate iso = QDate::fromString(stored.left(10), Qt::ISODate);
    return iso.isValid() ? iso : datetext::parse(stored);
}

QString isoDay(QDate day)
{
    return day.toString(Qt::ISODate);
}

// Adds a row without looking for an open one, so callers call it only where the book has no open
// loan left.
void open(Connection &connection, qint64 book)
{
    Statement opening(connection, (QByteArray(kOpenFromBook) + "where book_id = ?").constData());
    opening.bind(1, book);
    opening.run();
}

} // namespace

const char *tableSql()
{
    return R"sql(
CREATE TABLE loan_history (
    loan_id     INTEGER PRIMARY KEY AUTOINCREMENT,
    book_id     INTEGER,
    book_name   TEXT,
    book_author TEXT,
    book_isbn   TEXT,
    loan_kind   INTEGER,
    loan_reader TEXT,
    loan_start  DATE,
    loan_end    DATE,
    loan_note   TEXT
);
CREATE INDEX loan_history_by_book ON loan_history (book_id, loan_end);
)sql";
}

bool present(Connection &connection)
{
    return Statement(connection, "select count(*) from sqlite_master where type = 'table' and name = 'loan_history'")
               .number() > 0;
}

bool prepare(Connection &connection)
{
    // A read-only file, or one that has the table already, is left unchanged and gives false.
    if (sqlite3_db_readonly(connection.handle(), "main") != 0 || present(connection))
        return false;
    // A savepoint, so that it may run inside a transaction of the caller's.
    connection.exec("SAVEPOINT loan_history_added");
    try {
        connection.exec(tableSql());
        openCurrentLoans(connection);
        connection.exec("RELEASE loan_history_added");
    } catch (...) {
        // Run directly with its result ignored, so the exception rethrown next is the one
        // reported.
        sqlite3_exec(connection.handle(), "ROLLBACK TO loan_history_added; RELEASE loan_history_added", nullptr,
                     nullptr, nullptr);
        throw;
    }
    return true;
}

void openCurrentLoans(Connection &connection, qint64 after)
{
    // The alias b lets the subquery match each book against its own open rows. The default after
    // of 0 takes every book, and the order by book_id makes loan numbers rise with book numbers.
    const QByteArray sql = QByteArray(kOpenFromBook) + "as b where book_id > ? and " + kOnLoan +
                           " and not exists (select 1 from loan_history as h where h.book_id = b.book_id "
                           "and h.loan_end is null) order by book_id";
    Statement opening(connection, sql.constData());
    opening.bind(1, after);
    opening.run();
}

State stateOf(Connection &connection, qint64 book)
{
    Statement row(connection, "select book_loan, book_reader, book_loand from book where book_id = ?");
    row.bind(1, book);
    State state;
    if (!row.next())
        return state;
    // Only the lent-out and borrowed-in codes fill the state. Any other code leaves kind 0 with
    // empty friend and date, so editing those fields on a book not on loan changes nothing here.
    const int code = codes::number(row.text(0));
    if (code == codes::kLentOut || code == codes::kBorrowedIn) {
        state.kind = code;
        state.reader = row.text(1);
        state.date = row.text(2);
    }
    // Steps the statement to its end before it goes out of scope.
    while (row.next()) {
    }
    return state;
}

void follow(Connection &connection, qint64 book, const State &before, QDate today, const QString &note)
{
    const State after = stateOf(connection, book);
    // Equal states, as after a title edit, write nothing.
    if (after == before)
        return;
    // For example, lent out (3) turning to borrowed in (2) closes the open row on today and opens
    // one of kind 2. From 0 only a row is opened, and to 0 (a return or deletion) only one is
    // closed.
    if (after.kind != before.kind) {
        if (before.kind != 0) {
            Statement closing(connection, "update loan_history set loan_end = ?, "
                                          "loan_note = coalesce(?, loan_note) where book_id = ? and loan_end is null");
            closing.bind(1, isoDay(today));
            // An empty note binds null, so coalesce keeps the note the row had.
            closing.bind(2, note.isEmpty() ? QString() : note);
            closing.bind(3, book);
            closing.run();
        }
        if (after.kind != 0)
            open(connection, book);
        return;
    }
    // The same loan with another friend or date.
    Statement amending(connection, "update loan_history set loan_reader = ?, loan_start = ? "
                                   "where book_id = ? and loan_end is null");
    amending.bind(1, after.reader);
    amending.bind(2, after.date);
    amending.bind(3, book);
    amending.run();
    // No row changed means the book had no open loan, so one is opened from the book as it is now.
    if (sqlite3_changes(connection.handle()) == 0)
        open(connection, book);
}

std::vector<Entry> read(Connection &connection, QDate today)
{
    std::vector<Entry> entries;
    if (!present(connection))
        return entries;
    Statement rows(connection, "select loan_id, book_id, book_name, book_author, book_isbn, loan_kind, loan_reader, "
                               "loan_start, loan_end, loan_note from loan_history "
                               "order by loan_start is null, loan_start desc, loan_id desc");
    while (rows.next()) {
        Entry entry;
        entry.id = rows.integer(0);
        entry.book = rows.integer(1);
        entry.title = rows.text(2);
        entry.author = rows.text(3);
        entry.isbn = rows.text(4);
        entry.kind = int(rows.integer(5));
        entry.reader = rows.text(6);
        entry.start = rows.text(7);
        entry.end = rows.text(8);
        entry.note = rows.text(9);
        entry.from = storedDate(entry.start);
        // An open loan runs to today: a start of 2024-01-01 read on 2024-01-31 gives 30 days. An
        // unreadable date keeps days at -1.
        entry.to = entry.isOpen() ? today : storedDate(entry.end);
        if (entry.from.isValid() && entry.to.isValid())
            entry.days = int(entry.from.daysTo(entry.to));
        entries.push_back(std::move(entry));
    }
    return entries;
}

Undo undoReturn(Connection &connection, qint64 loan, qint64 &book)
{
    Statement row(connection, "select book_id, loan_kind, loan_end, loan_reader, loan_start "
                              "from loan_history where loan_id = ?");
    row.bind(1, loan);
    if (!row.next())
        return Undo::NotReturned;
    book = row.integer(0);
    // Only a lending that has an end can be undone.
    const bool returnedLoan = row.integer(1) == codes::kLentOut && !row.isNull(2);
    const QString reader = row.text(3);
    const QString start = row.text(4);
    while (row.next()) {
    }
    if (!returnedLoan)
        return Undo::NotReturned;

    Statement exists(connection, "select count(*) from book where book_id = ?");
    exists.bind(1, book);
    if (exists.number() == 0)
        return Undo::BookGone;
    Statement later(connection, "select count(*) from loan_history where book_id = ? and loan_id > ?");
    later.bind(1, book);
    later.bind(2, loan);
    // loan_id only grows, so a higher one for the book is a loan begun after this one.
    if (later.number() > 0 || stateOf(connection, book).kind != 0)
        return Undo::LentAgain;

    // The book gets code 3 with this loan's friend and date, and the same row is opened again
    // instead of a new one being added.
    Statement lending(connection, "update book set book_loan = 3, book_reader = ?, book_loand = ? where book_id = ?");
    lending.bind(1, reader);
    lending.bind(2, start);
    lending.bind(3, book);
    lending.run();
    Statement reopening(connection, "update loan_history set loan_end = null where loan_id = ?");
    reopening.bind(1, loan);
    reopening.run();
    return Undo::Undone;
}

QStringList csvHeader()
{
    return {QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("ISBN"), QStringLiteral("编号"),
            QStringLiteral("借出/借入"), QStringLiteral("书友"), QStringLiteral("开始"), QStringLiteral("结束"),
            QStringLiteral("天数"), QStringLiteral("备注")};
}

bool isReportHeader(const QStringList &header)
{
    // Its first six headings, however many columns another program left.
    const QStringList own = csvHeader();
    // Fewer than six columns can never match. Only the first six are compared, trimmed.
    if (header.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i)
        if (header[i].trimmed() != own[i])
            return false;
    return true;
}

void writeCsv(const QString &catalogueFile, const QString &target, const std::vector<Entry> &entries)
{
    // The target is checked before any bytes are built.
    savetarget::check(target, QStringLiteral("CSV文件"), catalogueFile);
    QByteArray bytes;
    CsvWriter csv(bytes);
    csv.byteOrderMark();
    for (const QString &name : csvHeader())
        csv.text(name.toUtf8());
    csv.endRecord();
    // A null value becomes no value at all, so an open loan's end differs from empty text. Text
    // passes through formulaguard first.
    const auto field = [&csv](const QString &value) {
        if (value.isNull())
            csv.none();
        else
            csv.text(formulaguard::guarded(QStringView(value)).toUtf8());
    };
    for (const Entry &entry : entries) {
        field(entry.title);
        field(entry.author);
        field(entry.isbn);
        // The number and the fixed kind words skip the guard. Any kind other than lent out is
        // written as 借入.
        csv.text(QByteArray::number(entry.book));
        csv.text(entry.kind == codes::kLentOut ? QByteArray("借出") : QByteArray("借入"));
        field(entry.reader);
        field(entry.start);
        field(entry.end);
        if (entry.days < 0)
            csv.none();
        else
            csv.text(QByteArray::number(entry.days));
        field(entry.note);
        csv.endRecord();
    }
    WholeFile file(target, WholeFile::Streams::Written);
    file.write(bytes.constData(), bytes.size());
    file.commit();
}

} // namespace loanhistory
