/*
 * Writes the book list to a PDF file for the command line. exportPdf wraps write and turns any
 * exception that escapes it into one line on the error output and the exit status 1. write asks
 * for the start-up password, refuses a category the catalogue lacks, and fills a BookListModel
 * with the queried books. It sorts the model when a column is given, lays the rows out through
 * PrintLayout, writes the pages with pdffile::write, and then reports the counts of books and
 * pages.
 */
#include "pdfcommand.h"

#include "catalogue/bookquery.h"
#include "catalogue/catalogue.h"
#include "components/booklistmodel.h"
#include "components/booklistrows.h"
#include "print/pdffile.h"
#include "store/datafile.h"
#include "store/usererror.h"

#include <QFileInfo>

namespace pdfcommand {
namespace {

using csvcommand::say;

int write(Catalogue &catalogue, const QString &pdfFile, const Options &options, const csvcommand::Terminal &terminal)
{
    if (!csvcommand::passwordAccepted(catalogue, terminal, QStringLiteral("导出PDF文件")))
        return 1;
    // An unknown category name is refused before anything is filled or written, so no PDF file is
    // made for it.
    if (options.inCategory && !catalogue.categoryNames().contains(options.category)) {
        say(terminal.err, QStringLiteral("quillmere: 数据文件%1中没有名为“%2”的类别，没有导出。")
                              .arg(describeFile(catalogue.path()), options.category));
        return 1;
    }
    const BookQuery query = options.inCategory ? BookQuery::inCategory(options.category) : BookQuery::all();
    BookListModel model;
    {
        BookListModel::Fill fill(model);
        fill.addBooks(catalogue, query);
    }
    // A sortColumn of -1 keeps the order the query gave, which is the list's order at start.
    if (options.sortColumn >= 0)
        model.sortRows(options.sortColumn, options.sortAscending);

    const BookListRows rows(model);
    const ReportHeading heading = ReportHeading::of(catalogue.path(), query);
    PrintLayout layout(rows, ReportSettings(), heading);
    const QString path = QFileInfo(pdfFile).absoluteFilePath();
    const pdffile::Written written = pdffile::write(path, layout, heading.name, catalogue.path());
    // Written to a stream (the command's own output, a pipe), the summary
    // keeps out of the file: it goes to the error output.
    say(QFileInfo(path).isFile() ? terminal.out : terminal.err, QStringLiteral("已把 %1 本书（%2 页）导出到文件%3。")
                                                                    .arg(written.books)
                                                                    .arg(written.pages)
                                                                    .arg(describeFile(path)));
    return 0;
}

} // namespace

int exportPdf(Catalogue &catalogue, const QString &pdfFile, const Options &options,
              const csvcommand::Terminal &terminal)
{
    // std::bad_alloc is caught before std::exception, which it derives from; in the other order
    // its own message would never be printed.
    try {
        return write(catalogue, pdfFile, options, terminal);
    } catch (const UserError &e) {
        say(terminal.err, QStringLiteral("quillmere: ") + e.message());
    } catch (const std::bad_alloc &) {
        say(terminal.err, QStringLiteral("quillmere: 内存不足，操作没有完成。"));
    } catch (const std::exception &e) {
        say(terminal.err, QStringLiteral("quillmere: ") + QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

} // namespace pdfcommand
