/*
 * Runs the CSV commands from the main window. An export asks for a file name to save to and hands
 * it to the catalogue, which writes the books while a progress window gets done and total counts
 * through a callback. An import asks for a file, reads it into a BookImport and shows the import
 * window. Only when that window is accepted does the catalogue write the books the window ended
 * with. A message box then shows the import's summary.
 */
#include "csvtransfer.h"

#include "catalogue/catalogue.h"
#include "components/filedialog.h"
#include "components/messages.h"
#include "form_csvimport.h"
#include "progresswindow.h"
#include "store/programfolder.h"


namespace csvtransfer {

Exported exportBooks(QWidget *parent, const Catalogue &catalogue)
{
    filedialog::Options box;
    box.defaultSuffix = QStringLiteral("csv");
    box.filter = QStringLiteral("CSV文件 (*.csv)");
    box.proposedName = QStringLiteral("qmp2csv.csv");
    Exported out;
    out.path = filedialog::savePath(parent, box);
    if (out.path.isEmpty())
        return {};
    ProgressWindow progress(parent, QStringLiteral("正在导出书籍……"));
    try {
        out.books =
            catalogue.exportBooks(out.path, [&](qint64 done, qint64 total) { return progress.update(done, total); });
    } catch (...) {
        // Any exception, whatever its type, reaches the caller unchanged after
        // programfolder::enterQuietly has run, and out is then never returned.
        programfolder::enterQuietly();
        throw;
    }
    return out;
}

void importBooks(QWidget *parent, Catalogue &catalogue)
{
    filedialog::Options box;
    box.filter = QStringLiteral("CSV文件 (*.csv *.tsv *.txt);;所有文件 (*)");
    const QString path = filedialog::openPath(parent, box);
    if (path.isEmpty())
        return;

    auto read = std::make_unique<BookImport>(csvreader::readFile(path), path);
    CsvImportDialog window(std::move(read), catalogue, parent);
    if (window.showModal() != QDialog::Accepted)
        return;
    // A reference into the window, which still owns the books. The window has to outlive the write
    // below, so it is hidden rather than destroyed.
    const BookImport &books = window.books();
    window.hide();

    ProgressWindow progress(parent, QStringLiteral("正在导入书籍……"));
    const importwriter::Summary summary = catalogue.importBooks(
        books, window.withDuplicates(), [&](int done, int total) { return progress.update(done, total); });
    progress.close();
    msg::plain(parent, summary.text(path), QStringLiteral("从CSV文件导入书籍"));
}

} // namespace csvtransfer
