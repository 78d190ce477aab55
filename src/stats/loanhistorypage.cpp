/*
 * Builds and runs the history page. The constructor lays out the three filters, the one-book line,
 * the loan list over a LoanHistoryModel, the friends' totals and two buttons, and it wires every
 * filter change to applyFilters. read() fetches the loans from the catalogue, rebuilds the friend
 * and year choices while keeping the current ones, and then calls applyFilters. applyFilters hands
 * the choices to the model and refreshes the caption, the totals and the buttons in turn. read(),
 * undo, save and the double click use the catalogue and view pointers, so setCatalogue must come
 * before them.
 */
#include "loanhistorypage.h"

#include "catalogue/catalogue.h"
#include "components/catalogueview.h"
#include "components/comboitems.h"
#include "components/filedialog.h"
#include "components/guard.h"
#include "components/messages.h"
#include "store/codes.h"

#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    // The object name lets the button be looked up by name.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A friend's loans over the list shown.
struct Totals
{
    // The friend as stored; an empty one is shown as （未填书友） by totalsLine.
    QString reader;
    int lent = 0, borrowed = 0;
    // The sum of the loans' days, with unknown (negative) days counted as 0.
    qint64 days = 0;
};

// Counts of zero are left out, but the day total is always shown. For example, 2 lent, 0 borrowed
// and 30 days gives the friend's name, then "：借出 2 次，共 30 天".
QString totalsLine(const Totals &t)
{
    QStringList parts;
    if (t.lent > 0)
        parts << QStringLiteral("借出 %1 次").arg(t.lent);
    if (t.borrowed > 0)
        parts << QStringLiteral("借入 %1 次").arg(t.borrowed);
    parts << QStringLiteral("共 %1 天").arg(t.days);
    return loanwords::reader(t.reader) + QStringLiteral("：") + parts.join(QStringLiteral("，"));
}

} // namespace

LoanHistoryPage::LoanHistoryPage(QWidget *parent)
    : QWidget(parent)
    , m_model(new LoanHistoryModel(this))
{
    setObjectName(QStringLiteral("page_history"));
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QHBoxLayout;
    auto *readerCaption = new QLabel(QStringLiteral("书友(&F)："), this);
    m_readerFilter = new QComboBox(this);
    m_readerFilter->setObjectName(QStringLiteral("combo_historyreader"));
    m_readerFilter->setMinimumWidth(120);
    // setBuddy makes the label's &F shortcut move the focus to the combo box; the other captions
    // do the same.
    readerCaption->setBuddy(m_readerFilter);
    auto *textCaption = new QLabel(QStringLiteral("书名(&T)："), this);
    m_textFilter = new QLineEdit(this);
    m_textFilter->setObjectName(QStringLiteral("edit_historybook"));
    m_textFilter->setPlaceholderText(QStringLiteral("书名、作者或ISBN中的文字"));
    m_textFilter->setClearButtonEnabled(true);
    textCaption->setBuddy(m_textFilter);
    auto *yearCaption = new QLabel(QStringLiteral("年份(&Y)："), this);
    m_yearFilter = new QComboBox(this);
    m_yearFilter->setObjectName(QStringLiteral("combo_historyyear"));
    yearCaption->setBuddy(m_yearFilter);
    filters->addWidget(readerCaption);
    filters->addWidget(m_readerFilter);
    filters->addWidget(textCaption);
    // The stretch factor 1 gives the text box the spare width of the row.
    filters->addWidget(m_textFilter, 1);
    filters->addWidget(yearCaption);
    filters->addWidget(m_yearFilter);
    layout->addLayout(filters);

    auto *bookLine = new QHBoxLayout;
    m_bookCaption = new QLabel(this);
    m_bookCaption->setObjectName(QStringLiteral("label_historybook"));
    m_allBooksButton = makeButton(this, "button_allbooks", QStringLiteral("显示全部书籍(&A)"));
    bookLine->addWidget(m_bookCaption, 1);
    bookLine->addWidget(m_allBooksButton);
    layout->addLayout(bookLine);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("label_history"));
    layout->addWidget(m_caption);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("listview_history"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // The list allows one selected row only, which selectedRow and the undo button rely on.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *header = m_list->header();
    header->resizeSection(LoanHistoryModel::Title, 190);
    header->resizeSection(LoanHistoryModel::Author, 90);
    header->resizeSection(LoanHistoryModel::Number, 50);
    header->resizeSection(LoanHistoryModel::Kind, 70);
    header->resizeSection(LoanHistoryModel::Reader, 80);
    header->resizeSection(LoanHistoryModel::Start, 85);
    header->resizeSection(LoanHistoryModel::End, 85);
    header->resizeSection(LoanHistoryModel::Days, 60);
    // The loan list gets three parts of the spare height for the totals' one.
    layout->addWidget(m_list, 3);
    layout->addWidget(new QLabel(QStringLiteral("各书友合计（按上面列出的记录）："), this));
    m_totals = new QListWidget(this);
    m_totals->setObjectName(QStringLiteral("listview_historyreaders"));
    layout->addWidget(m_totals, 1);

    auto *buttons = new QHBoxLayout;
    m_undoButton = makeButton(this, "button_undoreturn", QStringLiteral("撤销归还(&U)"));
    m_undoButton->setToolTip(QStringLiteral("选中的借出记录其实还没有还回：书籍重新成为已借出，借给同一位书友"));
    m_saveButton = makeButton(this, "button_savehistory", QStringLiteral("导出借阅记录(&S)…"));
    m_saveButton->setToolTip(QStringLiteral("把上面列出的借阅记录写入CSV文件"));
    buttons->addWidget(m_undoButton);
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    guard::connect(m_undoButton, &QPushButton::clicked, this, &LoanHistoryPage::undoSelectedReturn);
    guard::connect(m_saveButton, &QPushButton::clicked, this, &LoanHistoryPage::saveAsCsv);
    connect(m_allBooksButton, &QPushButton::clicked, this, [this] { showBook(0, {}); });
    // Each filter change filters again at once. read() blocks these signals while it refills the
    // boxes, so only its own single applyFilters call runs.
    connect(m_readerFilter, &QComboBox::currentIndexChanged, this, [this] { applyFilters(); });
    connect(m_yearFilter, &QComboBox::currentIndexChanged, this, [this] { applyFilters(); });
    connect(m_textFilter, &QLineEdit::textChanged, this, [this] { applyFilters(); });
    // The undo button depends on the selected row, so its state follows the selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });
    connect(m_list, &QTreeView::doubleClicked, this, [this] { guard::run(this, [&] { openSelectedBook(); }); });
    // This hides the one-book line. With no catalogue set yet, showBook does not filter.
    showBook(0, {});
}

