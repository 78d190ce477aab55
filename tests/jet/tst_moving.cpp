// Moving from the old data file: at start, through the menu, on the command
// line.
#include "tst_jet.h"

#include "catalogue/catalogue.h"
#include "components/application.h"
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/filedialog.h"
#include "components/messages.h"
#include "jetfixture.h"
#include "main/form_main.h"
#include "store/programfolder.h"
#include "store/usererror.h"
#include "support/filehelpers.h"
#include "support/fixture.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QtTest>

// An empty path opens the default data file. Here that file is an old one with a lock file beside
// it. The answer yes must convert it in place, keep the original as data-old-jet.qmd, and return
// the catalogue locked at the same path.
void JetTest::startConvertsOnYes()
{
    const QJsonObject description = jetfixture::chosenBooks();
    const QString data = writeOld(description, QStringLiteral("data.qmd"));
    // The old program may still be running: said before converting.
    filehelpers::writeFile(folder->path() + QStringLiteral("data.ldb"), "lock");
    // This must be set before openCatalogue, which asks the question and takes this answer.
    msg::setNextAnswer(true);
    {
        // The unique_ptr ends at the closing brace, so this catalogue is closed again before
        // start() opens the file.
        std::unique_ptr<Catalogue> catalogue = app::openCatalogue(QString());
        QVERIFY(catalogue && catalogue->isLocked());
        QCOMPARE(catalogue->path(), data);
        const QList<msg::Shown> shown = msg::takeShown();
        // Two messages: the question first, then the report of what was converted.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(int(shown[0].kind), int(msg::Kind::Question));
        for (const QString &w :
             {QStringLiteral("“data.qmd”"), QStringLiteral("旧版程序的数据文件"), QStringLiteral("data-old-jet.qmd"),
              QStringLiteral("“data.ldb”"), QStringLiteral("旧版程序可能还在使用")})
            QVERIFY2(shown[0].text.contains(w), qPrintable(shown[0].text));
        // Five books: the description's two deleted books are not counted.
        QVERIFY2(shown[1].text.contains(QStringLiteral("书籍 5 本")), qPrintable(shown[1].text));
        checkConverted(data, description);
        QVERIFY(QFileInfo::exists(folder->path() + QStringLiteral("data-old-jet.qmd")));
    }
    // The program goes on with the new catalogue: its windows show the books.
    start();
    // All five converted books reach the main window's list.
    QCOMPARE(form_main->listview_main->model()->rowCount(), 5);
}

void JetTest::startEndsOnNo_data()
{
    // false writes the default data.qmd and passes an empty path; true writes old.qmd and passes
    // its path.
    QTest::addColumn<bool>("named");
    QTest::newRow("beside the program") << false;
    QTest::newRow("named with --data") << true;
}

void JetTest::startEndsOnNo()
{
    QFETCH(bool, named);
    const QString data =
        writeOld(jetfixture::chosenBooks(), named ? QStringLiteral("old.qmd") : QStringLiteral("data.qmd"));
    // Taken before the answer. Declining must leave no converted file, no kept copy and no lock
    // file.
    const QStringList before = folderState(folder->path());
    msg::setNextAnswer(false);
    QVERIFY(!app::openCatalogue(named ? data : QString()));
    const QList<msg::Shown> shown = msg::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(int(shown[0].kind), int(msg::Kind::Question));
    // No data.ldb exists in this case, so the question must not warn of one.
    QVERIFY(!shown[0].text.contains(QStringLiteral(".ldb")));
    // Nothing touched, not even a lock.
    QCOMPARE(folderState(folder->path()), before);
}

void JetTest::startRefusesWhatItCannotRead()
{
    // A database of the family the program cannot read: said, nothing asked
    // and nothing touched.
    const QString data = writeOld(jetfixture::chosenBooks(), QStringLiteral("data.qmd"));
    QFile file(data);
    // Only the signature text is changed here, not the version field the ACCDB case of
    // badFileChangesNothing also patches. The signature alone is expected to bring the refusal at
    // start.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(4) && file.write("Standard ACE DB") == 15);
    file.close();
    const QStringList before = folderState(folder->path());
    QString message;
    try {
        // The refusal arrives as a thrown UserError, not as a shown message. If nothing is thrown,
        // message stays empty and the check below fails.
        app::openCatalogue(QString());
    } catch (const UserError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("“data.qmd”")) && message.contains(QStringLiteral("ACCDB")),
             qPrintable(message));
    // The refusal is thrown, not shown, and no question comes before it.
    QVERIFY(msg::takeShown().isEmpty());
    QCOMPARE(folderState(folder->path()), before);
}

