/*
 * Lays a list of book rows out as a paged table and draws it on a paged device. print() runs setUp
 * (fonts and sizes in device units), placeColumns (each column's width and x), measure (the line
 * count of each row's tallest cell and the price tally, reporting progress over the first half of
 * 2 × rows), paginate (each page's first row, and whether the total line needs a page of its own),
 * then draws the chosen pages, reporting the second half. Each step reads the members the one
 * before it left, so they run in that order on one device; wrap() and linesOf() rely on m_metrics
 * and m_mostLines from setUp.
 */
#include "printlayout.h"

#include "reportfont.h"

#include "store/bookrow.h"
#include "store/usererror.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Sizes in points.
constexpr double kBodyPoints = 9;
constexpr double kTitlePoints = 16;
constexpr double kSubtitlePoints = 10;
constexpr double kFooterPoints = 8;
constexpr double kCellPadding = 2.5; // above and below a cell's text
constexpr double kColumnPadding = 3; // left and right of it
constexpr double kGap = 8;           // between the title, the table, the last line and the footer

// How often the progress is told, in rows.
constexpr int kProgressEvery = 256;

// kBorrowedTint and kLentTint fill the rows drawRow finds marked; kRule is the thin line under
// each row.
const QColor kRule(0xa0, 0xa0, 0xa0);
const QColor kHeaderBackground(0xe4, 0xe4, 0xe4);
const QColor kBorrowedTint(0xdc, 0xe9, 0xf7);
const QColor kLentTint(0xdc, 0xee, 0xdc);

