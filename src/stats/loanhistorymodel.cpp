/*
 * A table model over the loan history. setEntries stores every loan together with m_shown, a list
 * of indices of the loans to display. filter rebuilds that index list and leaves the loans
 * untouched. data, entryAt and shown map each visible row through m_shown to its loan. Cell texts
 * are made per role in data(), and the words for kind, friend and dates come from the loanwords
 * helpers.
 */
#include "loanhistorymodel.h"

#include "store/codes.h"
#include "store/datetext.h"

LoanHistoryModel::LoanHistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void LoanHistoryModel::setEntries(std::vector<loanhistory::Entry> entries)
{
    // The reset brackets both vectors, so a view never reads m_shown while its indices could point
    // past a changed m_entries.
    beginResetModel();
    m_entries = std::move(entries);
    // After a new read, every loan is shown, in the order it was read.
    m_shown.resize(m_entries.size());
    for (size_t i = 0; i < m_shown.size(); ++i)
        m_shown[i] = i;
    endResetModel();
}

void LoanHistoryModel::filter(const Filter &filter)
{
    beginResetModel();
    m_shown.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const loanhistory::Entry &e = m_entries[i];
        // A null reader means there is no friend filter. An empty but non-null reader matches
        // loans without a friend, because QString compares null and empty as equal.
        if (!filter.reader.isNull() && e.reader != filter.reader)
            continue;
        if (filter.book != 0 && e.book != filter.book)
            continue;
        // The text matches when the title, the author or the ISBN holds it, ignoring case.
        if (!filter.text.isEmpty() && !e.title.contains(filter.text, Qt::CaseInsensitive) &&
            !e.author.contains(filter.text, Qt::CaseInsensitive) && !e.isbn.contains(filter.text, Qt::CaseInsensitive))
            continue;
        if (filter.year != 0 && !e.ranDuring(filter.year))
            continue;
        m_shown.push_back(i);
    }
    endResetModel();
}

std::vector<loanhistory::Entry> LoanHistoryModel::shown() const
{
    std::vector<loanhistory::Entry> out;
    out.reserve(m_shown.size());
    for (const size_t i : m_shown)
        out.push_back(m_entries[i]);
    return out;
}

int LoanHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int LoanHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LoanHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const loanhistory::Entry &e = entryAt(index.row());
    // Alignment is answered before the DisplayRole check, so the Days and Number columns line up
    // on the right.
    if (role == Qt::TextAlignmentRole && (index.column() == Days || index.column() == Number))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Title:
        return e.title;
    case Author:
        return e.author;
    case Number:
        return QString::number(e.book);
    case Kind:
        return loanwords::kind(e.kind);
    case Reader:
        return loanwords::reader(e.reader);
    case Start:
        return loanwords::day(e.start);
    case End:
        // An open loan has no end date, so its End cell says that it is not yet returned.
        return e.isOpen() ? QStringLiteral("（未还）") : loanwords::day(e.end);
    case Days:
        // Negative days mean the length of the loan could not be worked out.
        return e.days < 0 ? QStringLiteral("日期未知") : QString::number(e.days);
    case Note:
        return e.note;
    default:
        return {};
    }
}

QVariant LoanHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t *const captions[ColumnCount] = {u"书名", u"作者", u"编号", u"借出/借入", u"书友",
                                                          u"开始",  u"结束", u"天数", u"备注"};
    // A section out of range gets an empty QVariant instead of a read past the caption array.
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(captions[section]) : QVariant();
}

namespace loanwords {

QString kind(int code)
{
    // Any code other than kLentOut is shown as 借入.
    return code == codes::kLentOut ? QStringLiteral("借出") : QStringLiteral("借入");
}

QString day(const QString &stored)
{
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    // A stored text that does not parse as an ISO date comes back unchanged.
    return date.isValid() ? datetext::format(date) : stored;
}

QString reader(const QString &reader)
{
    return reader.isEmpty() ? QStringLiteral("（未填书友）") : reader;
}

} // namespace loanwords
