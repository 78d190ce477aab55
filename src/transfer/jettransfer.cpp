/*
 * Imports the books of the old program's data file through the same window as a CSV import. The
 * chosen file is refused if it is the catalogue in use. Otherwise it is read under a wait cursor
 * into a BookImport and the names of its lists. If the window is accepted, the books are written
 * together with those list names. A summary marked as coming from an old file is then shown.
 */
#include "jettransfer.h"

#include "catalogue/catalogue.h"
#include "catalogue/jetbooks.h"
#include "components/filedialog.h"
#include "components/messages.h"
#include "form_csvimport.h"
#include "progresswindow.h"
#include "store/datafile.h"
#include "store/usererror.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace jettransfer {

void importBooks(QWidget *parent, Catalogue &catalogue)
{
    filedialog::Options box;
    box.filter = QStringLiteral("旧版数据文件 (*.qmd *.mdb);;所有文件 (*)");
    const QString path = filedialog::openPath(parent, box);
    if (path.isEmpty())
        return;
    // Compared as QFileInfo rather than as strings, so the open catalogue is recognised however
    // the chosen path is written.
    if (QFileInfo(path) == QFileInfo(catalogue.path()))
        throw UserError(QStringLiteral("文件%1就是正在使用的数据文件，不能导入到它自己。").arg(describeFile(path)));

    std::unique_ptr<BookImport> read;
    importwriter::ListNames lists;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, including when reading the old file
        // throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        jetbooks::OldCatalogue old(path);
        read = old.bookImport();
        lists = old.listNames();
    }
    CsvImportDialog window(std::move(read), catalogue, parent, CsvImportDialog::Source::OldDataFile);
    if (window.showModal() != QDialog::Accepted)
        return;
    const BookImport &books = window.books();
    window.hide();

    ProgressWindow progress(parent, QStringLiteral("正在导入书籍……"));
    importwriter::Summary summary = catalogue.importBooks(
        books, window.withDuplicates(), [&](int done, int total) { return progress.update(done, total); }, lists);
    // Set after the write so that the summary's text is worded for an old data file.
    summary.oldFile = true;
    progress.close();
    msg::plain(parent, summary.text(path), QStringLiteral("从旧版数据文件导入书籍"));
}

} // namespace jettransfer