// The text of a cell on one line of paper: line breaks, tabs and other
// control characters stand as blanks.
QString plain(QString text)
{
    // Every UTF-16 unit below 0x20, DEL and the line and paragraph separators become a blank, so a
    // cell keeps to the lines wrap() makes; the text is taken by value and changed in place.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

// At most m_mostLines lines, and never empty once wrap() returns.
struct PrintLayout::Wrapped
{
    std::vector<QString> lines;
};

PrintLayout::PrintLayout(const ReportRows &rows, ReportSettings settings, ReportHeading heading)
    : m_rows(rows)
    , m_settings(std::move(settings))
    , m_heading(std::move(heading))
{
    // An empty choice prints the default columns.
    if (m_settings.columns.empty())
        m_settings.columns = reportcolumns::defaults();
}

QString PrintLayout::totalText() const
{
    // Reads the tally measure() fills; the price-not-a-number clause is added only when at least
    // one price was not a number.
    QString text = QStringLiteral("共 %1 本，价格合计 %2").arg(m_tally.books()).arg(money::amountText(m_tally.total()));
    if (m_notNumbers > 0)
        text += QStringLiteral("（其中 %1 本的价格不是数字，没有计入）").arg(m_notNumbers);
    return text;
}

void PrintLayout::setUp(QPagedPaintDevice &device)
{
    // Every size below is in device units; m_unit turns points into them, e.g. at a logical 1200
    // dpi it is 1200 / 72 ≈ 16.67, so kGap of 8 points is about 133 units.
    m_device = &device;
    m_width = device.width();
    m_height = device.height();
    m_unit = device.logicalDpiY() / 72.0;
    m_body = reportfont::font(kBodyPoints);
    m_bold = reportfont::font(kBodyPoints, true);
    m_title = reportfont::font(kTitlePoints, true);
    m_subtitle = reportfont::font(kSubtitlePoints);
    m_footer = reportfont::font(kFooterPoints);

    // Kept in an optional because QFontMetricsF needs the font and the device, known only here.
    m_metrics.emplace(m_body, &device);
    const QFontMetricsF &body = *m_metrics;
    // The larger of the body and bold spacings, so the header row and the body rows share one line
    // height.
    m_line = std::max(body.lineSpacing(), QFontMetricsF(m_bold, &device).lineSpacing());
    m_ascent = body.ascent();
    // No character is wider than this: a text of n characters within n
    // times it fits without being measured.
    m_maxAdvance = std::max(body.maxWidth(), body.horizontalAdvance(QChar(u'中')));
    m_pad = kColumnPadding * m_unit;
    m_gap = kGap * m_unit;
    m_titleHeight =
        QFontMetricsF(m_title, &device).lineSpacing() + QFontMetricsF(m_subtitle, &device).lineSpacing() + m_gap;
    m_headerHeight = m_line + 2 * kCellPadding * m_unit;
    m_footerHeight = QFontMetricsF(m_footer, &device).lineSpacing() + m_gap;
    // The tallest row fits on the first page, below the title and the header.
    const double body1 = m_height - m_titleHeight - m_headerHeight - m_footerHeight - 2 * kCellPadding * m_unit;
    // Clamped to at least one line, and to 65535 so a row's count fits the quint16 of m_lines;
    // e.g. body1 = 10000 units with m_line = 200 gives 50 lines.
    m_mostLines = std::clamp(int(std::floor(body1 / m_line)), 1, 65535);
}

void PrintLayout::placeColumns()
{
    using namespace reportcolumns;
    const std::vector<reportcolumns::Column> &chosen = m_settings.columns;
    const auto has = [&](reportcolumns::Column c) {
        return std::find(chosen.begin(), chosen.end(), c) != chosen.end();
    };
    // The book friend goes into 借阅状态 only when no 关系人 column shows it.
    m_withCounterpart = !has(Counterpart);
    m_columns.clear();
    if (!has(LoanState))
        m_columns.push_back({Title, true});
    for (const reportcolumns::Column c : chosen)
        m_columns.push_back({c, false});

    const QFontMetricsF body(m_body, m_device);
    const QFontMetricsF bold(m_bold, m_device);
    // Columns of short values as wide as their usual value or their header;
    // the others share what is left, each at least as wide as its header.
    double fixed = 0, least = 0, shares = 0;
    std::vector<double> minimum(m_columns.size());
    std::vector<size_t> sharing;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        c.right = !c.mark && alignsRight(c.id);
        const QString headerText = c.mark ? QStringLiteral("借阅") : header(c.id);
        const QString typical = c.mark ? markText(Mark::LentOut) : typicalText(c.id);
        minimum[i] = bold.horizontalAdvance(headerText) + 2 * m_pad;
        if (typical.isEmpty()) {
            sharing.push_back(i);
            least += minimum[i];
            shares += share(c.id);
        } else {
            c.width = std::max(minimum[i], body.horizontalAdvance(typical) + 2 * m_pad);
            fixed += c.width;
        }
    }
    // With no sharing column, or too little room for every minimum, each column is scaled alike;
    // scale never exceeds 1, e.g. fixed + least = 12000 on a width of 9000 gives 0.75, and a table
    // that already fits stays narrower than the page.
    if (m_width - fixed < least || sharing.empty()) {
        // Too many columns for the page: each narrower alike, the texts wrap.
        const double scale = std::min(1.0, m_width / (fixed + least));
        for (size_t i : sharing)
            m_columns[i].width = minimum[i];
        for (Column &c : m_columns)
            c.width *= scale;
    } else {
        // The width left by the shares; a column whose share is narrower
        // than its header takes the header's width, and the others share
        // the rest.
        std::vector<bool> settled(m_columns.size(), false);
        // Settling one column at its minimum takes more than its share from rest, which can push
        // another below its minimum, so passes repeat until none settles; e.g. rest 6000 split 3 :
        // 0.6 gives 书名 5000 and 语言 1000, and if 语言 needs 1200 it takes that and 书名 gets the
        // remaining 4800. The fit test above keeps rest at least the sum of the minimums.
        double rest = m_width - fixed, restShares = shares;
        for (bool again = true; again;) {
            again = false;
            for (size_t i : sharing) {
                if (!settled[i] && rest * share(m_columns[i].id) / restShares < minimum[i]) {
                    settled[i] = true;
                    m_columns[i].width = minimum[i];
                    rest -= minimum[i];
                    restShares -= share(m_columns[i].id);
                    again = true;
                }
            }
        }
        for (size_t i : sharing)
            if (!settled[i])
                m_columns[i].width = rest * share(m_columns[i].id) / restShares;
    }
    // Columns sit edge to edge from x = 0, in the order of m_columns.
    double x = 0;
    for (Column &c : m_columns) {
        c.x = x;
        x += c.width;
    }
}

