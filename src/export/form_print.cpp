/*
 * Fills the column list from the report's headers, one checkable row per column in printing order,
 * shows the given settings and keeps the OK button disabled while nothing is ticked. Row c of the
 * list stands for reportcolumns::Column(c), which showSettings and settings() both rely on.
 */
#include "form_print.h"

#include "components/guard.h"
#include "components/pictures.h"
#include "ui_form_print.h"

#include <QListWidget>

PrintSetupDialog::PrintSetupDialog(Purpose purpose, const ReportSettings &settings, int books, QWidget *parent)
    : FormDialog(parent)
    , ui(std::make_unique<Ui::PrintSetupDialog>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("form_print"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedClientSize(320, 404);
    const bool pdf = purpose == Purpose::Pdf;
    setWindowTitle(pdf ? QStringLiteral("导出为PDF文件") : QStringLiteral("打印"));
    ui->button_ok->setText(pdf ? QStringLiteral("保存(&S)…") : QStringLiteral("预览(&P)…"));
    ui->button_ok->setIcon(QIcon(pictures::command(pdf ? 32 : 31)));
    ui->label_books->setText(QStringLiteral("列表中的 %1 本书，按列表中的顺序%2。")
                                 .arg(books)
                                 .arg(pdf ? QStringLiteral("写入PDF文件") : QStringLiteral("打印")));

    // Rows start unticked; showSettings then ticks the chosen columns.
    for (const QString &header : reportcolumns::headers()) {
        auto *item = new QListWidgetItem(header, ui->list_columns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    showSettings(settings);

    // Every tick change rechecks the OK button.
    connect(ui->list_columns, &QListWidget::itemChanged, this, &PrintSetupDialog::enableOk);
    guard::connect(ui->button_defaults, &QPushButton::clicked, this, &PrintSetupDialog::showDefaults);
    connect(ui->button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->button_cancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->button_ok->setFocus();
}

PrintSetupDialog::~PrintSetupDialog() = default;

void PrintSetupDialog::showSettings(const ReportSettings &settings)
{
    // Everything is unticked first so that a column the settings lack does not stay ticked, e.g.
    // when showDefaults runs after the user ticked extra columns.
    for (int c = 0; c < reportcolumns::kCount; ++c)
        ui->list_columns->item(c)->setCheckState(Qt::Unchecked);
    for (const reportcolumns::Column c : settings.columns)
        ui->list_columns->item(int(c))->setCheckState(Qt::Checked);
    (settings.orientation == QPageLayout::Landscape ? ui->radio_landscape : ui->radio_portrait)->setChecked(true);
    enableOk();
}

void PrintSetupDialog::showDefaults()
{
    ReportSettings defaults;
    // Only the columns return to the defaults; the orientation the user chose is kept.
    defaults.orientation = settings().orientation;
    showSettings(defaults);
}

ReportSettings PrintSetupDialog::settings() const
{
    ReportSettings out;
    // Whatever columns a default ReportSettings carries are dropped, so out holds exactly the
    // ticked rows, in list order.
    out.columns.clear();
    for (int c = 0; c < reportcolumns::kCount; ++c)
        if (ui->list_columns->item(c)->checkState() == Qt::Checked)
            out.columns.push_back(reportcolumns::Column(c));
    out.orientation = ui->radio_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return out;
}

void PrintSetupDialog::enableOk()
{
    // Runs on each tick change and after showSettings; with no column ticked neither the preview
    // nor the save can start.
    ui->button_ok->setEnabled(!settings().columns.empty());
}
