#pragma once

#include "reportcolumns.h"
#include "reportheading.h"

#include "catalogue/money.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The books a printed list shows, row by row, each row as the book list's
// 17 texts (see bookrow.h).
class ReportRows
{
public:
    virtual ~ReportRows() = default;
    virtual int count() const = 0;
    virtual QString cell(int row, int listColumn) const = 0;
};

// What the user chose for a printed list.
struct ReportSettings
{
    std::vector<reportcolumns::Column> columns = reportcolumns::defaults();
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The pages of a printed list: on the first page a title line (the
// catalogue's name, what the list shows, the date); on every page a table
// of the chosen columns under their header row, each book a row whose long
// texts wrap within their column (a text longer than a whole page ends in
// "…"); the rows of books borrowed in or lent out tinted and marked in
// words, so that a print in black and white keeps the mark (in 借阅状态, or
// in a narrow column "借阅" of its own when 借阅状态 is not printed); the
// footer "第 n 页，共 m 页"; and after the last row the line "共 N 本，价格合计
// S", S summed as 购买金额统计 sums (see money.h), with the books whose
// price is no number named by count.
//
// The rows are laid out once to find the page breaks and drawn a second
// time page by page: nothing of a page is kept once it is drawn, and the
// layout keeps one small number per book.
class PrintLayout
{
public:
    // Told done of total now and then; false to stop.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    PrintLayout(const ReportRows &rows, ReportSettings settings, ReportHeading heading);

    // Lays the rows out on the device's pages, then draws pages firstPage
    // to lastPage (counted from 1; 0 for the first and the last), each
    // after the device's newPage(). The device's page size, orientation
    // and margins are the caller's. False when the progress said stop:
    // the pages drawn so far are left to the caller to throw away.
    bool print(QPagedPaintDevice &device, const Progress &progress = {}, int firstPage = 0, int lastPage = 0);

    QPageLayout::Orientation orientation() const { return m_settings.orientation; }

    // After print(): the pages of the whole list and the books in it.
    int pageCount() const { return int(m_pageStarts.size()); }
    qint64 books() const { return m_tally.books(); }
    // The last line of the list.
    QString totalText() const;

private:
    struct Column
    {
        reportcolumns::Column id;
        bool mark = false; // the column "借阅" that carries the mark alone
        double x = 0;
        double width = 0;
        bool right = false;
    };
    struct Wrapped; // a text broken into the lines of its cell

    void setUp(QPagedPaintDevice &device);
    void placeColumns();
    QString text(int row, const Column &column, reportcolumns::Mark mark) const;
    reportcolumns::Mark markOf(int row) const;
    int linesOf(const QString &text, double width) const;
    Wrapped wrap(const QString &text, double width) const;
    bool measure(const Progress &progress);
    void paginate();
    void drawPage(QPainter &painter, int page);
    void drawTitle(QPainter &painter, double &y);
    void drawHeader(QPainter &painter, double y);
    double drawRow(QPainter &painter, int row, double y);
    void drawFooter(QPainter &painter, int page);
    double rowHeight(int row) const;

    const ReportRows &m_rows;
    ReportSettings m_settings;
    ReportHeading m_heading;
    bool m_withCounterpart = true; // 借阅状态 names the book friend

    // Set up for the device, in its units.
    QPagedPaintDevice *m_device = nullptr;
    double m_width = 0, m_height = 0;
    double m_unit = 1; // device units per point
    QFont m_body, m_bold, m_title, m_subtitle, m_footer;
    std::optional<QFontMetricsF> m_metrics; // of m_body on the device
    double m_line = 0, m_ascent = 0, m_maxAdvance = 0;
    double m_pad = 0, m_gap = 0;
    double m_titleHeight = 0, m_headerHeight = 0, m_footerHeight = 0, m_totalHeight = 0;
    int m_mostLines = 1;
    std::vector<Column> m_columns;

    // Measured.
    std::vector<quint16> m_lines; // lines of each row's tallest cell
    std::vector<int> m_pageStarts;
    bool m_totalAlone = false; // the last line stands on a page of its own
    money::Tally m_tally;
    qint64 m_notNumbers = 0;
};
