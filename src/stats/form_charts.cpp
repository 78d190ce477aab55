/*
 * Draws the catalogue's statistics as Qt charts in a tabbed dialog: one chart view per tab, plus a
 * page that holds two views for the loan history. Each FormShow asks the catalogue for fresh
 * figures and redraws every view through freshChart, which puts in a new QChart and deletes the
 * old one, so no chart keeps series from an earlier showing. The purchase chart is drawn in two
 * steps: first with a year span guessed from the view's width, then again from a queued
 * plotAreaChanged whenever the laid-out plot area calls for a different span. Every view owns a
 * ChartTips child that the draw helpers connect hover signals to. The save button grabs whichever
 * tab is current as a PNG.
 */
#include "form_charts.h"

#include "chartlabels.h"
#include "charttips.h"
#include "loanfigures.h"

#include "catalogue/catalogue.h"
#include "components/filedialog.h"
#include "components/guard.h"
#include "components/messages.h"
#include "store/savetarget.h"
#include "store/wholefile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// Becomes the chart's title when there is nothing to draw; the two loan charts pass their own
// sentence instead.
const QString kEmptyNote = QStringLiteral("还没有书籍，图表是空的");

// A new chart in the application's font, replacing the view's old one.
QChart *freshChart(QChartView *view, const QFont &font, const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = font;
    titleFont.setPointSize(font.pointSize() + 3);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setFont(font);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The old chart's tips are cleared before that chart is deleted. Every view made by makeView
    // has a ChartTips child, so findChild finds one here.
    view->findChild<ChartTips *>()->clear();
    // setChart releases the view's hold on the previous chart without deleting it, so it is
    // deleted here once the new one is in place; without this, every redraw would leak a chart.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
    return chart;
}

// An empty catalogue: the sentence alone, no series and no axes.
void drawEmpty(QChartView *view, const QFont &font, const QString &note = kEmptyNote)
{
    // The note is the chart's title, and the legend is hidden because there is no series for it to
    // list.
    freshChart(view, font, note)->legend()->hide();
}

void styleAxis(QAbstractAxis *axis, const QFont &font)
{
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
}

// A value axis from 0 past `most` whose labels are whole numbers.
QValueAxis *wholeNumberAxis(double most, const QFont &font)
{
    // chartlabels::wholeNumbers picks the axis top and the tick count for `most`; together with
    // the "%.0f" format below, the labels print without decimals.
    const chartlabels::Scale scale = chartlabels::wholeNumbers(most);
    auto *axis = new QValueAxis;
    axis->setRange(0, scale.top);
    axis->setTickCount(scale.ticks);
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    styleAxis(axis, font);
    return axis;
}

// The tooltip of the bar under the mouse; tips[i] belongs to bar i.
void showTips(QBarSet *set, QChartView *view, const QStringList &tips)
{
    // tips.value(index) gives an empty string for an index outside the list, so a bar without a
    // tip shows an empty tip.
    ChartTips *shown = view->findChild<ChartTips *>();
    QObject::connect(set, &QBarSet::hovered, shown,
                     [shown, tips](bool over, int index) { shown->hover(over, tips.value(index)); });
}

QString percent(qint64 part, qint64 all)
{
    // Gives one decimal place: percent(3, 8) is "37.5%". A total of zero gives an empty string
    // instead of dividing by zero.
    return all > 0 ? QString::number(100.0 * double(part) / double(all), 'f', 1) + QLatin1Char('%') : QString();
}

