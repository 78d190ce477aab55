#pragma once

#include "jetbooks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Moving from the old program's data file: a new catalogue made from it,
// every book with its number, every category and name of the lists and the
// start-up password, and an open loan for each book lent out or borrowed in,
// dated with its loan date.
namespace jetconvert {

struct Summary
{
    qint64 books = 0;
    int categories = 0, publishers = 0, authors = 0, readers = 0;
    qint64 loans = 0;      // loans opened for books lent out or borrowed in
    bool password = false; // a start-up password came across
    QString keptAs;        // where the old file is kept now (a conversion in place)
    std::vector<jetbooks::Note> notes;
    QStringList unreadColumns;
    bool cancelled = false;

    // The summary in words, several lines; newFile names the new catalogue.
    QString text(const QString &newFile) const;
};

// Told how many books of how many are written; false stops the work.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes the old catalogue into a new catalogue at target, made by the
// program's own schema and filled in one transaction: book numbers kept,
// the counter of book numbers set past the largest number the old file ever
// gave. Throws UserError naming the file on failure; then, as when progress
// stops it (a summary marked cancelled), no file is left at target.
Summary write(jetbooks::OldCatalogue &old, const QString &target, const Progress &progress = {});

// The name beside path that the old file is kept under: data-old-jet.qmd
// for data.qmd, or data-old-jet-2.qmd and so on when that is taken.
QString keepingName(const QString &path);

// Converts the old data file at path in its place: the new catalogue is
// made beside it under a passing name, then the old file is renamed to its
// keeping name (never over another file) and the new one takes its name.
// The old file is never written. On any failure or a stop, path holds the
// old file as before and nothing else is left.
Summary convertInPlace(const QString &path, const Progress &progress = {});

} // namespace jetconvert
