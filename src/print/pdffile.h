#pragma once

#include "printlayout.h"

#include <QString>

// A printed list saved as a PDF file: A4 pages with margins of 15 mm, the
// text set in the report's font (see reportfont.h) and embedded, so that it
// reads and copies out the same on any computer. The file is written whole
// or not at all (see wholefile.h), and refused where no save may write (see
// savetarget.h); a failure raises UserError naming the file.
namespace pdffile {

struct Written
{
    bool done = false; // false when the progress said stop: no file is left
    int pages = 0;
    qint64 books = 0;
};

// Writes the list into target; dataFile is the catalogue in use. The
// document's title is the heading's name, its creator the program.
Written write(const QString &target, PrintLayout &layout, const QString &title, const QString &dataFile,
              const PrintLayout::Progress &progress = {});

} // namespace pdffile
