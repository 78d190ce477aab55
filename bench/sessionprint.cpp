// The session's print step: every book of the list into a PDF file through
// "导出为PDF文件", and its floor: the same rows' texts drawn one by one with
// QPainter::drawText into a QPdfWriter, in the same process after the
// session. Then the same again in two fresh processes, for their peak
// memory: the program itself (quillmere --export-pdf) and the floor (this
// benchmark started with --pdf-floor), each filling the list of every book
// and writing it, neither of them with a window.
#include "session.h"

#include "childrun.h"
#include "driver.h"
#include "probe.h"
#include "steps.h"

#include "catalogue/bookquery.h"
#include "catalogue/catalogue.h"
#include "components/application.h"
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/filedialog.h"
#include "main/form_main.h"
#include "print/reportcolumns.h"
#include "print/reportfont.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QStatusBar>

namespace session {
namespace {

using driver::require;

// A whole PDF file: its header at the start, its end-of-file mark at the end.
bool wholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16 || !file.read(5).startsWith("%PDF-"))
        return false;
    file.seek(file.size() - 8);
    return file.readAll().contains("%%EOF");
}

// The floor: each cell's text of the usual columns drawn at its place, a
// new page when one is full, on the program's paper in the program's font;
// nothing measured.
void drawRows(const BookListModel &model, const QString &path)
{
    std::vector<int> columns;
    for (const reportcolumns::Column column : reportcolumns::defaults())
        columns.push_back(reportcolumns::listColumn(column));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter(&writer);
    const QFont font = reportfont::font(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &writer);
    const double line = metrics.lineSpacing() * 1.3;
    const double slot = writer.width() / double(columns.size());
    double y = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (y + line > writer.height()) {
            writer.newPage();
            y = 0;
        }
        for (size_t i = 0; i < columns.size(); ++i)
            painter.drawText(QPointF(double(i) * slot, y + metrics.ascent()), model.cell(r, columns[i]));
        y += line;
    }
}

// The program and the floor in processes of their own: their times and
// peak memories.
void inChildren(Context &c)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quillmere"));
    const QString out = QDir(c.options.folder).filePath(QStringLiteral("cli.pdf"));
    c.startStep();
    const childrun::Outcome written = childrun::run(
        program, {QStringLiteral("--data"), c.dataFile, QStringLiteral("--export-pdf"), out}, c.options.folder);
    c.record("pdf.cli", written.ms);
    require(written.exitCode == 0 && written.out.startsWith(QStringLiteral("已把")) && wholePdf(out),
            "pdf.cli: the PDF file was not written: " + (written.out + written.err).trimmed().toStdString());
    QFile::remove(out);
    const childrun::Outcome floor =
        childrun::run(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPdfFloorOption), c.dataFile, out},
                      c.options.folder);
    require(floor.exitCode == 0 && wholePdf(out), "pdf.cli: the floor failed: " + floor.err.trimmed().toStdString());
    QFile::remove(out);
    c.setFloor("pdf.cli", floor.ms);
    c.run.memory.push_back({std::string(steps::kPdfMemory), double(c.options.books), written.peakMb, floor.peakMb});
}

} // namespace

int pdfFloorProcess(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        app::setup(application);
        Catalogue catalogue(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
        BookListModel model;
        {
            BookListModel::Fill fill(model);
            fill.addBooks(catalogue, BookQuery::all());
        }
        drawRows(model, QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmere_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

void printSteps(Context &c)
{
    const QString path = QDir(c.options.folder).filePath(QStringLiteral("books.pdf"));
    const int rows = c.listRows();
    filedialog::setNextFileName(path);
    QElapsedTimer timer;
    driver::withModal([&] { driver::command("mfsavepdf")->trigger(); },
                      [&](QDialog *dialog) {
                          probe::settle(dialog);
                          c.startStep();
                          timer.start();
                          driver::clickButton(dialog, "button_ok");
                      });
    probe::settle(c.listViewport());
    c.record("pdf", probe::elapsedMs(timer));
    c.expectShown("pdf");
    const QString told = form_main->statusBar()->currentMessage();
    require(told.startsWith(QStringLiteral("已把 %1 本书（").arg(rows)) && wholePdf(path),
            "PDF export: not every book written (" + told.toStdString() + ")");
    c.note("pdf.rows", QString::number(rows));
    c.note("pdf.pages", told.section(QStringLiteral("（"), 1).section(QStringLiteral(" 页"), 0, 0));
    c.note("pdf.bytes", QString::number(QFile(path).size()));
    QFile::remove(path);
    inChildren(c);
}

void printFloor(Context &c)
{
    if (c.run.note("pdf.rows").empty())
        return;
    const BookListModel &model = *form_main->listview_main->model();
    require(QString::number(model.rowCount()) == QString::fromStdString(c.run.note("pdf.rows")),
            "PDF floor: the list changed since the step");
    const QString path = QDir(c.options.folder).filePath(QStringLiteral("floor.pdf"));
    const double ms = probe::timeMs([&] { drawRows(model, path); });
    c.setFloor("pdf", ms);
    QFile::remove(path);
}

} // namespace session
