#pragma once

#include "support/guitest.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The old program's data file (a Jet 4.0 database): the files the tests
// write, checked by mdbtools' own reader; their conversion into a new
// catalogue, compared value by value with what the writer was given; the
// files that are refused (tst_reading.cpp); the conversion at start, the
// import into a catalogue in use through the menu and on the command line
// (tst_moving.cpp).
class JetTest : public fixture::GuiTest
{
    Q_OBJECT

protected:
    // Writes the description as an old data file in the program folder.
    QString writeOld(const QJsonObject &description, const QString &name) const;
    // The rows of a table of a catalogue file, the columns' quote() joined
    // by "|", in the order of the first column.
    static QStringList stored(const QString &file, const QString &table, const QStringList &columns);
    // The rows of the description's table as stored() should give them.
    static QStringList expected(const QJsonObject &description, const QString &table, const QList<int> &columns);
    // Checks that the catalogue file holds the description's old catalogue,
    // as a conversion makes it: every value, the numbers, the counter, the
    // password and the open loans.
    static void checkConverted(const QString &file, const QJsonObject &description);
    // Every file under the folder with its bytes' checksum, for "nothing
    // changed".
    static QStringList folderState(const QString &folder);

private Q_SLOTS:
    // tst_reading.cpp
    void fixturesAreReadByAnotherReader_data();
    void fixturesAreReadByAnotherReader();
    void conversionKeepsEveryValue();
    void conversionOfManyBooks();
    void oldFileIsKeptUnderAFreeName();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void stoppedConversionLeavesNothing();

    // tst_moving.cpp
    void startConvertsOnYes();
    void startEndsOnNo_data();
    void startEndsOnNo();
    void startRefusesWhatItCannotRead();
    void menuImportAddsBooksWithNewNumbers();
    void commandLineImports();
    void commandLineRefuses_data();
    void commandLineRefuses();
};