void LoanHistoryPage::setCatalogue(Catalogue *catalogue, CatalogueView *view)
{
    m_catalogue = catalogue;
    m_view = view;
}

void LoanHistoryPage::read(QDate today)
{
    // today is handed to the catalogue's loanHistory and also bounds the year list below.
    m_model->setEntries(m_catalogue->loanHistory(today));

    // The friends and years of the loans; those chosen stay chosen.
    QSet<QString> named;
    QSet<int> ran;
    // Collects every friend, an empty one included, and every year in which a dated loan ran. A
    // loan runs from its start year to the later of its start and end years, or to today's year
    // while it is open, and never past next year. For example, a loan begun in 2021 and still open
    // in 2024 adds 2021 to 2024.
    for (const loanhistory::Entry &e : m_model->entries()) {
        named.insert(e.reader);
        if (!e.from.isValid())
            continue;
        const int last = e.to.isValid() ? std::max(e.to.year(), e.from.year()) : today.year();
        for (int y = e.from.year(); y <= last && y <= today.year() + 1; ++y)
            ran.insert(y);
    }
    std::vector<QString> readers(named.begin(), named.end());
    std::sort(readers.begin(), readers.end());
    std::vector<int> years(ran.begin(), ran.end());
    // Years are listed newest first.
    std::sort(years.begin(), years.end(), std::greater<>());
    // Index 0 is 全部书友, which carries no data, so it maps to a null reader.
    const QString reader = m_readerFilter->currentIndex() > 0 ? m_readerFilter->currentData().toString() : QString();
    // 全部年份 carries 0. An empty box, as on the first read, gives an invalid QVariant, which toInt
    // also turns into 0.
    const int year = m_yearFilter->currentData().toInt();
    {
        // Signals stay blocked while the boxes are cleared and refilled, so no filtering runs on
        // half-built choices. The single applyFilters after this block does the filtering.
        QSignalBlocker quietReaders(m_readerFilter);
        QSignalBlocker quietYears(m_yearFilter);
        m_readerFilter->clear();
        m_readerFilter->addItem(QStringLiteral("全部书友"));
        std::vector<std::pair<QString, QVariant>> readerItems;
        for (const QString &r : readers)
            readerItems.emplace_back(loanwords::reader(r), r.isNull() ? QString(QLatin1String("")) : r);
        comboitems::append(m_readerFilter, readerItems);
        // A null reader (all friends) is not looked up. A friend who no longer appears gets -1,
        // which falls back to index 0.
        const int readerAt = reader.isNull() ? -1 : m_readerFilter->findData(reader);
        m_readerFilter->setCurrentIndex(readerAt > 0 ? readerAt : 0);
        m_yearFilter->clear();
        m_yearFilter->addItem(QStringLiteral("全部年份"), 0);
        std::vector<std::pair<QString, QVariant>> yearItems;
        for (const int y : years)
            yearItems.emplace_back(QStringLiteral("%1年").arg(y), y);
        comboitems::append(m_yearFilter, yearItems);
        const int yearAt = m_yearFilter->findData(year);
        // A year that is gone gives -1, and 0 finds 全部年份 itself; both end at index 0.
        m_yearFilter->setCurrentIndex(yearAt > 0 ? yearAt : 0);
    }
    applyFilters();
}

