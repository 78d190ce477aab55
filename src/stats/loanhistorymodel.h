#pragma once

#include "catalogue/loanhistory.h"

#include <QAbstractTableModel>

#include <vector>

// The loans of the history list: the loans read, of which those the
// filters let through are shown (newest first, as read). Texts are made
// when a row is painted, so that years of loans open at once.
class LoanHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Title, Author, Number, Kind, Reader, Start, End, Days, Note, ColumnCount };

    explicit LoanHistoryModel(QObject *parent = nullptr);

    // Takes the loans read; every one is shown until filter().
    void setEntries(std::vector<loanhistory::Entry> entries);
    const std::vector<loanhistory::Entry> &entries() const { return m_entries; }

    // What the list shows: the loans of the friend (null: all), of the
    // book (0: all) or those whose title, author or ISBN hold the text, and
    // that ran during the year (0: all).
    struct Filter
    {
        QString reader;
        qint64 book = 0;
        QString text;
        int year = 0;
    };
    void filter(const Filter &filter);

    // The loans shown, in the list's order.
    std::vector<loanhistory::Entry> shown() const;
    const loanhistory::Entry &entryAt(int row) const { return m_entries[m_shown[size_t(row)]]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<loanhistory::Entry> m_entries;
    std::vector<size_t> m_shown;
};

// The history's words shared by the list and its report.
namespace loanwords {
// "借出" or "借入".
QString kind(int code);
// A stored date as the windows show dates; a text that is no date as it is.
QString day(const QString &stored);
// "（未填书友）" for a loan without a friend.
QString reader(const QString &reader);
} // namespace loanwords
