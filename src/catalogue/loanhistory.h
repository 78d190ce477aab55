#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class Connection;

// The loan history: one row per loan in table loan_history, beside the six
// tables of the catalogue. A row names the book by its number and keeps its
// title, first author and ISBN as they were when the loan began, so that a
// deleted book's loans still read. It is lent out (loan code 3) or borrowed
// in (2), from or to a book friend, begun on a day and ended on a day (no
// value while the loan is open), with a note ("删除" when the book was
// deleted while on loan).
//
// The history follows the books: whatever starts, changes or ends a loan
// (the book windows, 已归还, a deletion, an import) writes it in the same
// transaction as the book, through follow() or openCurrentLoans().
namespace loanhistory {

// The statements that make the table: a new catalogue is made with it (see
// schema.h); an older one is given it on opening (prepare).
const char *tableSql();

// Adds the table when the file lacks it and may be written, with one open
// loan for each book now lent out or borrowed in, dated with its loan date;
// a file open read-only, or one that has it, is left as it is. Returns
// whether it added it. Throws UserError naming the file when it cannot.
bool prepare(Connection &connection);
// Whether the file has the table.
bool present(Connection &connection);

// Opens a loan for each book numbered above `after` that is lent out or
// borrowed in and has no open loan: the loans of books just added at once.
void openCurrentLoans(Connection &connection, qint64 after = 0);

// A book's loan as its row holds it: the kind (0 when the book is on no
// loan, or gone), the book friend and the loan date as stored.
struct State
{
    int kind = 0;
    QString reader;
    QString date;
    bool operator==(const State &) const = default;
};
State stateOf(Connection &connection, qint64 book);

// Writes what became of the book's loan, once the book was written (or
// deleted) in the caller's transaction, its state before given: a change of
// kind ends the open loan on today, with the note when one is given, and
// opens one for the new kind; a new friend or loan date of the same kind is
// written into the open loan.
void follow(Connection &connection, qint64 book, const State &before, QDate today, const QString &note = {});

// One loan as the history list shows it.
struct Entry
{
    qint64 id = 0;   // loan_id
    qint64 book = 0; // book_id
    QString title, author, isbn;
    int kind = 0; // 2 borrowed in, 3 lent out
    QString reader;
    QString start, end; // as stored; end null while open
    QString note;
    QDate from, to; // the start, and the end (today while open), invalid when they cannot be read
    int days = -1;  // from the start to the end; -1 when a date cannot be read

    bool isOpen() const { return end.isNull(); }
    // The year it began, 0 when its date cannot be read.
    int year() const { return from.isValid() ? from.year() : 0; }
    // Whether the loan ran during the year (one without a readable start
    // never did; one without a readable end runs on).
    bool ranDuring(int year) const
    {
        return from.isValid() && from.year() <= year && (!to.isValid() || to.year() >= year);
    }
};

// Every loan, newest first (by the day it began, then the order written),
// its days counted to today. None when the file has no table.
std::vector<Entry> read(Connection &connection, QDate today);

// Undoing 已归还 of a lent book from its loan.
enum class Undo {
    Undone,      // the book is lent out again to the friend, from the loan's date; the loan open again
    NotReturned, // the loan is open, or was a borrowing
    BookGone,    // no book has its number any more
    LentAgain,   // the book has been on another loan since, or is now
};
// In the caller's transaction.
Undo undoReturn(Connection &connection, qint64 loan, qint64 &book);

// The report of the listed loans as a CSV file: the columns of csvHeader()
// (书名, 作者, ISBN, 编号, 借出/借入, 书友, 开始, 结束, 天数, 备注). Written
// whole under a temporary name, as every export; a target that is a file of
// the catalogue or of the program is refused. Throws UserError naming the
// file.
QStringList csvHeader();
void writeCsv(const QString &catalogueFile, const QString &target, const std::vector<Entry> &entries);
// Whether a CSV file's header is this report's (for refusing it as books).
bool isReportHeader(const QStringList &header);

} // namespace loanhistory