// The catalogue already holds books 1 and 8, so imported books get 9 onward. Old book 1 (红楼梦) is
// reported as held already and skipped.
void JetTest::menuImportAddsBooksWithNewNumbers()
{
    // A catalogue with books: one of them the old file's 红楼梦, and a
    // password of its own.
    seed(QStringLiteral("insert into book (book_id, book_name, book_author, book_isbn, book_loan) values "
                        "(1, '红楼梦', '曹雪芹', '978-7-02-000220-7', 1), (8, '围城', '钱锺书', null, 1);"
                        "insert into pub (pub_name) values ('中华书局');"
                        "update reg set reg_passwd = 'mine'"));
    const QJsonObject description = jetfixture::chosenBooks();
    const QString old = writeOld(description, QStringLiteral("old.qmd"));
    start();

    bool opened = false;
    // Registered before trigger(): the dialog is modal and runs inside the menu action, so this
    // callback checks it and presses import.
    fixture::onNextModal([&](QDialog *dialog) {
        opened = true;
        QCOMPARE(dialog->objectName(), QStringLiteral("form_csvimport"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("从旧版数据文件导入书籍"));
        QVERIFY(!fixture::child<QWidget>(dialog, "combo_encoding")->isVisible());
        QVERIFY(!fixture::child<QWidget>(dialog, "groupbox_mapping")->isVisible());
        // Four of the five living books can be imported; the one numbered 1 is already in the
        // catalogue.
        QVERIFY2(fixture::child<QLabel>(dialog, "label_counts")->text().startsWith(QStringLiteral("可以导入 4 本书")),
                 qPrintable(fixture::child<QLabel>(dialog, "label_counts")->text()));
        // The book the catalogue holds, and the time of day dropped.
        const QAbstractItemModel *problems = fixture::child<QAbstractItemView>(dialog, "grid_problems")->model();
        QStringList reasons;
        // The last column holds each problem's reason. There are two rows: the book the catalogue
        // holds, and the dropped time of day.
        for (int r = 0; r < problems->rowCount(); ++r)
            reasons << problems->index(r, problems->columnCount() - 1).data().toString();
        QCOMPARE(reasons.size(), 2);
        QVERIFY2(reasons[0].contains(QStringLiteral("编号1")), qPrintable(reasons[0]));
        QVERIFY2(reasons[1].contains(QStringLiteral("14:30:00")), qPrintable(reasons[1]));
        QTest::mouseClick(fixture::child<QAbstractButton>(dialog, "button_import"), Qt::LeftButton);
    });
    // Set before trigger() so the file dialog returns this path without being shown.
    filedialog::setNextFileName(old);
    trigger("mfimportjet");
    QVERIFY(opened);
    const QList<msg::Shown> shown = msg::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QStringLiteral("导入 4 本书")), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(QStringLiteral("其中 1 本书有的值没有原样导入")), qPrintable(shown[0].text));

    // New numbers after the catalogue's, the values as stored in the old file.
    QStringList columns;
    for (const QJsonValue &c : jetfixture::bookColumns())
        columns << c.toObject().value(QStringLiteral("name")).toString();
    // Column 0, the old number, is left out because imported books get new numbers. stored() still
    // returns book_id first, so "9|", "10|", … are prefixed below.
    QStringList expectedBooks =
        expected(description, QStringLiteral("book"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    // Relies on the description listing 红楼梦 as its first living row and the rest in the order they
    // are imported.
    expectedBooks.removeFirst(); // 红楼梦 is there already
    QStringList numbered;
    for (int i = 0; i < expectedBooks.size(); ++i)
        numbered << QStringLiteral("%1|").arg(9 + i) + expectedBooks[i];
    QStringList storedBooks = stored(dataFile(), QStringLiteral("book"), columns);
    // mid(2) skips the seeded books 1 and 8, which sort first by book_id.
    QCOMPARE(storedBooks.mid(2), numbered);
    // 2 seeded books plus 4 imported.
    QCOMPARE(form_main->listview_main->model()->rowCount(), 6);
    // The lists gain the old names they lacked; the password stays the catalogue's.
    QCOMPARE(
        query(QStringLiteral("select pub_name from pub order by pub_id")),
        (QStringList{QStringLiteral("中华书局"), QStringLiteral("机械工业出版社"), QStringLiteral("人民文学出版社")}));
    // The category list gains the old file's empty category.
    QVERIFY(query(QStringLiteral("select cate_name from category")).contains(QStringLiteral("空类别")));
    // The seeded password 'mine' stays; the old file's password is not imported.
    QCOMPARE(query(QStringLiteral("select reg_passwd from reg")), QStringList{QStringLiteral("mine")});
    // The borrowed book's loan begins with its date.
    QCOMPARE(query(QStringLiteral("select book_id || ' ' || loan_start from loan_history")),
             QStringList{QStringLiteral("9 2050-12-31")});
}

// Runs the program as a separate process against dataFile(). No book collides here, so all five
// are imported.
void JetTest::commandLineImports()
{
    const QString old = writeOld(jetfixture::chosenBooks(), QStringLiteral("old.qmd"));
    QProcess program;
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    program.start(fixture::programFile(), {QStringLiteral("--data"), dataFile(), QStringLiteral("--import-jet"), old});
    // The 60-second limit turns a hang into a failure.
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Exit code 0 even though one value was not kept as is.
    QCOMPARE(program.exitCode(), 0);
    // The time of day dropped is a value kept otherwise, not one left empty.
    QVERIFY2(out.startsWith(QStringLiteral("old.qmd：已导入 5 本书（其中 1 本有的值没有原样导入）；没有导入 0 本")),
             qPrintable(out));
    // The note on the changed value goes to standard error, the summary line to standard output.
    QVERIFY2(err.contains(QStringLiteral("编号2的书已导入，但购买日期：")), qPrintable(err));
    QCOMPARE(query(QStringLiteral("select count(*) from book")), QStringList{QStringLiteral("5")});
    // Both the lent and the borrowed book have an open loan.
    QCOMPARE(query(QStringLiteral("select count(*) from loan_history where loan_end is null")),
             QStringList{QStringLiteral("2")});
}

void JetTest::commandLineRefuses_data()
{
    // Two refusals: importing a CSV file as an old data file, and naming an old data file as the
    // catalogue while importing CSV.
    QTest::addColumn<bool>("oldAsCatalogue");
    QTest::addColumn<QString>("words");
    QTest::newRow("a file that is no old data file") << false << QStringLiteral("不是旧版的数据文件");
    QTest::newRow("an old data file as the catalogue") << true << QStringLiteral("请先启动Quillmere");
}

void JetTest::commandLineRefuses()
{
    QFETCH(bool, oldAsCatalogue);
    QFETCH(QString, words);
    QString data = dataFile();
    QString file = folder->path() + QStringLiteral("books.csv");
    filehelpers::writeFile(file, "书名\n围城\n");
    if (oldAsCatalogue)
        data = writeOld(jetfixture::chosenBooks(), QStringLiteral("old.qmd"));
    // Taken after the CSV and old files are written, so only the program's own effects are
    // compared.
    const QStringList before = folderState(folder->path());
    QProcess program;
    program.start(fixture::programFile(),
                  {QStringLiteral("--data"), data,
                   oldAsCatalogue ? QStringLiteral("--import-csv") : QStringLiteral("--import-jet"), file});
    QVERIFY(program.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Each refusal ends with exit code 1 and names the offending file.
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains(words), qPrintable(err));
    QVERIFY2(err.contains(oldAsCatalogue ? QStringLiteral("“old.qmd”") : QStringLiteral("“books.csv”")),
             qPrintable(err));
    QCOMPARE(folderState(folder->path()), before);
}
