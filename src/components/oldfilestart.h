#pragma once

#include <QString>

#include <functional>

// The start on the old program's data file: a data.qmd that is a Jet 4.0
// database, which the program cannot open as its catalogue. The user is
// told so and offered to convert it into a new catalogue in its place (see
// jetconvert.h); without a yes nothing is touched and the program ends.
namespace oldfilestart {

enum class Outcome {
    NotOld,    // the file is no old data file: the start goes on as always
    Converted, // the file is now a new catalogue; the old one is kept beside it
    Declined,  // the user said no, or stopped the conversion: nothing changed, the program ends
};

// Looks at the data file's first page. An old data file is explained and
// the conversion offered (a question through msg, so that tests answer
// it); a Jet lock file beside it (.ldb, .laccdb) is mentioned as a sign that
// the old program may still have it open. On yes, takeLock is asked first
// (false ends the start, nothing changed), then the file is converted with
// a progress window whose "取消" leaves it as it was, and the summary is
// shown. A database of the same family the program cannot read (Jet 3,
// ACCDB), or a conversion that fails, throws UserError naming the file;
// the file is unchanged.
Outcome offer(const QString &dataFile, const std::function<bool()> &takeLock);

// The Jet lock file beside a data file, if there is one ("" for none).
QString jetLockBeside(const QString &dataFile);

} // namespace oldfilestart
