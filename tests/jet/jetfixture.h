#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Old data files for the tests, written by jetwriter.py from a description
// (see there): the six tables of the old program with chosen rows, whose
// values the tests then look for in the catalogue made from the file.
namespace jetfixture {

// A table of the description: its name, columns and rows.
QJsonObject table(const QString &name, const QJsonArray &columns, const QJsonArray &rows,
                  const QJsonArray &deleted = {});
// The old program's book table's columns: text columns whose values are
// kept compressed where they can be, and others that keep them as UCS-2
// (see the writer).
QJsonArray bookColumns();
// A list's columns: its number and its name ("pub" gives pub_id, pub_name).
QJsonArray listColumns(const QString &table);

// The old file with chosen books: Chinese and other text beyond the Basic
// Multilingual Plane, compressed and not; missing values beside empty
// texts; codes no window knows; dates before 1900 and after 2038, one with a
// time of day; a summary of more than 64 KB (a chain of long-value pages)
// and one of about a kilobyte (one long-value row), one kept in its row;
// two deleted books; books lent out, borrowed in, and an own copy that
// still names its last friend; the four lists; a start-up password; a
// database password; the book counter past the last number.
QJsonObject chosenBooks();
// The start-up password of chosenBooks().
QString chosenPassword();
// An old file of many made-up books, as many as the table spans far more
// data pages than one page's map of pages covers.
QJsonObject manyBooks(int count);

// Writes the description as an old data file at path; fails the test when
// the writer fails.
void write(const QJsonObject &description, const QString &path);

// The rows of a table of the description: its living rows (the deleted ones
// left out).
QJsonArray rows(const QJsonObject &description, const QString &table);
// A value of the description as SQLite's quote() gives the value the
// catalogue should hold: NULL, 12, 'text' (a date as its day).
QString quoted(const QJsonValue &value);

// What "mdb-export -0 NULL" writes for the table (dates as -D and -T
// '%Y-%m-%d'), from the description, as that reader shows values: an empty
// text as missing (it cannot tell them apart), a character beyond the Basic
// Multilingual Plane as "??" (its conversion takes UCS-2 only), a day before
// 1899-12-31 as "1900-01-00".
QString exportedByReader(const QJsonObject &description, const QString &table);
// What mdb-export writes for the table of the file.
QString exportOf(const QString &file, const QString &table);

} // namespace jetfixture