reportcolumns::Mark PrintLayout::markOf(int row) const
{
    return reportcolumns::markOf(m_rows.cell(row, bookrow::Loan));
}

// The mark column shows only the mark word; 借阅状态 is built by loanState; every other cell is the
// list's text with control characters blanked.
QString PrintLayout::text(int row, const Column &column, reportcolumns::Mark mark) const
{
    if (column.mark)
        return reportcolumns::markText(mark);
    if (column.id == reportcolumns::LoanState)
        return plain(reportcolumns::loanState(m_rows.cell(row, bookrow::Loan), m_rows.cell(row, bookrow::Counterpart),
                                              m_withCounterpart));
    return plain(m_rows.cell(row, reportcolumns::listColumn(column.id)));
}

PrintLayout::Wrapped PrintLayout::wrap(const QString &text, double width) const
{
    // At least 1 unit wide, so a column narrower than its padding still lays out.
    const double inner = std::max(1.0, width - 2 * m_pad);
    QTextLayout layout(text, m_body, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Wrapped out;
    int lastStart = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(inner);
        // The check comes after the extra line is created, so lineCount() exceeds m_mostLines
        // exactly when text remains; a text that fills m_mostLines lines and no more is not cut.
        if (int(out.lines.size()) == m_mostLines)
            break; // more text than a page holds
        lastStart = line.textStart();
        out.lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    const bool cut = out.lines.size() == size_t(m_mostLines) && layout.lineCount() > m_mostLines;
    layout.endLayout();
    if (cut)
        out.lines.back() = m_metrics->elidedText(text.mid(lastStart), Qt::ElideRight, inner);
    if (out.lines.empty())
        out.lines.emplace_back();
    return out;
}

int PrintLayout::linesOf(const QString &text, double width) const
{
    const double inner = width - 2 * m_pad;
    // Two cheap tests before a full layout: e.g. 10 characters × m_maxAdvance 150 = 1500 within an
    // inner width of 1600 is one line unmeasured; failing that, the measured width is tried.
    if (text.size() * m_maxAdvance <= inner)
        return 1;
    if (m_metrics->horizontalAdvance(text) <= inner)
        return 1;
    return int(wrap(text, width).lines.size());
}

double PrintLayout::rowHeight(int row) const
{
    return m_lines[size_t(row)] * m_line + 2 * kCellPadding * m_unit;
}

bool PrintLayout::measure(const Progress &progress)
{
    const int rows = m_rows.count();
    // Progress runs over 2 × rows: measuring reports 0 to rows, drawing rows to 2 × rows.
    const qint64 total = 2 * qint64(rows);
    m_lines.assign(size_t(rows), 1);
    m_tally = money::Tally();
    m_notNumbers = 0;
    for (int r = 0; r < rows; ++r) {
        // Told every 256 rows; a false answer leaves m_lines and the tally partly filled.
        if (progress && r % kProgressEvery == 0 && !progress(r, total))
            return false;
        const reportcolumns::Mark mark = markOf(r);
        int lines = 1;
        for (const Column &c : m_columns)
            lines = std::max(lines, std::min(linesOf(text(r, c, mark), c.width), m_mostLines));
        m_lines[size_t(r)] = quint16(lines);
        // The tally and the count of prices that are no number are made in the same pass, so
        // totalText() is ready before paginate() measures it.
        if (m_tally.add(m_rows.cell(r, bookrow::Price)) == money::Tally::Outcome::NotANumber)
            ++m_notNumbers;
    }
    return true;
}

void PrintLayout::paginate()
{
    const int rows = int(m_lines.size());
    const double bottom = m_height - m_footerHeight;
    m_pageStarts.assign(1, 0);
    m_totalAlone = false;
    // Page 0 starts below the title and the header; later pages below the header alone.
    double y = m_titleHeight + m_headerHeight;
    for (int r = 0; r < rows; ++r) {
        const double h = rowHeight(r);
        // A row that does not fit starts a new page, unless it already starts one: such a row
        // stays and may overrun, though m_mostLines keeps it within the first page's room.
        if (y + h > bottom && r != m_pageStarts.back()) {
            m_pageStarts.push_back(r);
            y = m_headerHeight;
        }
        y += h;
    }
    // One line when the total fits the page width, otherwise two, matching the word wrap drawPage
    // uses.
    const int totalLines = m_metrics->horizontalAdvance(totalText()) <= m_width ? 1 : 2;
    m_totalHeight = m_gap + totalLines * m_line;
    // When the total line does not fit under the last row, a page starting at rows (holding no
    // rows) is added for it alone.
    if (y + m_totalHeight > bottom) {
        m_pageStarts.push_back(rows);
        m_totalAlone = true;
    }
}

bool PrintLayout::print(QPagedPaintDevice &device, const Progress &progress, int firstPage, int lastPage)
{
    setUp(device);
    placeColumns();
    if (!measure(progress))
        return false;
    paginate();

    const int pages = pageCount();
    // Pages count from 1 and there is always at least one; e.g. with 5 pages, firstPage 7 gives
    // first = 4, and lastPage 2 is then raised to 4.
    const int first = std::clamp(firstPage > 0 ? firstPage - 1 : 0, 0, pages - 1);
    const int last = std::clamp(lastPage > 0 ? lastPage - 1 : pages - 1, first, pages - 1);
    const int rows = int(m_lines.size());
    const qint64 total = 2 * qint64(rows);

    QPainter painter;
    if (!painter.begin(&device))
        throw UserError(QStringLiteral("无法开始打印：打印机或者文件不能使用。"));
    for (int p = first; p <= last; ++p) {
        // The first drawn page is the device's current one; only later pages call newPage().
        if (p > first && !device.newPage())
            throw UserError(QStringLiteral("无法开始新的一页：打印机或者文件不能使用。"));
        drawPage(painter, p);
        const int end = p + 1 < pages ? m_pageStarts[size_t(p) + 1] : rows;
        // end is one past the page's last row, so the last page reports rows + rows = total.
        if (progress && !progress(rows + end, total)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

void PrintLayout::drawPage(QPainter &painter, int page)
{
    const int pages = pageCount();
    const int rows = int(m_lines.size());
    double y = 0;
    // The title comes only on page 0 and moves y down by m_titleHeight.
    if (page == 0)
        drawTitle(painter, y);
    const int start = m_pageStarts[size_t(page)];
    const int end = page + 1 < pages ? m_pageStarts[size_t(page) + 1] : rows;
    // A page that holds only the total line has no header and no rows.
    if (!(m_totalAlone && page == pages - 1)) {
        drawHeader(painter, y);
        y += m_headerHeight;
        painter.setFont(m_body);
        for (int r = start; r < end; ++r)
            y += drawRow(painter, r, y);
    }
    if (page == pages - 1) {
        painter.setFont(m_body);
        painter.setPen(Qt::black);
        const QRectF area(0, y + m_gap, m_width, m_totalHeight);
        // Drawn with word wrap in the one or two lines paginate() allowed.
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, totalText());
    }
    drawFooter(painter, page);
}

void PrintLayout::drawTitle(QPainter &painter, double &y)
{
    painter.setPen(Qt::black);
    painter.setFont(m_title);
    const QFontMetricsF title(m_title, m_device);
    painter.drawText(QPointF(0, y + title.ascent()), m_heading.name);
    y += title.lineSpacing();
    painter.setFont(m_subtitle);
    const QFontMetricsF subtitle(m_subtitle, m_device);
    const QString date = ReportHeading::dateText(m_heading.date);
    const double dateWidth = subtitle.horizontalAdvance(date);
    // The date stands at the right edge; what the list shows is elided to leave a gap before it.
    const QString shown = subtitle.elidedText(m_heading.shown, Qt::ElideRight, m_width - dateWidth - m_gap);
    painter.drawText(QPointF(0, y + subtitle.ascent()), shown);
    painter.drawText(QPointF(m_width - dateWidth, y + subtitle.ascent()), date);
    y += subtitle.lineSpacing() + m_gap;
}

void PrintLayout::drawHeader(QPainter &painter, double y)
{
    // The table's width is the last column's right edge, which can fall short of the page width.
    const double tableWidth = m_columns.back().x + m_columns.back().width;
    painter.fillRect(QRectF(0, y, tableWidth, m_headerHeight), kHeaderBackground);
    painter.setPen(QPen(Qt::black, 0.8 * m_unit));
    painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
    painter.drawLine(QPointF(0, y + m_headerHeight), QPointF(tableWidth, y + m_headerHeight));
    painter.setFont(m_bold);
    const QFontMetricsF bold(m_bold, m_device);
    const double baseline = y + kCellPadding * m_unit + bold.ascent();
    for (const Column &c : m_columns) {
        const QString text = c.mark ? QStringLiteral("借阅") : reportcolumns::header(c.id);
        // A header wider than its column is elided, never wrapped.
        const QString shown = bold.elidedText(text, Qt::ElideRight, std::max(1.0, c.width - 2 * m_pad));
        const double x = c.right ? c.x + c.width - m_pad - bold.horizontalAdvance(shown) : c.x + m_pad;
        painter.drawText(QPointF(x, baseline), shown);
    }
}

double PrintLayout::drawRow(QPainter &painter, int row, double y)
{
    const double h = rowHeight(row);
    const double tableWidth = m_columns.back().x + m_columns.back().width;
    const reportcolumns::Mark mark = markOf(row);
    if (mark != reportcolumns::Mark::None)
        painter.fillRect(QRectF(0, y, tableWidth, h),
                         mark == reportcolumns::Mark::BorrowedIn ? kBorrowedTint : kLentTint);
    painter.setPen(Qt::black);
    const QFontMetricsF &body = *m_metrics;
    const double baseline = y + kCellPadding * m_unit + m_ascent;
    // A row of one line was measured to fit: no cell of it wraps.
    const bool oneLine = m_lines[size_t(row)] == 1;
    for (const Column &c : m_columns) {
        const QString t = text(row, c, mark);
        if (t.isEmpty())
            continue;
        const double inner = c.width - 2 * m_pad;
        double advance = -1;
        // Measured only when right-aligned (x needs the width) or when the cheap bound fails on a
        // taller row; otherwise advance stays -1, at most inner, and the text is drawn on one
        // line.
        if (c.right || (!oneLine && t.size() * m_maxAdvance > inner))
            advance = body.horizontalAdvance(t);
        if (advance <= inner) {
            const double x = c.right ? c.x + c.width - m_pad - advance : c.x + m_pad;
            painter.drawText(QPointF(x, baseline), t);
            continue;
        }
        // A text too wide for one line is wrapped as measure() counted and drawn m_line apart.
        const Wrapped wrapped = wrap(t, c.width);
        for (size_t i = 0; i < wrapped.lines.size(); ++i) {
            const QString &line = wrapped.lines[i];
            const double x = c.right ? c.x + c.width - m_pad - body.horizontalAdvance(line) : c.x + m_pad;
            painter.drawText(QPointF(x, baseline + double(i) * m_line), line);
        }
    }
    painter.setPen(QPen(kRule, 0.4 * m_unit));
    painter.drawLine(QPointF(0, y + h), QPointF(tableWidth, y + h));
    return h;
}

void PrintLayout::drawFooter(QPainter &painter, int page)
{
    painter.setPen(Qt::black);
    painter.setFont(m_footer);
    const QFontMetricsF footer(m_footer, m_device);
    const QString text = QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(pageCount());
    // Centred, with its baseline a descent above the device's bottom edge.
    painter.drawText(QPointF((m_width - footer.horizontalAdvance(text)) / 2, m_height - footer.descent()), text);
}
