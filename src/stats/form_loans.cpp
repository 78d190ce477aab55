/*
 * Lists the loans that are running now in two tables, lent out and borrowed in. It adds a reader
 * filter, a per-reader summary and a red mark for loans older than a chosen number of days, and
 * keeps a LoanHistoryPage as a second tab. readLoans fetches the lists from the catalogue as of
 * today(), rebuilds the reader choices, and then calls showLoans, which refills both tables from
 * the stored m_lists. Changes to the filter or the day count call only showLoans; ending a loan,
 * opening a book or a change on the history page calls readLoans again. Each row keeps its book
 * number in the title column's user data, which the return, open and CSV steps read back, and at
 * most one row is selected across the two tables.
 */
#include "form_loans.h"

#include "catalogue/bookexport.h"
#include "catalogue/catalogue.h"
#include "components/catalogueview.h"
#include "components/comboitems.h"
#include "components/filedialog.h"
#include "components/guard.h"
#include "components/messages.h"
#include "loanhistorypage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The background of rows whose loan has run past the day limit.
const QColor kWarning(255, 205, 205);
const QString kSettingsKey = QStringLiteral("loans/warnDays");
// Used while the settings hold no stored day count.
constexpr int kDefaultWarnDays = 30;
// Set by setToday; while it is invalid, today() falls back to the current date.
QDate g_today;

// Column indices, in the same order as the header labels in makeList.
enum Column { Title, Reader, Date, Days, Category };

QString shownReader(const QString &reader)
{
    // A loan with no reader gets a placeholder in the tables, in the filter and in the return
    // question.
    return reader.isEmpty() ? QStringLiteral("（未填书友）") : reader;
}

QString daysText(const loanlist::Loan &loan)
{
    // A loan without a known date has no day count to show.
    if (!loan.dateKnown())
        return QStringLiteral("日期未知");
    // A negative count means the loan's date lies after today.
    return loan.days < 0 ? QStringLiteral("今天之后") : QString::number(loan.days);
}

// A row's colour and the days' alignment are kept once per row, in its
// first column, and drawn across the row: a list of thousands of loans is
// filled without a value per cell.
class LoanRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Right-aligns the day counts so that the numbers line up.
        if (index.column() == Days)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        // Only the title cell carries a background, set in fillList; the delegate copies it to the
        // row's other cells as they are drawn.
        if (index.column() != Title) {
            const QVariant row = index.siblingAtColumn(Title).data(Qt::BackgroundRole);
            if (row.canConvert<QBrush>())
                option->backgroundBrush = row.value<QBrush>();
        }
    }
};

QTreeWidget *makeList(QWidget *parent, const char *name)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    // Uniform heights let the view skip measuring each row, which matters for long lists.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setItemDelegate(new LoanRowDelegate(list));
    list->setHeaderLabels({QStringLiteral("书名"), QStringLiteral("书友"), QStringLiteral("日期"),
                           QStringLiteral("天数"), QStringLiteral("分类")});
    list->header()->resizeSection(Title, 260);
    list->header()->resizeSection(Reader, 110);
    list->header()->resizeSection(Date, 110);
    list->header()->resizeSection(Days, 70);
    return list;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

