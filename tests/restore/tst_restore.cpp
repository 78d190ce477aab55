// The main window's restore command, and the restore program that puts a
// backup in place of data.qmd.
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/filedialog.h"
#include "components/messages.h"
#include "main/form_main.h"
#include "restore/cataloguecheck.h"
#include "restore/datafilereplace.h"
#include "restore/form_restore.h"
#include "store/programfolder.h"
#include "store/usererror.h"
#include "support/filehelpers.h"
#include "support/guitest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace filehelpers;

namespace {

// findChild searches all descendants, not only direct children, so a name may sit deep in the
// window's layout; the result is null when no descendant of type T carries that object name.
template <class T> T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Each slot works in the GuiTest fixture's folder, which holds data.qmd and whose path ends in a
// separator, so file names are appended to it directly. The msg and filedialog helpers answer from
// queues, so an answer has to be queued before the click or trigger that asks for it.
class RestoreTest : public fixture::GuiTest
{
    Q_OBJECT

private:
    // canonicalPath resolves links, so this can be compared with the folder a started program
    // writes into its note and with QDir::current, even when the temporary folder lies under a
    // linked path.
    QString programFolder() const { return QDir(folder->path()).canonicalPath(); }
    // Used after a failed start to check that the test process is left working in the program
    // folder.
    bool inProgramFolder() const { return QDir::current().canonicalPath() == programFolder(); }

private Q_SLOTS:
    // The restore program told a wrong option on the terminal, also with no
    // display to open its window on (it ended in Qt's abort before).
    void wrongOptionToldWithoutDisplay()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these three variables the Qt platform plugin has no display to connect to, so
        // the option has to be refused before any window is created.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        // The restore program is looked for beside the built main program, under the name
        // qmrestore.
        process.start(QFileInfo(fixture::programFile()).dir().filePath(QStringLiteral("qmrestore")),
                      {QStringLiteral("--no-such-option")});
        // The wait is bounded at 30000 ms. An abort would still finish, but as a crash, which the
        // exit status check catches.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Exit code 2 marks a refused option, and standard error has to quote the option as it was
        // given.
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("--no-such-option")));
    }

    // --- Restore command ----------------------------------------------------

    void restoreCommandAnsweredNo()
    {
        // An executable qmrestore is written into the program folder. The tests read the
        // started.txt it leaves to learn whether it ran, with how many arguments, and in which
        // folder.
        writeProgram(folder->path() + QStringLiteral("qmrestore"));
        start();
        const QByteArray data = bytes(folder->dataFile());
        // No answer is queued, so the scripted question answers no.
        trigger("mfdaoru");
        const QList<msg::Shown> shown = msg::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(int(shown[0].kind), int(msg::Kind::Question));
        QCOMPARE(shown[0].text, QStringLiteral("此操作将完全丢失当前数据并关闭当前主程序打开数据还原程序,您确定么？"));
        QVERIFY(form_main->isVisible());
        // Waits 200 ms so a program started by mistake would have had time to write its note
        // before its absence is checked.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(folder->path() + QStringLiteral("started.txt")));
        QCOMPARE(bytes(folder->dataFile()), data);
    }

    void restoreCommandStartsTheRestoreProgram()
    {
        writeProgram(folder->path() + QStringLiteral("qmrestore"));
        start();
        QTemporaryDir elsewhere;
        // Moving the working folder elsewhere shows that the restore program is started in the
        // program folder, not in whatever folder the caller happens to be in.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        msg::setNextAnswer(true);
        trigger("mfdaoru");
        QCOMPARE(msg::takeShown().size(), 1);
        // Once the restore program is started, the main window is no longer shown.
        QVERIFY(!form_main->isVisible());
        // Started without arguments, in the program folder.
        const QString started = folder->path() + QStringLiteral("started.txt");
        // QTRY_VERIFY polls until its timeout, because the started program writes its note on its
        // own schedule.
        QTRY_VERIFY(QFileInfo::exists(started));
        // "0|" followed by the canonical program folder: no arguments, started in the program
        // folder.
        QCOMPARE(QString::fromUtf8(bytes(started)), QStringLiteral("0|") + programFolder());
    }

    // A catalogue that is not the one beside the program (an installed
    // program's user's own, or one named with --data) is handed to the
    // restore program, which replaces that one and names it.
    void restoreCommandHandsOverACatalogueNotBesideTheProgram()
    {
        writeProgram(folder->path() + QStringLiteral("qmrestore"));
        QTemporaryDir other;
        // The second argument of makeCatalogue is the number of books; it returns the path it was
        // given. inspect later counts exactly that many.
        const QString inUse = makeCatalogue(other.filePath(QStringLiteral("藏书.qmd")), 1);
        // The program is pointed at a catalogue outside the program folder, as --data would do.
        programfolder::useDataFile(inUse);
        start();
        msg::setNextAnswer(true);
        trigger("mfdaoru");
        QCOMPARE(msg::takeShown().size(), 1);
        // Started with --data and the file, in the catalogue's folder.
        const QString started = other.filePath(QStringLiteral("started.txt"));
        QTRY_VERIFY(QFileInfo::exists(started));
        // "2|" stands for the two arguments, --data and the file; the working folder is the
        // catalogue's own folder.
        QCOMPARE(QString::fromUtf8(bytes(started)), QStringLiteral("2|") + QDir(other.path()).canonicalPath());
    }

    void restoreReplacesTheCatalogueInUse()
    {
        // The catalogue beside the program gets one book, so it differs from the one in use and a
        // replacement of the wrong file would show.
        seedBooks(folder->dataFile(), 1);
        const QByteArray besideProgram = bytes(folder->dataFile());
        // After the restore the program started again is quillmere, written into the program
        // folder; its note lands in the folder it is started in.
        writeProgram(folder->path() + QStringLiteral("quillmere"));
        QTemporaryDir other;
        const QString inUse = makeCatalogue(other.filePath(QStringLiteral("藏书.qmd")), 3);
        const QByteArray before = bytes(inUse);
        programfolder::useDataFile(inUse);
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);

        RestoreWindow window(programfolder::dataFile());
        window.show();
        // The safety label quotes the file name and names its folder with native separators.
        const QString safetyText = child<QLabel>(&window, "label_safety")->text();
        QVERIFY2(safetyText.contains(QStringLiteral("“藏书.qmd”")) &&
                     safetyText.contains(QDir::toNativeSeparators(other.path())),
                 qPrintable(safetyText));
        QCOMPARE(child<QLabel>(&window, "label_current")->text(), QStringLiteral("当前数据（藏书.qmd）"));
        // Counts the books of the catalogue in use, which has 3.
        QCOMPARE(child<QLabel>(&window, "label_currentcount")->text(), QStringLiteral("3 本"));

        // The next file dialog returns backup; the answer has to be queued before button_open is
        // clicked.
        filedialog::setNextFileName(backup);
        QTest::mouseClick(child<QPushButton>(&window, "button_open"), Qt::LeftButton);
        // Two queued yes answers: the first confirms the restore, the second accepts starting the
        // program again after the result is shown.
        msg::setNextAnswer(true);
        msg::setNextAnswer(true);
        QTest::mouseClick(child<QPushButton>(&window, "button_restore"), Qt::LeftButton);
        const QList<msg::Shown> shown = msg::takeShown();
        QCOMPARE(shown.size(), 2);
        // The question names the catalogue to be replaced by its full native path.
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(inUse)), qPrintable(shown[0].text));

        QCOMPARE(bytes(inUse), bytes(backup));
        // The safety copy's name starts with the catalogue's base name and -before-restore-, and
        // exactly one such copy is made.
        const QStringList kept = filesIn(other.path()).filter(QStringLiteral("藏书-before-restore-"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(bytes(other.filePath(kept[0])), before);
        QVERIFY2(shown[1].text.contains(kept[0]) && shown[1].text.contains(QDir::toNativeSeparators(other.path())),
                 qPrintable(shown[1].text));
        // The data.qmd beside the program keeps its bytes; only the catalogue in use was replaced.
        QCOMPARE(bytes(folder->dataFile()), besideProgram);
        // The program is started again on the same catalogue: the one from
        // beside the restore program, handed the file, in its folder.
        const QString started = other.filePath(QStringLiteral("started.txt"));
        QTRY_VERIFY(QFileInfo::exists(started));
        QCOMPARE(QString::fromUtf8(bytes(started)), QStringLiteral("2|") + QDir(other.path()).canonicalPath());
    }

    // Two ways a start can fail: no qmrestore at all, or a file that is present but not
    // executable.
    void restoreProgramThatCannotStart_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << false;
        QTest::newRow("not executable") << true;
    }
    void restoreProgramThatCannotStart()
    {
        QFETCH(bool, present);
        if (present)
            writeFile(folder->path() + QStringLiteral("qmrestore"), "#!/bin/sh\n");
        start();
        msg::setNextAnswer(true);
        trigger("mfdaoru");
        QList<msg::Shown> shown = msg::takeShown();
        // The question and then the error, in that order.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(int(shown[1].kind), int(msg::Kind::Error));
        QVERIFY2(shown[1].text.contains(QStringLiteral("“qmrestore”")), qPrintable(shown[1].text));
        // After the failure the main window stays shown and the working folder is back in the
        // program folder.
        QVERIFY(form_main->isVisible());
        QVERIFY(inProgramFolder());
    }

    // --- The restore program ------------------------------------------------

    // The help document names the restore program's window as it does the
    // main window's (tests/main).
    void helpDocumentNamesTheRestoreWindow()
    {
        // QFINDTESTDATA resolves the path relative to the test source. The help page must contain
        // the window's title word for word.
        const QString html = QString::fromUtf8(bytes(QFINDTESTDATA("../../resources/qmp.html")));
        RestoreWindow window(programfolder::dataFile());
        QCOMPARE(window.objectName(), QStringLiteral("form_restore"));
        QVERIFY2(html.contains(window.windowTitle()), qPrintable(window.windowTitle()));
    }

    // kind chooses how the file is made. books is -1 for files that are not catalogues and is only
    // compared when catalogue is true.
    void inspectTellsCataloguesFromOtherFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<int>("books");
        QTest::newRow("new catalogue") << "new" << true << 0;
        QTest::newRow("catalogue with books") << "books" << true << 3;
        QTest::newRow("missing file") << "missing" << false << -1;
        QTest::newRow("empty file") << "empty" << false << -1;
        QTest::newRow("text file") << "text" << false << -1;
        QTest::newRow("truncated catalogue") << "truncated" << false << -1;
        QTest::newRow("damaged inside") << "damaged" << false << -1;
        QTest::newRow("other SQLite file") << "other" << false << -1;
        QTest::newRow("table without a column") << "column" << false << -1;
    }
    void inspectTellsCataloguesFromOtherFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, catalogue);
        QFETCH(int, books);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.qmd"));
        if (kind == QLatin1String("new"))
            makeCatalogue(path, 0);
        else if (kind == QLatin1String("books"))
            makeCatalogue(path, 3);
        else if (kind == QLatin1String("empty"))
            writeFile(path, QByteArray());
        else if (kind == QLatin1String("text"))
            writeFile(path, QByteArray("这不是数据文件\n").repeated(500));
        else if (kind == QLatin1String("truncated") || kind == QLatin1String("damaged")) {
            // 300 books, so the file spans many pages and its middle lies well past the header
            // that a first check reads.
            makeCatalogue(path, 300, 400);
            QFile file(path);
            const qint64 size = file.size();
            if (kind == QLatin1String("truncated")) {
                // Truncated: only the first half of the file is kept.
                QVERIFY(file.resize(size / 2));
            } else {
                QVERIFY(file.open(QIODevice::ReadWrite));
                // Damaged: 2000 bytes of 0x7f are written from 100 bytes past the middle, so the
                // size and the header stay as they were.
                file.seek(size / 2 + 100);
                file.write(QByteArray(2000, '\x7f'));
            }
        } else if (kind == QLatin1String("other")) {
            writeFile(path, QByteArray());
            // The path is freed again so that sqlite3_open creates a new database there.
            QFile::remove(path);
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            // A valid SQLite file whose only table is book with two columns: it opens, but it is
            // not a catalogue.
            sqlite3_exec(db, "create table book (book_id integer primary key, book_name text)", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
        } else if (kind == QLatin1String("column")) {
            makeCatalogue(path, 1);
            // Drops reg_passwd from reg; the problem text must then name that column.
            fixture::exec(path, QStringLiteral("alter table reg drop column reg_passwd"));
        }
        // inspect reports through CatalogueFacts instead of throwing, for every kind, including a
        // missing file.
        const restore::CatalogueFacts facts = restore::inspect(path);
        QCOMPARE(facts.catalogue, catalogue);
        // problem is empty exactly when the file is a catalogue.
        QCOMPARE(facts.problem.isEmpty(), catalogue);
        QCOMPARE(facts.exists, kind != QLatin1String("missing"));
        if (catalogue) {
            QCOMPARE(facts.books, qint64(books));
            // modified must equal the file's own last-modified time, not the time of the check.
            QCOMPARE(facts.modified, QFileInfo(path).lastModified());
        }
        if (kind == QLatin1String("column"))
            QVERIFY2(facts.problem.contains(QStringLiteral("reg_passwd")), qPrintable(facts.problem));
    }

    void restoreReplacesTheDataFileAndKeepsASafetyCopy_data()
    {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("not started again") << false;
        QTest::newRow("started again") << true;
    }
    void restoreReplacesTheDataFileAndKeepsASafetyCopy()
    {
        QFETCH(bool, startAgain);
        seedBooks(folder->dataFile(), 1);
        writeProgram(folder->path() + QStringLiteral("quillmere"));
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        const QByteArray before = bytes(folder->dataFile());
        // The mode of the old data file is recorded, because both the safety copy and the new
        // data.qmd must keep it.
        const QFileDevice::Permissions permissions = QFile::permissions(folder->dataFile());
        const QByteArray restored = bytes(backup);

        RestoreWindow window(programfolder::dataFile());
        window.show();
        // chopped(1) drops the trailing separator, so the label shows the folder as the user knows
        // it.
        QVERIFY(child<QLabel>(&window, "label_safety")
                    ->text()
                    .contains(QDir::toNativeSeparators(folder->path().chopped(1))));
        QCOMPARE(child<QLabel>(&window, "label_currentcount")->text(), QStringLiteral("1 本"));
        // Restore stays disabled until a usable backup has been chosen.
        QVERIFY(!child<QPushButton>(&window, "button_restore")->isEnabled());

        filedialog::setNextFileName(backup);
        QTest::mouseClick(child<QPushButton>(&window, "button_open"), Qt::LeftButton);
        // takeAsked returns the options of each file dialog opened since the last take: one dialog
        // here, filtered to .qmd.
        const QList<filedialog::Options> asked = filedialog::takeAsked();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].filter, QStringLiteral("Quillmere数据文件 (*.qmd)"));
        QCOMPARE(child<QLineEdit>(&window, "edit_file")->text(), QDir::toNativeSeparators(backup));
        QCOMPARE(child<QLabel>(&window, "label_backupcount")->text(), QStringLiteral("2 本"));
        // The backup's date label carries the time down to the second, matching the file's
        // last-modified time.
        QVERIFY(child<QLabel>(&window, "label_backupdate")
                    ->text()
                    .contains(QFileInfo(backup).lastModified().toString(QStringLiteral("HH:mm:ss"))));
        QVERIFY(child<QPushButton>(&window, "button_restore")->isEnabled());

        msg::setNextAnswer(true);
        // The second answer decides whether the program is started again.
        msg::setNextAnswer(startAgain);
        QTest::mouseClick(child<QPushButton>(&window, "button_restore"), Qt::LeftButton);
        const QList<msg::Shown> shown = msg::takeShown();
        QCOMPARE(shown.size(), 2);
        // Asked with both files' dates and numbers of books side by side.
        QCOMPARE(int(shown[0].kind), int(msg::Kind::Question));
        // The question shows both counts: 2 for the backup and 1 for the data in use.
        QVERIFY2(shown[0].text.contains(QStringLiteral("书籍 2 本")) &&
                     shown[0].text.contains(QStringLiteral("书籍 1 本")),
                 qPrintable(shown[0].text));

        // data.qmd is the backup now; the old one is kept under the name the
        // window and the message give.
        QCOMPARE(bytes(folder->dataFile()), restored);
        QStringList kept = filesIn(folder->path()).filter(QStringLiteral("before-restore"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(bytes(folder->path() + kept[0]), before);
        // The safety copy and the new data file both keep the old file's permissions.
        QCOMPARE(QFile::permissions(folder->path() + kept[0]), permissions);
        QCOMPARE(QFile::permissions(folder->dataFile()), permissions);
        QVERIFY(child<QLabel>(&window, "label_safety")->text().contains(kept[0]));
        QVERIFY(shown[1].text.contains(kept[0]));
        // filesIn is compared with a sorted list, so it is expected to give names in sorted order.
        QStringList expected{QStringLiteral("data.qmd"), kept[0], QStringLiteral("quillmere")};
        expected.sort();
        // The program started again may already be writing its own note.
        QStringList present = filesIn(folder->path());
        // Both names the started program may write are dropped, because it can be in the middle of
        // writing when the folder is listed.
        present.removeAll(QStringLiteral("started.tmp"));
        present.removeAll(QStringLiteral("started.txt"));
        QCOMPARE(present, expected);
        // After the restore the window counts the restored books and disables restore again.
        QCOMPARE(child<QLabel>(&window, "label_currentcount")->text(), QStringLiteral("2 本"));
        QVERIFY(!child<QPushButton>(&window, "button_restore")->isEnabled());

        // Offered to start the program again: in its folder, no arguments.
        const QString started = folder->path() + QStringLiteral("started.txt");
        if (startAgain) {
            QTRY_VERIFY(QFileInfo::exists(started));
            QCOMPARE(QString::fromUtf8(bytes(started)), QStringLiteral("0|") + programFolder());
            // Starting the program again closes the restore window; without the restart the window
            // stays open.
            QVERIFY(!window.isVisible());
        } else {
            QVERIFY(window.isVisible());
            QTest::qWait(200);
            QVERIFY(!QFileInfo::exists(started));
        }

        // The restored file serves the program: its books are listed.
        start();
        QCOMPARE(form_main->listview_main->model()->rowCount(), 2);
    }

    // Four refused choices: plain text, a truncated catalogue, a path that does not exist, and the
    // data file itself.
    void refusedFilesLeaveTheDataFileUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a catalogue") << "text";
        QTest::newRow("truncated catalogue") << "truncated";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("the data file itself") << "itself";
    }
    void refusedFilesLeaveTheDataFileUntouched()
    {
        QFETCH(QString, kind);
        seedBooks(folder->dataFile(), 1);
        QTemporaryDir elsewhere;
        QString backup = elsewhere.filePath(QStringLiteral("backup.qmd"));
        if (kind == QLatin1String("text")) {
            writeFile(backup, "just some text");
        } else if (kind == QLatin1String("truncated")) {
            makeCatalogue(backup, 300, 400);
            // QFile::resize works by name here; half of the file is kept.
            QVERIFY(QFile::resize(backup, QFileInfo(backup).size() / 2));
        } else if (kind == QLatin1String("itself")) {
            // The data file is chosen as its own backup.
            backup = folder->dataFile();
        }
        const QByteArray before = bytes(folder->dataFile());
        // The listing is taken so it can be checked afterwards that no safety copy or temporary
        // file was left behind.
        const QStringList files = filesIn(folder->path());

        // Through the window: a clear message, nothing to restore.
        RestoreWindow window(programfolder::dataFile());
        window.show();
        filedialog::setNextFileName(backup);
        QTest::mouseClick(child<QPushButton>(&window, "button_open"), Qt::LeftButton);
        const QList<msg::Shown> shown = msg::takeShown();
        QCOMPARE(shown.size(), 1);
        // The refusal is a plain message quoting the file name. The file box is cleared and
        // restore stays disabled.
        QCOMPARE(int(shown[0].kind), int(msg::Kind::Plain));
        QVERIFY2(shown[0].text.contains(QStringLiteral("“%1”").arg(QFileInfo(backup).fileName())),
                 qPrintable(shown[0].text));
        QVERIFY(!child<QPushButton>(&window, "button_restore")->isEnabled());
        QVERIFY(child<QLineEdit>(&window, "edit_file")->text().isEmpty());

        // And the replacing itself refuses it as well.
        QVERIFY_THROWS_EXCEPTION(UserError, restore::replaceDataFile(backup, folder->dataFile()));
        QCOMPARE(bytes(folder->dataFile()), before);
        QCOMPARE(filesIn(folder->path()), files);
    }

    void restoreAnsweredNoChangesNothing()
    {
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        const QByteArray before = bytes(folder->dataFile());
        RestoreWindow window(programfolder::dataFile());
        window.show();
        filedialog::setNextFileName(backup);
        QTest::mouseClick(child<QPushButton>(&window, "button_open"), Qt::LeftButton);
        // No answer is queued, so the confirmation answers no.
        QTest::mouseClick(child<QPushButton>(&window, "button_restore"), Qt::LeftButton);
        QCOMPARE(msg::takeShown().size(), 1);
        QCOMPARE(bytes(folder->dataFile()), before);
        // Nothing but data.qmd: no safety copy was made.
        QCOMPARE(filesIn(folder->path()), QStringList{QStringLiteral("data.qmd")});
        // Restore stays enabled so the same backup can be restored on a later try.
        QVERIFY(child<QPushButton>(&window, "button_restore")->isEnabled());
    }

    // The restore program's box uses Chinese caption and buttons; the main program's box keeps
    // Qt's English texts.
    void questionsSpeakTheLanguageOfTheirProgram_data()
    {
        QTest::addColumn<bool>("restoreProgram");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("the restore program: Chinese") << true << "提示"
                                                      << "是(&Y)"
                                                      << "否(&N)";
        QTest::newRow("the main program: as always") << false << "Information"
                                                     << "&Yes"
                                                     << "&No";
    }
    void questionsSpeakTheLanguageOfTheirProgram()
    {
        QFETCH(bool, restoreProgram);
        QFETCH(QString, caption);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        writeProgram(folder->path() + QStringLiteral("qmrestore"));
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        const QByteArray before = bytes(folder->dataFile());
        std::unique_ptr<RestoreWindow> window;
        if (restoreProgram) {
            window = std::make_unique<RestoreWindow>(programfolder::dataFile());
            window->show();
            filedialog::setNextFileName(backup);
            QTest::mouseClick(child<QPushButton>(window.get(), "button_open"), Qt::LeftButton);
        } else {
            start();
        }

        // The real question box, answered with Escape.
        msg::setScripted(false);
        const auto scripted = qScopeGuard([] { msg::setScripted(true); });
        QString shownCaption, defaultText;
        QStringList buttonTexts;
        // The box runs its own modal loop, so the click below does not return until the box
        // closes. The 5 ms timer keeps firing inside that loop and finds the box there.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Before the box is shown, the active modal widget may be null or some other widget.
            if (!box || !box->isVisible())
                return;
            poll.stop();
            shownCaption = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                buttonTexts << button->text();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Escape triggers the box's escape button, which here answers no.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll.start();
        if (restoreProgram)
            QTest::mouseClick(child<QPushButton>(window.get(), "button_restore"), Qt::LeftButton);
        else
            trigger("mfdaoru");

        QCOMPARE(shownCaption, caption);
        buttonTexts.sort();
        QStringList expected{yes, no};
        expected.sort();
        QCOMPARE(buttonTexts, expected);
        // Yes is the default button in both programs.
        QCOMPARE(defaultText, yes);
        // Escape answers no: nothing is restored, nothing is started.
        QCOMPARE(bytes(folder->dataFile()), before);
        // Only data.qmd and qmrestore remain: no safety copy and no started note.
        QCOMPARE(filesIn(folder->path()), (QStringList{QStringLiteral("data.qmd"), QStringLiteral("qmrestore")}));
        QVERIFY(restoreProgram ? window->isVisible() : form_main->isVisible());
    }

    // Restores the backup through the restore window, answering yes, and
    // not starting the program again; returns what was shown.
    QList<msg::Shown> restoreThroughTheWindow(const QString &backup)
    {
        msg::setScripted(true); // no answer left from before
        RestoreWindow window(programfolder::dataFile());
        window.show();
        filedialog::setNextFileName(backup);
        QTest::mouseClick(child<QPushButton>(&window, "button_open"), Qt::LeftButton);
        // Yes to the restore, then no to starting the program again.
        msg::setNextAnswer(true);
        msg::setNextAnswer(false);
        QTest::mouseClick(child<QPushButton>(&window, "button_restore"), Qt::LeftButton);
        // takeShown empties the record, so each call returns only its own messages.
        return msg::takeShown();
    }

    void restoreAfterAWriteWasKilled_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("killed in the middle of a rename") << "killed";
        QTest::newRow("journal with a zeroed header") << "zeroed";
    }
    void restoreAfterAWriteWasKilled()
    {
        QFETCH(QString, journal);
        // A catalogue of 2000 books, so an update of every row spans many pages.
        seedBooks(folder->dataFile(), 2000, 300);
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        if (journal == QLatin1String("killed")) {
            // A Quillmere (its lock) and its write, both killed half-way.
            auto quillmere = fixture::OtherProgram::holdingLock(folder->dataFile());
            auto writer = fixture::OtherProgram::withSql(folder->dataFile());
            // A cache of only 2 pages makes SQLite spill changed pages into the data file before
            // commit, so the journal holds their old contents when the writer is killed.
            QCOMPARE(writer->run(QStringLiteral("PRAGMA cache_size=2")), QStringLiteral("ok"));
            QCOMPARE(writer->run(QStringLiteral("BEGIN IMMEDIATE")), QStringLiteral("ok"));
            QCOMPARE(writer->run(QStringLiteral("UPDATE book SET book_cate='改过的分类'")), QStringLiteral("ok"));
            // Killing both leaves a hot journal and a lock file with no live owner.
            writer->kill();
            quillmere->kill();
            QVERIFY(QFileInfo::exists(folder->dataFile() + QStringLiteral(".lock")));
        } else {
            // A journal of 4096 zero bytes lies beside the data file.
            writeFile(folder->dataFile() + QStringLiteral("-journal"), QByteArray(4096, '\0'));
        }
        QVERIFY(QFileInfo::exists(folder->dataFile() + QStringLiteral("-journal")));

        const QList<msg::Shown> shown = restoreThroughTheWindow(backup);
        QCOMPARE(shown.size(), 2);
        // The window could read the current file: no false "in use".
        QVERIFY2(shown[0].text.contains(QStringLiteral("书籍 2000 本")), qPrintable(shown[0].text));
        QVERIFY2(shown[1].text.startsWith(QStringLiteral("数据已还原")), qPrintable(shown[1].text));
        QCOMPARE(bytes(folder->dataFile()), bytes(backup));
        // Nothing of the old catalogue is lost: the safety copy is whole and
        // holds it as it was before the interrupted change.
        const QStringList kept = filesIn(folder->path()).filter(QStringLiteral("before-restore"));
        QCOMPARE(kept.size(), 1);
        const restore::CatalogueFacts facts = restore::inspect(folder->path() + kept[0]);
        QVERIFY2(facts.catalogue, qPrintable(facts.problem));
        QCOMPARE(facts.books, qint64(2000));
        // The only category left is <null>, as fixture::column shows it, so the killed update to
        // 改过的分类 did not survive into the safety copy.
        QCOMPARE(fixture::column(folder->path() + kept[0], QStringLiteral("select distinct book_cate from book")),
                 QStringList{QStringLiteral("<null>")});
        // The journal and the stale lock file are both gone; only the safety copy and the new
        // data.qmd remain.
        QCOMPARE(filesIn(folder->path()), (QStringList{kept[0], QStringLiteral("data.qmd")}));
    }

    void restoreOnAFullDisk()
    {
        // A 1 MiB tmpfs; the test is skipped where it cannot be mounted.
        fixture::Tmpfs disk(1024 * 1024);
        if (!disk.isMounted())
            QSKIP("A tmpfs cannot be mounted here.");
        const QString data = makeCatalogue(disk.path() + QStringLiteral("data.qmd"), 300, 300);
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        const QByteArray before = bytes(data);
        // fill leaves no free space, so the safety copy cannot be written.
        disk.fill();
        const QStringList files = filesIn(disk.path());
        QString message;
        try {
            // The replace has to fail with UserError before touching anything.
            restore::replaceDataFile(backup, disk.path() + QStringLiteral("data.qmd"));
        } catch (const UserError &e) {
            message = e.message();
        }
        // The message names the full disk, the safety copy it meant to write, and the folder in
        // native form.
        QVERIFY2(message.contains(QStringLiteral("磁盘已满")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("data-before-restore-")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(QDir(disk.path()).absolutePath())), qPrintable(message));
        QCOMPARE(bytes(data), before);
        // No partial safety copy or temporary file is left on the full disk.
        QCOMPARE(filesIn(disk.path()), files);
    }

    void restoreWhileQuillmereRuns()
    {
        seedBooks(folder->dataFile(), 1);
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        const QByteArray before = bytes(folder->dataFile());
        // Another process holds the lock of data.qmd for the whole first attempt.
        auto quillmere = fixture::OtherProgram::holdingLock(folder->dataFile());

        const QList<msg::Shown> shown = restoreThroughTheWindow(backup);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(int(shown[1].kind), int(msg::Kind::Error));
        // The error is exactly the in-use text for this data file.
        QCOMPARE(shown[1].text, restore::inUseMessage(folder->dataFile()));
        QCOMPARE(bytes(folder->dataFile()), before);
        // The lock file belongs to the other process and stays in place; no safety copy is made.
        QCOMPARE(filesIn(folder->path()), (QStringList{QStringLiteral("data.qmd"), QStringLiteral("data.qmd.lock")}));

        // Once it has ended, the same backup is restored.
        QVERIFY(quillmere->finish());
        const QList<msg::Shown> again = restoreThroughTheWindow(backup);
        QCOMPARE(again.size(), 2);
        QVERIFY2(again[1].text.startsWith(QStringLiteral("数据已还原")), qPrintable(again[1].text));
        QCOMPARE(bytes(folder->dataFile()), bytes(backup));
    }

    void dataFileInUseIsNotReplaced()
    {
        QTemporaryDir elsewhere;
        const QString backup = makeCatalogue(elsewhere.filePath(QStringLiteral("old.qmd")), 2);
        const QByteArray before = bytes(folder->dataFile());
        // Another connection is in the middle of a change: its journal lies
        // beside the data file.
        sqlite3 *db = nullptr;
        // A second connection opened directly on data.qmd.
        QCOMPARE(sqlite3_open(QFile::encodeName(folder->dataFile()).constData(), &db), SQLITE_OK);
        // BEGIN IMMEDIATE plus an insert holds SQLite's reserved lock and leaves a rollback
        // journal beside the file.
        QCOMPARE(sqlite3_exec(db, "begin immediate; insert into category (cate_name) values ('x');", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo::exists(folder->dataFile() + QStringLiteral("-journal")));
        QString message;
        try {
            restore::replaceDataFile(backup, folder->dataFile());
        } catch (const UserError &e) {
            message = e.message();
        }
        // The transaction is rolled back and the connection closed only after the attempt, so the
        // journal is present during it.
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QVERIFY2(message.contains(QStringLiteral("正被其他程序使用")), qPrintable(message));
        QCOMPARE(bytes(folder->dataFile()), before);
        // Once the rollback is done, only data.qmd remains: no safety copy and no journal.
        QCOMPARE(filesIn(folder->path()), QStringList{QStringLiteral("data.qmd")});
    }
};

// QTEST_MAIN creates the application and runs each private slot in declaration order. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(RestoreTest)
#include "tst_restore.moc"
