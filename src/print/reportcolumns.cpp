/*
 * Holds a table of facts about each printed column, indexed by Column, and answers header, list
 * column, alignment, typical text and share from it. named() turns a name or number given by the
 * user into a column, checking each column in Column order. markOf, markText and loanState turn
 * the list's loan text into the row's mark and the text of 借阅状态.
 */
#include "reportcolumns.h"

#include "store/bookrow.h"
#include "store/codes.h"

#include <array>

namespace reportcolumns {
namespace {

// One printed column: its header, the book list column it shows, the text its width is fitted to,
// its share of the width left, and whether it aligns right.
struct Info
{
    const char16_t *header;
    int listColumn;
    const char16_t *typical; // "" for a column that shares the width left
    double share;
    bool right;
};

// In the order of Column.
constexpr std::array<Info, kCount> kColumns{{
    {u"书名", bookrow::Title, u"", 3.0, false},
    {u"作者", bookrow::Author, u"", 1.3, false},
    {u"第二作者", bookrow::Author2, u"", 1.2, false},
    {u"分类", bookrow::Category, u"", 0.9, false},
    {u"语言", bookrow::Language, u"", 0.6, false},
    {u"ISBN", bookrow::Isbn, u"978-7-000-00000-0", 0, false},
    {u"出版社", bookrow::Publisher, u"", 1.4, false},
    {u"出版日期", bookrow::PubDate, u"0000/00/00", 0, false},
    {u"页数", bookrow::Pages, u"0000", 0, true},
    {u"购买地点", bookrow::BuyPlace, u"", 1.0, false},
    {u"购买日期", bookrow::BuyDate, u"0000/00/00", 0, false},
    {u"价格", bookrow::Price, u"0000.00", 0, true},
    {u"喜爱程度", bookrow::Rating, u"非常喜欢", 0, false},
    {u"借阅状态", bookrow::Loan, u"", 1.7, false},
    {u"是否已读", bookrow::Read, u"未读", 0, false},
    {u"关系人", bookrow::Counterpart, u"", 0.8, false},
    {u"编号", bookrow::Number, u"000000", 0, true},
}};

const Info &info(Column column)
{
    // at() throws std::out_of_range for a value outside 0 to kCount - 1.
    return kColumns.at(size_t(column));
}

} // namespace

QString header(Column column)
{
    return QString::fromUtf16(info(column).header);
}

int listColumn(Column column)
{
    return info(column).listColumn;
}

bool alignsRight(Column column)
{
    return info(column).right;
}

QString typicalText(Column column)
{
    return QString::fromUtf16(info(column).typical);
}

double share(Column column)
{
    return info(column).share;
}

std::vector<Column> defaults()
{
    return {Title, Author, Category, Publisher, PubDate, Price, LoanState};
}

std::optional<Column> named(const QString &name)
{
    // Surrounding blanks are ignored.
    const QString wanted = name.trimmed();
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    for (int c = 0; c < kCount; ++c) {
        const Column column = Column(c);
        const int list = listColumn(column);
        // Headers match regardless of case, e.g. "isbn" finds ISBN; a number matches the column
        // whose list column it equals; the first match in Column order wins.
        if (wanted.compare(header(column), Qt::CaseInsensitive) == 0 ||
            wanted.compare(bookrow::header(list), Qt::CaseInsensitive) == 0 || (isNumber && number == list))
            return column;
    }
    return std::nullopt;
}

QStringList headers()
{
    QStringList out;
    for (int c = 0; c < kCount; ++c)
        out << header(Column(c));
    return out;
}

Mark markOf(const QString &loanText)
{
    // Only an exact match with the borrowed-in or lent-out name gives a mark; any other text is
    // None.
    if (loanText == codes::loanName(codes::kBorrowedIn))
        return Mark::BorrowedIn;
    if (loanText == codes::loanName(codes::kLentOut))
        return Mark::LentOut;
    return Mark::None;
}

QString markText(Mark mark)
{
    switch (mark) {
    case Mark::BorrowedIn:
        return codes::loanName(codes::kBorrowedIn).toString();
    case Mark::LentOut:
        return codes::loanName(codes::kLentOut).toString();
    case Mark::None:
        break;
    }
    return QString();
}

QString loanState(const QString &loanText, const QString &counterpart, bool withCounterpart)
{
    // An own copy shows nothing.
    if (loanText == codes::loanName(codes::kOwnCopy))
        return QString();
    // Unmarked texts, rows without a friend, or a friend printed in its own column leave the loan
    // text as it is; otherwise the friend follows in full-width brackets.
    if (markOf(loanText) == Mark::None || !withCounterpart || counterpart.trimmed().isEmpty())
        return loanText;
    return loanText + QStringLiteral("（") + counterpart + QStringLiteral("）");
}

} // namespace reportcolumns
