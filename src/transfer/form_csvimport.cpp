/*
 * Builds the import window over one BookImport and keeps three views of it in step: how the file
 * was read (encoding, separator), where each column goes, and the judged result (preview, skipped
 * records, counts). Each user change goes to one handler that updates m_books and then calls
 * refresh. refresh judges every record again against the catalogue keys taken when the window was
 * made, then redraws the preview, the skipped list and the counts. A new encoding or separator
 * replaces m_books as a whole and refills everything. m_filling keeps itemChanged signals raised
 * while the mapping grid is filled from being taken as user edits.
 */
#include "form_csvimport.h"

#include "catalogue/catalogue.h"
#include "components/guard.h"
#include "components/pictures.h"
#include "mappingdelegate.h"
#include "skippedrows.h"
#include "store/bookfields.h"
#include "ui_form_csvimport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <set>

using bookcolumns::Target;
using bookvalues::DateOrder;
using Status = BookImport::Status;

namespace {

// The fields a target fills.
std::vector<int> columnsFilled(Target target)
{
    // Maps a target to the stored fields it fills, so the preview shows them. Targets that read
    // into another field give that field: the star ratings give Rating, and shelves, read date and
    // read flag give Read. Authors and LoanedTo give two fields each, and None gives none. Every
    // other target fills its own column.
    switch (target) {
    case Target::None:
        return {};
    case Target::Stars:
    case Target::Stars10:
        return {bookcolumns::columnOf(Target::Rating)};
    case Target::Shelves:
    case Target::ReadDate:
    case Target::ReadFlag:
        return {bookcolumns::columnOf(Target::Read)};
    case Target::Authors:
        return {bookcolumns::columnOf(Target::Author), bookcolumns::columnOf(Target::Author2)};
    case Target::LoanedTo:
        return {bookcolumns::columnOf(Target::Loan), bookcolumns::columnOf(Target::Reader)};
    case Target::PubInfo:
        return {bookcolumns::columnOf(Target::Pub)};
    default:
        return {bookcolumns::columnOf(target)};
    }
}

// A value as the book list will show it: codes by their texts, dates as stored.
QString shown(int column, const BookImport::Value &value)
{
    // Each kind of value returns inside the switch. The return after it only covers a kind value
    // outside the enum.
    switch (value.kind) {
    case BookImport::Value::None:
        return QString();
    case BookImport::Value::Text:
        return value.text().toString();
    case BookImport::Value::Date:
        return value.date.toString(Qt::ISODate);
    case BookImport::Value::Whole:
        // Whole numbers are turned into their shown text by bookfields, chosen by the column's
        // name, so the preview shows the same text the book list does.
        return bookfields::shownText(bookcolumns::columnName(column), QString::number(value.whole));
    }
    return QString();
}

QString statusText(const BookImport::Judgement &j)
{
    switch (j.status) {
    case Status::Good:
        // A good record with a warning is still imported, only with some of its fields left blank.
        return j.warned ? QStringLiteral("导入（部分留空）") : QStringLiteral("导入");
    case Status::Blank:
        return QStringLiteral("空行");
    case Status::Problem:
        return QStringLiteral("无法读取");
    case Status::Duplicate:
        return QStringLiteral("已有");
    }
    return QString();
}

// A line of a field for the mapping list: line breaks shown as spaces.
QString oneLine(QStringView text)
{
    // At most 80 characters are taken before the line breaks are replaced, so a long field of many
    // lines shows as one short line in the grid.
    QString out = text.left(80).toString();
    out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

} // namespace

// The catalogue's import keys are held by value from here on. Books added to the catalogue while
// the window is open do not change the duplicate check.
CsvImportDialog::CsvImportDialog(std::unique_ptr<BookImport> books, const Catalogue &catalogue, QWidget *parent,
                                 Source source)
    : FormDialog(parent)
    , m_books(std::move(books))
    , m_catalogueKeys(catalogue.importKeys())
    , ui(std::make_unique<Ui::CsvImportDialog>())
    , m_source(source)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("form_csvimport"));
    // An old data file has fixed columns and a fixed reading, so the encoding, separator and
    // mapping controls are hidden for it.
    const bool old = source == Source::OldDataFile;
    setWindowTitle(old ? QStringLiteral("从旧版数据文件导入书籍") : QStringLiteral("从CSV文件导入书籍"));
    setWindowIcon(QIcon(pictures::command(old ? 30 : 27)));
    for (QWidget *reading : {static_cast<QWidget *>(ui->label_encoding), static_cast<QWidget *>(ui->combo_encoding),
                             static_cast<QWidget *>(ui->label_separator), static_cast<QWidget *>(ui->combo_separator),
                             static_cast<QWidget *>(ui->groupbox_mapping)})
        reading->setVisible(!old);
    // CustomizeWindowHint leaves only the hints listed here: title, system menu, maximize and
    // close. There is no minimize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // As large as the layout asks for, within the screen.
    QSize size(960, 760);
    // Without a primary screen the window keeps 960 by 760. Otherwise the screen's free area less
    // 40 by 60 bounds it. A free area of 1000 by 700, for example, gives 960 by 640.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);

    m_preview = new QStandardItemModel(this);
    m_preview->setObjectName(QStringLiteral("model_preview"));
    ui->grid_preview->setModel(m_preview);
    // Rows are one font line high plus 6 pixels. The mapping grid below gets 10, which leaves room
    // for its editor.
    ui->grid_preview->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_skipped = new SkippedRowsModel(this);
    m_skipped->setObjectName(QStringLiteral("model_problems"));
    ui->grid_problems->setModel(m_skipped);
    ui->grid_problems->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui->grid_problems->horizontalHeader()->resizeSection(0, 80);
    ui->grid_problems->horizontalHeader()->resizeSection(1, 130);

    QTableWidget *grid = ui->grid_mapping;
    // Only column 2, the target field, is edited, through MappingDelegate. changeTarget reads the
    // chosen Target from kTargetRole, not from the cell's text.
    grid->setItemDelegateForColumn(2, new MappingDelegate(grid));
    // CurrentChanged opens the editor as soon as a target cell becomes current, so moving onto it
    // with the keyboard starts the choice.
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    grid->horizontalHeader()->resizeSection(0, 200);
    grid->horizontalHeader()->resizeSection(1, 260);

    // Unknown comes first, so the box starts on it. It stands for no order chosen yet.
    ui->combo_dateorder->addItem(QStringLiteral("（请选择）"), int(DateOrder::Unknown));
    ui->combo_dateorder->addItem(QStringLiteral("日/月/年"), int(DateOrder::Dmy));
    ui->combo_dateorder->addItem(QStringLiteral("月/日/年"), int(DateOrder::Mdy));

    // refresh fills m_preview and m_skipped, so it has to run after both models are made above and
    // after the boxes and grid are filled.
    fillReading();
    fillMapping();
    refresh();

    // The duplicates box changes only what is listed and counted, not any record's judgement, so
    // no refresh is needed.
    connect(ui->check_duplicates, &QCheckBox::toggled, this, [this](bool on) {
        m_skipped->setWithDuplicates(on);
        showCounts();
    });
    // Handlers that can throw, such as readAgain when the file cannot be read with the new choice,
    // run through guard::run.
    connect(grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { guard::run(this, [&] { changeTarget(item); }); });
    connect(ui->combo_encoding, &QComboBox::activated, this, [this] { guard::run(this, [&] { readAgain(); }); });
    connect(ui->combo_separator, &QComboBox::activated, this, [this] { guard::run(this, [&] { readAgain(); }); });
    connect(ui->combo_dateorder, &QComboBox::activated, this, [this] { guard::run(this, [&] { changeDateOrder(); }); });
    connect(ui->button_import, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->button_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CsvImportDialog::~CsvImportDialog() = default;

bool CsvImportDialog::withDuplicates() const
{
    return ui->check_duplicates->isChecked();
}

int CsvImportDialog::booksToAdd() const
{
    // Good records are always added, and duplicates only when the box is ticked. Problem and Blank
    // records never count. With 10 good and 3 duplicates this gives 10, or 13 with the box ticked.
    int n = m_books->count(Status::Good);
    if (withDuplicates())
        n += m_books->count(Status::Duplicate);
    return n;
}

void CsvImportDialog::fillReading()
{
    const CsvTable &table = m_books->table();
    // Both texts give recordCount. For a CSV file the label calls it the rows after the header
    // line, and for an old data file its books.
    ui->label_file->setText(m_source == Source::OldDataFile ? QStringLiteral("旧版数据文件：%1　　共 %2 本书")
                                                                  .arg(QFileInfo(m_books->path()).fileName())
                                                                  .arg(table.recordCount())
                                                            : QStringLiteral("文件：%1　　标题行之后共 %2 行")
                                                                  .arg(QFileInfo(m_books->path()).fileName())
                                                                  .arg(table.recordCount()));
    ui->label_file->setToolTip(m_books->path());

    // The blockers keep the boxes' signals off while they are emptied and refilled. They are
    // lifted when the function returns.
    const QSignalBlocker blockEncoding(ui->combo_encoding);
    ui->combo_encoding->clear();
    for (const CsvEncodingChoice &choice : csvreader::encodingChoices())
        ui->combo_encoding->addItem(choice.caption, choice.id);
    // An encoding that the file was read with but that is not among the offered choices is added
    // at the end, so the box can show it. With four choices offered, it goes to index 4.
    int at = ui->combo_encoding->findData(table.encodingId());
    if (at < 0) {
        ui->combo_encoding->addItem(table.encodingName(), table.encodingId());
        at = ui->combo_encoding->count() - 1;
    }
    ui->combo_encoding->setCurrentIndex(at);

    const QSignalBlocker blockSeparator(ui->combo_separator);
    ui->combo_separator->clear();
    for (const CsvSeparatorChoice &choice : csvreader::separatorChoices())
        ui->combo_separator->addItem(choice.caption, choice.separator);
    // findData gives -1 for a separator not in the list, which leaves the box with no current
    // item.
    ui->combo_separator->setCurrentIndex(ui->combo_separator->findData(table.separator()));
}

void CsvImportDialog::fillMapping()
{
    const CsvTable &table = m_books->table();
    QTableWidget *grid = ui->grid_mapping;
    // Set while the grid is filled, so changeTarget ignores any itemChanged signals this raises.
    m_filling = true;
    // Setting the row count to 0 first drops every old item, so no row keeps the target it had
    // under the previous reading of the file.
    grid->setRowCount(0);
    grid->setRowCount(table.columnCount());
    for (int c = 0; c < table.columnCount(); ++c) {
        auto *header = new QTableWidgetItem(oneLine(table.header(c)));
        header->setFlags(Qt::ItemIsEnabled);
        if (!bookcolumns::isKnownHeader(table.header(c)))
            header->setToolTip(QStringLiteral("程序不认识这个列名"));
        grid->setItem(c, 0, header);
        // Column 1 shows this column's value in the first record.
        auto *first = new QTableWidgetItem(oneLine(table.field(0, c)));
        first->setFlags(Qt::ItemIsEnabled);
        grid->setItem(c, 1, first);
        auto *target = new QTableWidgetItem(bookcolumns::caption(m_books->target(c)));
        // The Target is kept as an int under kTargetRole. The cell's text is only its caption.
        target->setData(MappingDelegate::kTargetRole, int(m_books->target(c)));
        target->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        grid->setItem(c, 2, target);
    }
    m_filling = false;
}

void CsvImportDialog::changeTarget(QTableWidgetItem *item)
{
    // Ignores signals raised while fillMapping runs and edits to any column other than the target
    // field.
    if (m_filling || item->column() != 2)
        return;
    const auto target = Target(item->data(MappingDelegate::kTargetRole).toInt());
    // Choosing the target a column already has does nothing, which spares a new judgement of every
    // record.
    if (target == m_books->target(item->row()))
        return;
    m_books->setTarget(item->row(), target);
    refresh();
}

void CsvImportDialog::readAgain()
{
    CsvOptions options;
    options.encoding = ui->combo_encoding->currentData().toByteArray();
    options.separator = ui->combo_separator->currentData().toChar();
    const QString path = m_books->path();
    try {
        // Only the date order chosen so far carries over to the new read. Targets chosen on the
        // old one are not set on it.
        auto again = std::make_unique<BookImport>(csvreader::readFile(path, options), path);
        again->setDateOrder(m_books->dateOrder());
        // m_books is replaced only after the read succeeded, so a failing read leaves the window
        // on the books it had.
        m_books = std::move(again);
    } catch (...) {
        fillReading(); // the choices as the file was read before
        throw;
    }
    fillReading();
    fillMapping();
    refresh();
}

void CsvImportDialog::changeDateOrder()
{
    // Unknown may be chosen again. It means the dates whose order is open stay empty.
    m_books->setDateOrder(DateOrder(ui->combo_dateorder->currentData().toInt()));
    refresh();
}

void CsvImportDialog::refresh()
{
    // Judging runs first, as everything below reads its result: whether the date order is open,
    // each record's status and the counts.
    m_books->judge(m_catalogueKeys);
    const bool unsettled = m_books->dateOrderUnsettled();
    ui->label_dateorder->setVisible(unsettled);
    ui->combo_dateorder->setVisible(unsettled);
    if (unsettled)
        ui->combo_dateorder->setToolTip(
            QStringLiteral("文件中像“%1”这样的日期，日和月无法确定先后").arg(m_books->unsettledDateExample()));
    // A few names: a file of two thousand columns would fill the window
    // with them (the list above shows every column).
    const QString ignored = m_books->ignoredColumnsText(kListedIgnored);
    // No ignored columns means every column of the file goes to some field.
    ui->label_ignored->setText(ignored.isEmpty() ? QStringLiteral("文件的每一列都导入。")
                                                 : QStringLiteral("没有导入的列：%1").arg(ignored));
    fillPreview();
    m_skipped->reset(*m_books);
    m_skipped->setWithDuplicates(withDuplicates());
    showCounts();
}

void CsvImportDialog::fillPreview()
{
    // The loan is always there: given by the file, or an own copy.
    std::set<int> columns{bookcolumns::columnOf(Target::Loan)};
    // The columns the targets fill, in ascending order and without repeats. Two file columns sent
    // to the same field add it once.
    for (int c = 0; c < m_books->table().columnCount(); ++c)
        for (const int filled : columnsFilled(m_books->target(c)))
            columns.insert(filled);

    // clear drops the headers as well as the rows, so the columns shown can change from one
    // refresh to the next.
    m_preview->clear();
    QStringList headers{QStringLiteral("行"), QStringLiteral("状态")};
    for (const int column : columns)
        headers << bookfields::caption(bookcolumns::columnName(column));
    m_preview->setHorizontalHeaderLabels(headers);

    // Shows at most kPreviewBooks rows: 20, or fewer when the file has fewer records.
    const int rows = std::min(kPreviewBooks, m_books->table().recordCount());
    // One Book is reused for every row and filled by book() each time.
    BookImport::Book book;
    for (int r = 0; r < rows; ++r) {
        m_books->book(r, book);
        // The first cell is table().line(r), the record's line in the file, rather than its index
        // r.
        QList<QStandardItem *> items{new QStandardItem(QString::number(m_books->table().line(r))),
                                     new QStandardItem(statusText(m_books->judgement(r)))};
        // book is indexed from 0 while columns count from 1, hence column - 1.
        for (const int column : columns)
            items << new QStandardItem(shown(column, book[size_t(column - 1)]));
        m_preview->appendRow(items);
    }
    ui->grid_preview->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

// Builds the counts text piece by piece and sets the import button. The wording differs for an old
// data file, whose records have no rows that cannot be read.
void CsvImportDialog::showCounts()
{
    const bool old = m_source == Source::OldDataFile;
    QString text = QStringLiteral("可以导入 %1 本书").arg(m_books->count(Status::Good));
    // The warned count is part of the good count and is only mentioned when it is above 0.
    if (m_books->warnedCount() > 0)
        text += old ? QStringLiteral("（其中 %1 本有的值不能原样导入，见下面的列表）").arg(m_books->warnedCount())
                    : QStringLiteral("（其中 %1 本有资料无法识别，将留空）").arg(m_books->warnedCount());
    text += QStringLiteral("；数据文件中已有的书 %1 本（%2）")
                .arg(m_books->count(Status::Duplicate))
                .arg(withDuplicates() ? QStringLiteral("也导入") : QStringLiteral("不导入"));
    // An old data file's rows are read whole or not at all.
    if (!old)
        text += QStringLiteral("；无法读取的行 %1 行（不导入）").arg(m_books->count(Status::Problem));
    // Blank records are mentioned only when there are some.
    if (m_books->count(Status::Blank) > 0)
        text += old ? QStringLiteral("；没有任何资料的书 %1 本（不导入）").arg(m_books->count(Status::Blank))
                    : QStringLiteral("；空行 %1 行").arg(m_books->count(Status::Blank));
    text += old ? QStringLiteral("。\n只与数据文件中已有的书比较是否重复。")
                : QStringLiteral("。\n只与数据文件中已有的书比较是否重复：文件中相同的书各自导入。");
    // The date hint appears only while the order is open in the file and not yet chosen.
    if (m_books->dateOrderUnsettled() && m_books->dateOrder() == DateOrder::Unknown)
        text += QStringLiteral("\n文件中像“%1”这样的日期无法确定日和月的先后：请选择日期顺序，否则这些日期留空。")
                    .arg(m_books->unsettledDateExample());
    // With no column going to any field, the whole text gives way to one request to choose a field
    // for a column.
    if (!m_books->importsAnything())
        text = QStringLiteral("没有一列导入到书籍的资料中：请至少为一列选择导入到哪里。");
    ui->label_counts->setText(text);
    const int adding = booksToAdd();
    ui->button_import->setEnabled(m_books->importsAnything() && adding > 0);
    ui->button_import->setText(QStringLiteral("导入 %1 本书(&I)").arg(adding));
}