void LoanHistoryPage::showBook(qint64 book, const QString &title)
{
    m_book = book;
    m_bookCaption->setText(book == 0 ? QString()
                                     : QStringLiteral("只列出《%1》（编号：%2）的借阅记录。").arg(title).arg(book));
    m_bookCaption->setVisible(book != 0);
    m_allBooksButton->setVisible(book != 0);
    // Before setCatalogue the model holds no loans, so filtering waits until then.
    if (m_catalogue)
        applyFilters();
}

void LoanHistoryPage::applyFilters()
{
    LoanHistoryModel::Filter filter;
    if (m_readerFilter->currentIndex() > 0)
        filter.reader = m_readerFilter->currentData().toString();
    filter.book = m_book;
    // Surrounding spaces are trimmed. An empty text lets every loan through.
    filter.text = m_textFilter->text().trimmed();
    filter.year = m_yearFilter->currentData().toInt();
    m_model->filter(filter);
    // Counts the open loans among the filtered rows for the caption. For example, 12 rows with 2
    // open give "借阅记录（12 次，其中 2 次尚未归还）：".
    int open = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        open += m_model->entryAt(row).isOpen() ? 1 : 0;
    QString text = QStringLiteral("借阅记录（%1 次").arg(m_model->rowCount());
    if (open > 0)
        text += QStringLiteral("，其中 %1 次尚未归还").arg(open);
    m_caption->setText(text + QStringLiteral("）："));
    showTotals();
    updateButtons();
}

void LoanHistoryPage::showTotals()
{
    // Keyed by the stored friend text, so null and empty friends fall into one group. The totals
    // cover only the rows shown, so they change with each filter.
    QHash<QString, Totals> byReader;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const loanhistory::Entry &e = m_model->entryAt(row);
        Totals &t = byReader[e.reader];
        t.reader = e.reader;
        ++(e.kind == codes::kLentOut ? t.lent : t.borrowed);
        t.days += std::max(e.days, 0);
    }
    std::vector<Totals> totals(byReader.begin(), byReader.end());
    // Those who borrow and lend most first, then by name.
    std::sort(totals.begin(), totals.end(), [](const Totals &a, const Totals &b) {
        const int left = a.lent + a.borrowed, right = b.lent + b.borrowed;
        return left != right ? left > right : a.reader < b.reader;
    });
    QStringList lines;
    for (const Totals &t : totals)
        lines << totalsLine(t);
    m_totals->clear();
    m_totals->addItems(lines);
}

int LoanHistoryPage::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected. Under single selection, the first row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void LoanHistoryPage::updateButtons()
{
    const int row = selectedRow();
    // Undo is offered only for a lent-out loan that has ended; an open loan and a borrowed one
    // have no return to undo.
    const bool returnedLoan =
        row >= 0 && m_model->entryAt(row).kind == codes::kLentOut && !m_model->entryAt(row).isOpen();
    m_undoButton->setEnabled(returnedLoan);
    // Export needs at least one shown row.
    m_saveButton->setEnabled(m_model->rowCount() > 0);
}

void LoanHistoryPage::undoSelectedReturn()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const loanhistory::Entry entry = m_model->entryAt(row);
    const QString book = QStringLiteral("《%1》（编号：%2）").arg(entry.title).arg(entry.book);
    switch (m_catalogue->undoReturn(entry.id)) {
    case loanhistory::Undo::Undone:
        msg::plain(this, QStringLiteral("%1已重新成为已借出，借给%2，借出日期 %3。")
                             .arg(book, loanwords::reader(entry.reader), loanwords::day(entry.start)));
        break;
    case loanhistory::Undo::NotReturned:
        msg::plain(this, QStringLiteral("这条记录不是已归还的借出，没有可以撤销的归还。"));
        break;
    case loanhistory::Undo::BookGone:
        msg::plain(this, QStringLiteral("%1已不在数据文件中，不能撤销归还。").arg(book));
        break;
    case loanhistory::Undo::LentAgain:
        msg::plain(this, QStringLiteral("%1在这次归还之后又借出或借入过，不能撤销这次归还。").arg(book));
        break;
    }
    // booksChanged is sent whatever the outcome, so the other lists are read again in every case.
    Q_EMIT booksChanged();
}

void LoanHistoryPage::saveAsCsv()
{
    filedialog::Options box;
    box.defaultSuffix = QStringLiteral("csv");
    box.filter = QStringLiteral("CSV文件 (*.csv)");
    box.proposedName = QStringLiteral("借阅记录.csv");
    const QString chosen = filedialog::savePath(this, box);
    // An empty choice ends here, with nothing written.
    if (chosen.isEmpty())
        return;
    // Only the filtered rows are exported, in list order, and the message counts exactly those.
    const std::vector<loanhistory::Entry> shown = m_model->shown();
    m_catalogue->exportLoanHistory(chosen, shown);
    msg::plain(this,
               QStringLiteral("已把 %1 条借阅记录写入“%2”。").arg(shown.size()).arg(QFileInfo(chosen).fileName()));
}

void LoanHistoryPage::openSelectedBook()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The book is opened by its number as text. booksChanged follows, so the lists are read again
    // after the details window.
    m_view->openBook(QString::number(m_model->entryAt(row).book));
    Q_EMIT booksChanged();
}
