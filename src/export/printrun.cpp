#include "printrun.h"

#include "components/apptitle.h"
#include "components/booklistrows.h"
#include "components/filedialog.h"
#include "components/guard.h"
#include "form_print.h"
#include "print/pdffile.h"
#include "store/programfolder.h"

#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace printrun {

void printBooks(QWidget *parent, const BookListModel &model, const ReportHeading &heading, ReportSettings &settings,
                const ProgressMaker &progress)
{
    PrintSetupDialog dialog(PrintSetupDialog::Purpose::Print, settings, model.rowCount(), parent);
    if (dialog.showModal() != QDialog::Accepted)
        return;
    settings = dialog.settings();
    dialog.hide();

    const BookListRows rows(model);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(heading.name);
    printer.setCreator(app::title());
    printer.setPageOrientation(settings.orientation);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    // The printer's own engine: the preview swaps in an engine of its own
    // while it draws its pages, and gives the printer back for printing.
    QPaintEngine *const printing = printer.paintEngine();

    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("preview_print"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // Large enough to read a page.
    if (parent)
        preview.resize(std::max(800, parent->width() * 4 / 5), std::max(600, parent->height() * 9 / 10));
    // Drawn for the preview, again when the user turns the paper, and once
    // more onto the printer.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        guard::run(&preview, [&] {
            PrintLayout layout(rows, settings, heading);
            const PrintLayout::Progress told = progress ? progress() : PrintLayout::Progress();
            const bool range = target->printRange() == QPrinter::PageRange;
            if (layout.print(*target, told, range ? target->fromPage() : 0, range ? target->toPage() : 0))
                return;
            // Cancelled. A print job is aborted, so that nothing comes out
            // of the printer; the preview's own pages are no job (aborting
            // its engine frees the pages the preview still holds), the
            // preview is closed.
            if (target->paintEngine() == printing)
                target->abort();
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        });
    });
    preview.exec();
}

Saved savePdf(QWidget *parent, const BookListModel &model, const ReportHeading &heading, ReportSettings &settings,
              const QString &dataFile, const ProgressMaker &progress)
{
    PrintSetupDialog dialog(PrintSetupDialog::Purpose::Pdf, settings, model.rowCount(), parent);
    if (dialog.showModal() != QDialog::Accepted)
        return {};
    settings = dialog.settings();
    dialog.hide();

    filedialog::Options box;
    box.defaultSuffix = QStringLiteral("pdf");
    box.filter = QStringLiteral("PDF文件 (*.pdf)");
    box.proposedName = heading.name + QStringLiteral(".pdf");
    Saved out;
    out.path = filedialog::savePath(parent, box);
    if (out.path.isEmpty())
        return {};
    const BookListRows rows(model);
    PrintLayout layout(rows, settings, heading);
    const PrintLayout::Progress told = progress ? progress() : PrintLayout::Progress();
    try {
        const pdffile::Written written = pdffile::write(out.path, layout, heading.name, dataFile, told);
        if (written.done) {
            out.books = written.books;
            out.pages = written.pages;
        }
    } catch (...) {
        programfolder::enterQuietly();
        throw;
    }
    return out;
}

} // namespace printrun
