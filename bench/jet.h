#pragma once

#include <QString>

// The conversion of the old program's data file (a Jet 4.0 database) at
// start, on a file of the benchmark's made-up books, written by the tests'
// writer of such files: jetconvert::convertInPlace, as the start runs it
// after the user's yes. Its floor, in the same process: libmdb reading the
// six tables its own way (every value bound as text) and SQLite taking the
// rows into a new file of the same tables in one transaction, through
// prepared statements. The target: the conversion within 3 times its floor.
namespace jetbench {

// Makes the file, then takes both in runs rounds, alternately, each on a
// fresh copy. Prints the table; false when a measurement fails (a
// conversion that did not give every book).
bool measure(int books, int runs, const QString &dir, bool header);

} // namespace jetbench
