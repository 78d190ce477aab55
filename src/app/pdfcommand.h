#pragma once

#include "catalogue/csvcommand.h"

#include <QString>

class Catalogue;

// The printed list into a PDF file without a window, for the command line:
//
//   quillmere --export-pdf FILE [--category NAME] [--sort COLUMN]
//
// The books of the whole catalogue or of one category, in the order the
// list shows them at start or sorted by a column as a click on its header
// sorts (ascending unless told), in the printed list's usual columns on A4
// paper upright. Prints one line that sums up what it did and returns the
// program's exit status: 0 when done, 1 when refused or failed (the reason
// printed to the error output, naming the file). A start-up password is
// asked for on the terminal, as for --export-csv. Needs the application
// object of the windows (on the off-screen platform: no display), for the
// fonts.
namespace pdfcommand {

struct Options
{
    bool inCategory = false;
    QString category;
    int sortColumn = -1; // the book list's column; -1 for the order at start
    bool sortAscending = true;
};

int exportPdf(Catalogue &catalogue, const QString &pdfFile, const Options &options,
              const csvcommand::Terminal &terminal = csvcommand::Terminal());

} // namespace pdfcommand