// Slices in the legend beside the pie, where a long label is never cut by
// the window's edge; the label again in the slice's tooltip.
void drawPie(QChartView *view, const QFont &font, const QString &title, const std::vector<figures::Part> &all)
{
    // Parts with no books are dropped first, so the pie has no zero slices; when every part is
    // empty, the empty note is drawn instead.
    const std::vector<figures::Part> parts = figures::withBooks(all);
    if (parts.empty())
        return drawEmpty(view, font);
    // The total covers only the kept parts, and each slice's percentage is taken of it, so the
    // shares add up to about 100%.
    qint64 books = 0;
    for (const figures::Part &p : parts)
        books += p.books;
    QChart *chart = freshChart(view, font, title);
    auto *series = new QPieSeries;
    for (const figures::Part &p : parts) {
        const QString label = QStringLiteral("%1：%2 本（%3）").arg(p.label).arg(p.books).arg(percent(p.books, books));
        QPieSlice *slice = series->append(label, double(p.books));
        ChartTips *shown = view->findChild<ChartTips *>();
        // Each slice gets its own connection, carrying its full label into the tooltip.
        QObject::connect(slice, &QPieSlice::hovered, shown, [shown, label](bool over) { shown->hover(over, label); });
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->show();
}

// Bars of books per label; horizontal ones list the first part at the top.
// A long label is shortened on the axis and whole in the bar's tooltip.
void drawBars(QChartView *view, const QFont &font, const QString &title, const std::vector<figures::Part> &parts,
              bool horizontal, const QString &unit = QStringLiteral("本"), const QString &emptyNote = kEmptyNote)
{
    // `books` decides between the empty note and a chart; `most` sets the top of the value axis.
    qint64 books = 0, most = 0;
    for (const figures::Part &p : parts) {
        books += p.books;
        most = std::max(most, p.books);
    }
    if (books == 0)
        return drawEmpty(view, font, emptyNote);
    QChart *chart = freshChart(view, font, title);
    auto *set = new QBarSet(QStringLiteral("书籍数目"));
    QStringList labels, tips;
    const QFontMetricsF metrics(font);
    for (size_t i = 0; i < parts.size(); ++i) {
        // A horizontal bar series draws its first category at the bottom, so the parts are
        // appended in reverse order. For parts A, B and C the axis holds C, B, A, and A appears at
        // the top.
        const figures::Part &p = horizontal ? parts[parts.size() - 1 - i] : parts[i];
        *set << double(p.books);
        // The axis gets the label as shortened by chartlabels::shortName for this font. The
        // tooltip keeps it whole, with the count and unit, as in "小说：42 本".
        labels << chartlabels::shortName(p.label, metrics);
        tips << QStringLiteral("%1：%2 %3").arg(p.label).arg(p.books).arg(unit);
    }
    set->setLabelFont(font);
    showTips(set, view, tips);
    // Both series types derive from QAbstractBarSeries, so the rest of the function builds either
    // kind the same way.
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    auto *names = new QBarCategoryAxis;
    names->append(labels);
    // Qt's own truncation is turned off because the labels have already been shortened by
    // shortName.
    names->setTruncateLabels(false);
    styleAxis(names, font);
    QValueAxis *counts = wholeNumberAxis(double(most), font);
    // Horizontal bars put the categories down the left side and the counts along the bottom;
    // vertical bars swap the two.
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(counts, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(counts);
    chart->legend()->hide();
}

const QString kNoLoans = QStringLiteral("还没有借阅记录，图表是空的");

// Loans begun per year, lent out and borrowed in side by side.
void drawLoanYears(QChartView *view, const QFont &font, const std::vector<loanfigures::YearBar> &years)
{
    // No years means no loan was ever recorded, so the loans' own empty note is shown.
    if (years.empty())
        return drawEmpty(view, font, kNoLoans);
    QChart *chart = freshChart(view, font, QStringLiteral("每年的借阅次数（按开始的年份）"));
    auto *lent = new QBarSet(QStringLiteral("借出"));
    auto *borrowed = new QBarSet(QStringLiteral("借入"));
    QStringList labels, lentTips, borrowedTips;
    int most = 0;
    for (const loanfigures::YearBar &year : years) {
        *lent << year.lent;
        *borrowed << year.borrowed;
        // One value axis serves both sets, so its top comes from the larger count of either kind
        // in any year.
        most = std::max({most, year.lent, year.borrowed});
        labels << year.label;
        // The tooltip names year.span, while the axis shows year.label.
        lentTips << QStringLiteral("%1：借出 %2 次").arg(year.span).arg(year.lent);
        borrowedTips << QStringLiteral("%1：借入 %2 次").arg(year.span).arg(year.borrowed);
    }
    showTips(lent, view, lentTips);
    showTips(borrowed, view, borrowedTips);
    auto *series = new QBarSeries;
    series->append(lent);
    series->append(borrowed);
    chart->addSeries(series);
    auto *names = new QBarCategoryAxis;
    names->append(labels);
    styleAxis(names, font);
    QValueAxis *counts = wholeNumberAxis(double(most), font);
    chart->addAxis(names, Qt::AlignBottom);
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(counts);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->show();
}

// The title of the purchase chart, with the books whose price is no number.
QString purchaseTitle(const figures::Purchases &bought)
{
    QString title = QStringLiteral("每年购买书籍的金额（元）");
    // The ellipsis is added only when more books were left out than prices were named, and the
    // named list has reached figures::kPricesNamed. For example, seven books left out with the
    // full number of prices listed gets "……"; a list shorter than that limit does not.
    if (bought.leftOut > 0)
        title += QStringLiteral("\n价格不是数字的 %1 本书（价格：%2%3）计入了书籍数目，没有计入金额")
                     .arg(bought.leftOut)
                     .arg(bought.leftOutPrices.join(QStringLiteral("、")),
                          bought.leftOut > bought.leftOutPrices.size() &&
                                  bought.leftOutPrices.size() >= figures::kPricesNamed
                              ? QStringLiteral("……")
                              : QString());
    return title;
}

// The purchase chart's room for year labels before it is laid out: the
// view less the value axis and the margins, about.
qreal roomBeforeLayout(const QChartView *view, const QFontMetricsF &metrics)
{
    // Before layout the plot area is not known, so the room is estimated. About twelve average
    // character widths for the value axis and 40 pixels of margins come off the view's width, so
    // an 820-pixel view with 8-pixel characters leaves 684. The result is never below zero.
    return std::max(0.0, view->width() - 12 * metrics.averageCharWidth() - 40);
}

} // namespace

ChartsDialog::ChartsDialog(QWidget *parent)
    : FormDialog(parent)
{
    setObjectName(QStringLiteral("form_charts"));
    setWindowTitle(QStringLiteral("统计图表"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/main/29.png")));
    resize(820, 600);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs_charts"));
    layout->addWidget(m_tabs);
    // The tabs are added in this order, so their indices follow it; the loan-history page is added
    // last.
    m_categoryChart = addTab("chart_cate", QStringLiteral("分类"));
    m_loanChart = addTab("chart_loan", QStringLiteral("借阅"));
    m_readChart = addTab("chart_read", QStringLiteral("阅读"));
    m_purchaseChart = addTab("chart_buy", QStringLiteral("购买"));
    m_ratingChart = addTab("chart_rating", QStringLiteral("喜爱程度"));
    // The loan history: two charts on one page.
    auto *loans = new QWidget(m_tabs);
    loans->setObjectName(QStringLiteral("page_loanhistory"));
    auto *loansLayout = new QVBoxLayout(loans);
    loansLayout->setContentsMargins(0, 0, 0, 0);
    // Both loan-history views are made through makeView, so each has its own ChartTips, like the
    // tab views.
    m_loanYearsChart = makeView("chart_loanyears", loans);
    m_borrowersChart = makeView("chart_borrowers", loans);
    loansLayout->addWidget(m_loanYearsChart);
    loansLayout->addWidget(m_borrowersChart);
    m_tabs->addTab(loans, QStringLiteral("借阅记录"));

    auto *buttons = new QHBoxLayout;
    m_savePictureButton = new QPushButton(QStringLiteral("保存图片(&S)…"), this);
    m_savePictureButton->setObjectName(QStringLiteral("button_savepng"));
    m_savePictureButton->setToolTip(QStringLiteral("把当前的图表保存为PNG图片"));
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("button_close"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/icons/close.png")));
    buttons->addWidget(m_savePictureButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("statusbar_charts"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    // Saving runs through guard::connect; closing is a plain reject.
    guard::connect(m_savePictureButton, &QPushButton::clicked, this, &ChartsDialog::saveChartAsPicture);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

QChartView *ChartsDialog::makeView(const char *name, QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    // Every view gets its ChartTips child here. freshChart and showTips look it up with findChild
    // and rely on it being there.
    new ChartTips(view);
    return view;
}

QChartView *ChartsDialog::addTab(const char *name, const QString &caption)
{
    QChartView *view = makeView(name, m_tabs);
    m_tabs->addTab(view, caption);
    return view;
}

void ChartsDialog::FormShow()
{
    // An earlier save's message is cleared so that it does not stand beside freshly counted
    // charts.
    m_status->clearMessage();
    drawCharts();
}

void ChartsDialog::drawCharts()
{
    // The dialog's font is used for every title, label and legend.
    const QFont shown = font();
    Catalogue &books = catalogue();
    drawBars(m_categoryChart, shown, QStringLiteral("各分类的书籍数目"), books.booksByCategory(kCategoriesShown), true);
    drawPie(m_loanChart, shown, QStringLiteral("自己拥有、借入和已借出的书籍"), books.booksByCode(figures::Code::Loan));
    drawPie(m_readChart, shown, QStringLiteral("已读和未读的书籍"), books.booksByCode(figures::Code::Read));
    // Kept in a member because fitPurchaseYears later redraws from it without asking the catalogue
    // again.
    m_bought = books.purchasesByYear();
    // The first span comes from the estimated room, because the purchase view has not been laid
    // out yet at this point.
    m_yearSpan = chartlabels::yearSpan(m_bought.years, QFontMetricsF(shown),
                                       roomBeforeLayout(m_purchaseChart, QFontMetricsF(shown)));
    drawPurchases();
    drawBars(m_ratingChart, shown, QStringLiteral("各喜爱程度的书籍数目"), books.booksByCode(figures::Code::Rating),
             false);
    // The loan history is read once, as of today, and feeds both loan charts.
    const std::vector<loanhistory::Entry> loans = books.loanHistory(QDate::currentDate());
    drawLoanYears(m_loanYearsChart, shown, loanfigures::perYear(loans, kLoanYearsShown));
    drawBars(m_borrowersChart, shown, QStringLiteral("借书最多的书友（借出次数）"),
             loanfigures::borrowers(loans, kBorrowersShown), true, QStringLiteral("次"), kNoLoans);
}

void ChartsDialog::drawPurchases()
{
    const QFont shown = font();
    qint64 books = 0;
    for (const figures::Year &y : m_bought.years)
        books += y.books;
    // A span of years with no purchases at all draws the empty note.
    if (books == 0)
        return drawEmpty(m_purchaseChart, shown);
    QChart *chart = freshChart(m_purchaseChart, shown, purchaseTitle(m_bought));
    auto *set = new QBarSet(QStringLiteral("购买金额"));
    QStringList labels, tips;
    double most = 0;
    // chartlabels::yearBars gathers the purchase years into bars of m_yearSpan years each, with
    // the label and tooltip of each bar.
    for (const chartlabels::YearBar &bar : chartlabels::yearBars(m_bought.years, m_yearSpan)) {
        // spent is in hundredths of a yuan: 12345 becomes 123.45.
        const double yuan = double(bar.spent) / 100.0;
        *set << yuan;
        most = std::max(most, yuan);
        labels << bar.label;
        tips << bar.tip;
    }
    showTips(set, m_purchaseChart, tips);
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *years = new QBarCategoryAxis;
    years->append(labels);
    years->setTruncateLabels(false);
    styleAxis(years, shown);
    QValueAxis *amounts = wholeNumberAxis(most, shown);
    chart->addAxis(years, Qt::AlignBottom);
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(years);
    series->attachAxis(amounts);
    chart->legend()->hide();
    // Queued: the chart is replaced, never while it is laying itself out.
    connect(chart, &QChart::plotAreaChanged, this, &ChartsDialog::fitPurchaseYears, Qt::QueuedConnection);
}

void ChartsDialog::fitPurchaseYears()
{
    const QChart *chart = m_purchaseChart->chart();
    // With no chart, or a plot area not laid out yet, nothing is measured; a later plotAreaChanged
    // calls this method again.
    if (!chart || chart->plotArea().width() <= 0)
        return;
    const int span = chartlabels::yearSpan(m_bought.years, QFontMetricsF(font()), chart->plotArea().width());
    // Redrawing only when the span changes ends the round. The new chart's plotAreaChanged calls
    // this method again; at the same width it finds the same span and returns.
    if (span == m_yearSpan)
        return;
    m_yearSpan = span;
    drawPurchases();
}

void ChartsDialog::saveChartAsPicture()
{
    // For the loan-history tab the current widget is the page itself, so the picture holds both of
    // its charts.
    QWidget *view = m_tabs->currentWidget();
    filedialog::Options box;
    box.defaultSuffix = QStringLiteral("png");
    box.filter = QStringLiteral("PNG图片 (*.png)");
    box.proposedName = QStringLiteral("统计图表-%1.png").arg(m_tabs->tabText(m_tabs->currentIndex()));
    const QString chosen = filedialog::savePath(this, box);
    if (chosen.isEmpty())
        return;
    // The word of an earlier picture goes: this one is not saved yet.
    m_status->clearMessage();
    // Never over the catalogue, its companions or the program's files.
    savetarget::check(chosen, QStringLiteral("图片"), catalogue().path());
    // The image is encoded into memory first and then written to the chosen path through
    // WholeFile.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    view->grab().toImage().save(&buffer, "PNG");
    WholeFile out(chosen);
    out.write(bytes.constData(), bytes.size());
    out.close();
    out.commit();
    // The message is reached only after the check, write, close and commit above have returned.
    m_status->showMessage(
        QStringLiteral("图片已保存到 %1").arg(QDir::toNativeSeparators(chosen)));
}