LoanOverviewDialog::LoanOverviewDialog(QWidget *parent)
    : FormDialog(parent)
{
    setObjectName(QStringLiteral("form_loans"));
    setWindowTitle(QStringLiteral("借阅一览"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/main/28.png")));
    resize(880, 620);

    // The loans out and in now on the first page, every loan there has
    // been on the second.
    auto *outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tab_loans"));
    auto *current = new QWidget(m_tabs);
    current->setObjectName(QStringLiteral("page_current"));
    auto *layout = new QVBoxLayout(current);
    m_history = new LoanHistoryPage(m_tabs);
    m_tabs->addTab(current, QStringLiteral("借阅中(&N)"));
    m_tabs->addTab(m_history, QStringLiteral("借阅记录(&J)"));
    outer->addWidget(m_tabs);
    auto *top = new QHBoxLayout;
    auto *readerCaption = new QLabel(QStringLiteral("书友(&R)："), this);
    m_readerFilter = new QComboBox(this);
    m_readerFilter->setObjectName(QStringLiteral("combo_reader"));
    m_readerFilter->setMinimumWidth(140);
    readerCaption->setBuddy(m_readerFilter);
    auto *daysCaption = new QLabel(QStringLiteral("借出或借入超过(&D)"), this);
    m_warnDays = new QSpinBox(this);
    m_warnDays->setObjectName(QStringLiteral("spin_days"));
    // Allows one day up to 3650 days; the value comes from the settings on the line below.
    m_warnDays->setRange(1, 3650);
    daysCaption->setBuddy(m_warnDays);
    top->addWidget(readerCaption);
    top->addWidget(m_readerFilter);
    top->addStretch();
    top->addWidget(daysCaption);
    top->addWidget(m_warnDays);
    top->addWidget(new QLabel(QStringLiteral("天的书用红色标出"), this));
    layout->addLayout(top);

    m_lentOutCaption = new QLabel(this);
    m_lentOutCaption->setObjectName(QStringLiteral("label_lentout"));
    m_lentOutList = makeList(this, "listview_lentout");
    m_borrowedCaption = new QLabel(this);
    m_borrowedCaption->setObjectName(QStringLiteral("label_borrowed"));
    m_borrowedList = makeList(this, "listview_borrowed");
    layout->addWidget(m_lentOutCaption);
    layout->addWidget(m_lentOutList, 3);
    layout->addWidget(m_borrowedCaption);
    layout->addWidget(m_borrowedList, 2);
    layout->addWidget(new QLabel(QStringLiteral("按书友："), this));
    m_readerSummary = new QListWidget(this);
    m_readerSummary->setObjectName(QStringLiteral("listview_readers"));
    layout->addWidget(m_readerSummary, 1);

    auto *buttons = new QHBoxLayout;
    m_returnedButton = makeButton(this, "button_returned", QStringLiteral("已归还(&H)"));
    m_returnedButton->setToolTip(QStringLiteral("选中的书已经还回：借出的书成为自己拥有，借入的书删除"));
    m_saveCsvButton = makeButton(this, "button_savecsv", QStringLiteral("导出为CSV文件(&C)…"));
    m_closeButton = makeButton(this, "button_close", QStringLiteral("关闭"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/icons/close.png")));
    buttons->addWidget(m_returnedButton);
    buttons->addWidget(m_saveCsvButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_closeButton);
    outer->addLayout(closing);

    // The stored count is set before valueChanged is connected, so this first value neither writes
    // the settings nor calls showLoans while m_lists is still unread.
    m_warnDays->setValue(warnDays());
    guard::connect(m_returnedButton, &QPushButton::clicked, this, &LoanOverviewDialog::endSelectedLoan);
    guard::connect(m_saveCsvButton, &QPushButton::clicked, this, &LoanOverviewDialog::saveListsAsCsv);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the reader only refilters the lists already read; the catalogue is not asked again.
    connect(m_readerFilter, &QComboBox::currentIndexChanged, this, [this] { showLoans(); });
    connect(m_warnDays, &QSpinBox::valueChanged, this, [this](int days) { setWarnDays(days); });
    for (QTreeWidget *list : {m_lentOutList, m_borrowedList}) {
        // Keeps the single selection across both tables and updates the return button.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] { keepOneSelection(list); });
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem *item) { guard::run(this, [&] { openBook(item); }); });
    }
    // Stays disabled until a row is selected.
    m_returnedButton->setEnabled(false);
    // A change made on the history page rereads both tabs.
    connect(m_history, &LoanHistoryPage::booksChanged, this, [this] { guard::run(this, [&] { readLoans(); }); });
}

void LoanOverviewDialog::setToday(QDate day)
{
    g_today = day;
}

QDate LoanOverviewDialog::today()
{
    return g_today.isValid() ? g_today : QDate::currentDate();
}

int LoanOverviewDialog::warnDays()
{
    // Falls back to 30 days when nothing is stored.
    return QSettings().value(kSettingsKey, kDefaultWarnDays).toInt();
}

void LoanOverviewDialog::FormShow()
{
    // The history page gets the catalogue and its view before readLoans asks it to read.
    m_history->setCatalogue(&catalogue(), &catalogueView());
    readLoans();
}

void LoanOverviewDialog::showHistoryOf(qint64 book, const QString &title)
{
    m_history->showBook(book, title);
    m_tabs->setCurrentWidget(m_history);
}

void LoanOverviewDialog::readLoans()
{
    m_lists = catalogue().loanLists(today());
    m_history->read(today());
    // The book friends of both lists; the one chosen stays chosen.
    const QString chosen = m_readerFilter->currentIndex() > 0 ? m_readerFilter->currentData().toString() : QString();
    // Blocked so that clearing and refilling the combo does not call showLoans at every step;
    // showLoans runs once at the end.
    QSignalBlocker quiet(m_readerFilter);
    m_readerFilter->clear();
    m_readerFilter->addItem(QStringLiteral("全部书友"));
    m_readerSummary->clear();
    std::vector<std::pair<QString, QVariant>> readers;
    QStringList lines;
    for (const loanlist::Counterparty &c : loanlist::byCounterparty(m_lists)) {
        readers.emplace_back(shownReader(c.reader), c.reader);
        lines << loanlist::summaryLine(c);
    }
    comboitems::append(m_readerFilter, readers);
    m_readerSummary->addItems(lines);
    // A reader who is no longer in either list is not found, and the filter falls back to all
    // readers.
    const int at = chosen.isNull() ? -1 : m_readerFilter->findData(chosen);
    m_readerFilter->setCurrentIndex(at > 0 ? at : 0);
    showLoans();
}

void LoanOverviewDialog::showLoans()
{
    fillList(m_lentOutList, m_lentOutCaption, QStringLiteral("已借出"), m_lists.lentOut);
    fillList(m_borrowedList, m_borrowedCaption, QStringLiteral("借入"), m_lists.borrowedIn);
    // Refilling the lists drops their selection, so the button follows whatever is still selected.
    m_returnedButton->setEnabled(selectedItem() != nullptr);
}

void LoanOverviewDialog::fillList(QTreeWidget *list, QLabel *caption, const QString &title,
                                  const std::vector<loanlist::Loan> &loans)
{
    // Index 0 means all readers; index -1 happens only while the combo is empty.
    const bool all = m_readerFilter->currentIndex() <= 0;
    const QString reader = m_readerFilter->currentData().toString();
    const int limit = m_warnDays->value();
    list->clear();
    QList<QTreeWidgetItem *> items;
    int overdue = 0;
    const QBrush warning(kWarning);
    for (const loanlist::Loan &loan : loans) {
        if (!all && loan.reader != reader)
            continue;
        auto *item =
            new QTreeWidgetItem({loan.title, shownReader(loan.reader), loan.dateText, daysText(loan), loan.category});
        // The book's number goes into the title column's user data; returning, opening and
        // exporting read it back from there.
        item->setData(Title, Qt::UserRole, loan.number);
        if (loanlist::overdue(loan, limit)) {
            ++overdue;
            // Only the title cell is coloured; LoanRowDelegate spreads the colour across the row.
            item->setBackground(Title, warning);
        }
        items << item;
    }
    // All rows are added in one call instead of one by one.
    list->addTopLevelItems(items);
    // For example, five books with two over 30 days give "已借出（5 本，其中 2 本超过 30 天）：".
    QString text = QStringLiteral("%1（%2 本").arg(title).arg(items.size());
    if (overdue > 0)
        text += QStringLiteral("，其中 %1 本超过 %2 天").arg(overdue).arg(limit);
    caption->setText(text + QStringLiteral("）："));
}

QTreeWidgetItem *LoanOverviewDialog::selectedItem() const
{
    // The lent-out table is checked first. Because keepOneSelection allows only one table to hold
    // a selection, at most one item can be found.
    for (QTreeWidget *list : {m_lentOutList, m_borrowedList}) {
        const QList<QTreeWidgetItem *> selected = list->selectedItems();
        if (!selected.isEmpty())
            return selected.first();
    }
    return nullptr;
}

void LoanOverviewDialog::keepOneSelection(QTreeWidget *list)
{
    // One selected row in both lists together.
    if (!list->selectedItems().isEmpty()) {
        QTreeWidget *other = list == m_lentOutList ? m_borrowedList : m_lentOutList;
        // Blocked so that clearing the other table does not call this method again for that table.
        QSignalBlocker quiet(other);
        other->clearSelection();
    }
    m_returnedButton->setEnabled(selectedItem() != nullptr);
}

void LoanOverviewDialog::setWarnDays(int days)
{
    QSettings().setValue(kSettingsKey, days);
    showLoans();
}

void LoanOverviewDialog::endSelectedLoan()
{
    QTreeWidgetItem *item = selectedItem();
    if (!item)
        return;
    const bool lent = item->treeWidget() == m_lentOutList;
    const QString number = item->data(Title, Qt::UserRole).toString();
    const QString title = item->text(Title);
    // A lent-out book comes back without a question. A borrowed book is asked about first, because
    // returning it deletes it from the data file.
    if (!lent && !msg::questionZh(this, QStringLiteral("借入的《%1》（编号：%2）已经还给%3了吗？\n"
                                                     "还回的书将从数据文件中删除；"
                                                     "它的借阅记录会保留，仍写着它的书名。")
                                          .arg(title, number, shownReader(item->text(Reader)))))
        return;
    const qint64 id = number.toLongLong();
    // Either way the main window follows the catalogue's signal: the row is
    // rewritten, or goes when the book is gone.
    const bool found = lent ? catalogue().returnFromLoan(id) : catalogue().returnBorrowed(id);
    // False means no book with that number is left in the catalogue, and the user is told so.
    if (!found)
        msg::plain(this, QStringLiteral("编号为 %1 的书籍已不在数据文件中。").arg(number));
    // Rereads the lists, since the returned book has left them.
    readLoans();
}

void LoanOverviewDialog::openBook(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The lists are read again afterwards, because the book may have been changed in the main
    // window.
    catalogueView().openBook(item->data(Title, Qt::UserRole).toString());
    readLoans();
}

void LoanOverviewDialog::saveListsAsCsv()
{
    filedialog::Options box;
    box.defaultSuffix = QStringLiteral("csv");
    box.filter = QStringLiteral("CSV文件 (*.csv)");
    box.proposedName = QStringLiteral("借阅一览.csv");
    const QString chosen = filedialog::savePath(this, box);
    if (chosen.isEmpty())
        return;
    // The books as listed (lent out, then borrowed in, as filtered), in the
    // main export's columns, so that the file reads back as the same books;
    // the days as shown after them, which an import leaves aside.
    std::vector<bookexport::ListedBook> books;
    // Rows are taken in the order shown, lent out first and then borrowed in, with the reader
    // filter applied.
    for (QTreeWidget *list : {m_lentOutList, m_borrowedList}) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            // Each book is written with its number and, as an extra column, its day count as
            // shown.
            books.push_back({item->data(Title, Qt::UserRole).toString().toLongLong(), {item->text(Days)}});
        }
    }
    // The number of rows written is what the message below reports.
    const qint64 rows =
        catalogue().exportListedBooks(chosen, books, {QStringLiteral("天数")});
    msg::plain(this, QStringLiteral("已把 %1 本书写入“%2”。").arg(rows).arg(QFileInfo(chosen).fileName()));
}
