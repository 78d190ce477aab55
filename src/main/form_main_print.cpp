// The main window's print commands: the books the list shows, on paper and
// in a PDF file.
#include "form_main.h"

#include "catalogue/catalogue.h"
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/guard.h"
#include "export/printrun.h"
#include "transfer/progresswindow.h"

#include <QAction>
#include <QDir>
#include <QStatusBar>

#include <memory>

namespace {

// A progress window for each run over the list, shown for a large list.
printrun::ProgressMaker progressWindows(QWidget *parent, const QString &label)
{
    // Each call of the maker makes its own window. The shared pointer is held by the callback, so
    // the window lives as long as any copy of that callback.
    return [parent, label] {
        auto window = std::make_shared<ProgressWindow>(parent, label);
        // The callback passes on whatever the window's update returns for the done and total
        // counts.
        return PrintLayout::Progress([window](qint64 done, qint64 total) { return window->update(done, total); });
    };
}

} // namespace

void MainWindow::wirePrintCommands()
{
    guard::connect(action("mfprint"), &QAction::triggered, this, &MainWindow::printBooks);
    guard::connect(action("mfsavepdf"), &QAction::triggered, this, &MainWindow::saveAsPdf);
}

void MainWindow::printBooks()
{
    // The heading is built from the catalogue's path and the query of the list's last fill, and
    // the pages hold the rows the model holds.
    printrun::printBooks(this, *listview_main->model(), ReportHeading::of(m_catalogue->path(), m_listQuery),
                         m_printSettings, progressWindows(this, QStringLiteral("正在准备打印的页面……")));
}

void MainWindow::saveAsPdf()
{
    const printrun::Saved saved = printrun::savePdf(
        this, *listview_main->model(), ReportHeading::of(m_catalogue->path(), m_listQuery), m_printSettings,
        m_catalogue->path(), progressWindows(this, QStringLiteral("正在导出PDF文件……")));
    // An empty path means no file was chosen and nothing is reported. A negative book count means
    // the run was cancelled, and that is shown for 15 seconds.
    if (saved.path.isEmpty())
        return;
    if (saved.books < 0)
        statusBar()->showMessage(QStringLiteral("导出已取消，没有写出文件。"), 15000);
    else
        statusBar()->showMessage(QStringLiteral("已把 %1 本书（%2 页）导出到 %3")
                                     .arg(saved.books)
                                     .arg(saved.pages)
                                     .arg(QDir::toNativeSeparators(saved.path)),
                                 15000);
}
