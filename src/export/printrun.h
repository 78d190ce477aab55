#pragma once

#include "print/printlayout.h"

#include <QString>

#include <functional>

class BookListModel;
class QWidget;

// The two commands that print the book list, from the dialog to the end.
// Both take the books the list shows, in its order, with the columns and
// the orientation chosen in the dialog (form_print), which settings holds
// from one use to the next.
namespace printrun {

// Makes the progress of one run over the list (a progress window with
// "取消" for a large list), which ends when the function it returns goes.
using ProgressMaker = std::function<PrintLayout::Progress()>;

// "打印": the dialog, then the pages in Qt's print preview (object name
// preview_print), from which the user prints. "取消" in the progress
// window closes the preview, or ends the printing (nothing is printed).
void printBooks(QWidget *parent, const BookListModel &model, const ReportHeading &heading, ReportSettings &settings,
                const ProgressMaker &progress);

struct Saved
{
    QString path;      // the file written; "" when the user chose none
    qint64 books = -1; // how many books it holds; -1 when none was written (cancelled)
    int pages = 0;
};

// "导出为PDF文件": the dialog, the save box, then the file written whole;
// "取消" in the progress window leaves no file. dataFile is the catalogue
// in use, which no save may write over.
Saved savePdf(QWidget *parent, const BookListModel &model, const ReportHeading &heading, ReportSettings &settings,
              const QString &dataFile, const ProgressMaker &progress);

} // namespace printrun
