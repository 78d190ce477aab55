#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The columns a printed list can have: the book list's columns under the
// names a reader of the paper expects, in the order they are printed. Each
// cell is the text the book list shows in its column, except 借阅状态: empty
// for an own copy, "借入" or "已借出" with the book friend in brackets (when
// 关系人 is not printed beside it), and a code the list shows as stored
// shown the same way.
namespace reportcolumns {

enum Column {
    Title,
    Author,
    Author2,
    Category,
    Language,
    Isbn,
    Publisher,
    PubDate,
    Pages,
    BuyPlace,
    BuyDate,
    Price,
    Rating,
    LoanState,
    Read,
    Counterpart,
    Number,
};
inline constexpr int kCount = 17;

// The header printed above the column, and the name the column is chosen by.
QString header(Column column);
// The book list's column (bookrow::Column) whose text the cell shows.
int listColumn(Column column);
// Whether its cells stand at the right edge (numbers).
bool alignsRight(Column column);
// A text as wide as the column's usual cells, for a column of short values
// whose cells should not wrap (dates, numbers, ISBN); "" for a column that
// shares the width left (titles, names).
QString typicalText(Column column);
// How much of the width left a column without a typical text takes.
double share(Column column);

// 书名, 作者, 分类, 出版社, 出版日期, 价格, 借阅状态.
std::vector<Column> defaults();

// The column of a name: its header, the book list's header of its column
// (借入借出 for 借阅状态), or its number in the book list (0 to 16).
std::optional<Column> named(const QString &name);
QStringList headers();

// How a row stands to its loan, by the loan text of the book list (the
// same rule as the list's row colour).
enum class Mark { None, BorrowedIn, LentOut };
Mark markOf(const QString &loanText);
// The text that marks it on paper: "借入", "已借出"; "" for none.
QString markText(Mark mark);

// The text of 借阅状态 from the list's loan text and book friend.
QString loanState(const QString &loanText, const QString &counterpart, bool withCounterpart);

} // namespace reportcolumns
