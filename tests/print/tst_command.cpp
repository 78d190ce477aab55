// quillmere --export-pdf: the real program, without a display.
#include "tst_print.h"

#include "support/filehelpers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Outcome of one run of the program. status keeps -1 when the run timed out or crashed, so no
// expected exit code of 0, 1 or 2 can match it.
struct Ran
{
    int status = -1;
    QString out, err;
};

// The program on the test's catalogue, with no display to open windows on.
Ran runProgram(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these leaves the program no display and no platform chosen by the environment, so
    // the export has to work without a window.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    // Standard input reads from the null device, so the child can't read a password typed at the
    // test's terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(fixture::programFile(), arguments);
    Ran ran;
    // Waits at most 60000 ms. On a timeout or an abnormal exit nothing is read, and the caller
    // gets status -1 with empty texts.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.status = process.exitCode();
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

} // namespace

// Each row gives the options appended after --data and --export-pdf, the text expected before the
// date on the PDF's second line, and the titles in the order the PDF lists them. t holds the
// fixture titles in insertion order.
void PrintTest::commandLineWritesThePdf_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("titles");
    const QStringList t = fixtureTitles();
    QTest::newRow("every book, as the list at start") << QStringList() << QStringLiteral("全部书籍") << t;
    // seedFixture files the long title and 无价之书 under 历史.
    QTest::newRow("a category") << QStringList{"--category", "历史"} << QStringLiteral("分类：历史")
                                << QStringList{t[1], t[3]};
    // By the list's order of texts: Latin letters before the GB codes of
    // 海 (BA A3), 无 (CE DE), 页 (D2 B3).
    QTest::newRow("sorted by title") << QStringList{"--sort", "书名"} << QStringLiteral("全部书籍")
                                     << QStringList{t[2], t[1], t[3], t[0]};
    // The prices are 35.80, 20, 12.50 and 三十元. Descending by text puts 三十元 first, then 35.80, 20
    // and 12.50.
    QTest::newRow("price descending") << QStringList{"--sort", "-价格"} << QStringLiteral("全部书籍")
                                      << QStringList{t[3], t[0], t[1], t[2]};
}

void PrintTest::commandLineWritesThePdf()
{
    QFETCH(QStringList, options);
    QFETCH(QString, shown);
    QFETCH(QStringList, titles);
    seedFixture();
    // folder->path() ends with a separator, so the file lands inside the test folder.
    const QString path = folder->path() + QStringLiteral("out.pdf");
    const Ran ran = runProgram(QStringList{"--data", dataFile(), "--export-pdf", path} + options);
    QCOMPARE(ran.status, 0);
    // The message counts the expected titles, for example 2 for the 历史 row. Every row fits on one
    // page.
    QVERIFY2(ran.out.startsWith(QStringLiteral("已把 %1 本书（1 页）导出到文件“out.pdf”").arg(titles.size())),
             qPrintable(ran.out + ran.err));
    const QString text = pdfText(path);
    QVERIFY2(QRegularExpression(QStringLiteral("^我的藏书\\s*\\n%1\\s+%2\\s*$").arg(shown, today()),
                                QRegularExpression::MultilineOption)
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    QVERIFY2(QRegularExpression(kDefaultHeader, QRegularExpression::MultilineOption).match(text).hasMatch(),
             qPrintable(text));
    QCOMPARE(fixtureTitlesIn(text), titles);
    QVERIFY(text.contains(QStringLiteral("页马言的故事")) == titles.contains(QStringLiteral("页马言的故事")));
    // The font list must name WenQuanYiZenHei even though the program ran without a display.
    QVERIFY2(pdfFonts(path).contains(QStringLiteral("WenQuanYiZenHei")), qPrintable(pdfFonts(path)));
}

void PrintTest::commandLineRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("target"); // "" for out.pdf, "data" for the catalogue itself, "none" for no --export-pdf
    QTest::addColumn<bool>("password");
    // The rows expect 2 for an unknown column and for --category without --export-pdf, and 1 for
    // the rest.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    QTest::newRow("no such category") << QStringList{"--category", "诗歌"} << QString() << false << 1
                                      << QStringLiteral("中没有名为“诗歌”的类别，没有导出。");
    QTest::newRow("no such column") << QStringList{"--sort", "颜色"} << QString() << false << 2
                                    << QStringLiteral("“--sort 颜色”无法识别：栏目可以是 书名、作者、");
    QTest::newRow("a category, no PDF file") << QStringList{"--category", "小说"} << QStringLiteral("none") << false
                                             << 2 << QStringLiteral("选项“--category”只能和“--export-pdf”一起用。");
    QTest::newRow("onto the catalogue") << QStringList() << QStringLiteral("data") << false << 1
                                        << QStringLiteral("不能把PDF文件保存为正在使用的数据文件“data.qmd”");
    QTest::newRow("a password, no terminal") << QStringList() << QString() << true << 1
                                             << QStringLiteral("设有数据库密码，只能在终端中输入密码后导出PDF文件");
}

void PrintTest::commandLineRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(QString, target);
    QFETCH(bool, password);
    QFETCH(int, status);
    QFETCH(QString, told);
    seedFixture();
    // A password stored in reg, with standard input on the null device, must stop the export.
    if (password)
        seed(QStringLiteral("update reg set reg_passwd = 'abc'"));
    // A snapshot of the data file, used afterwards to show that no refusal wrote to it, including
    // the row whose target is the file itself.
    const QByteArray before = filehelpers::bytes(dataFile());
    const QString path = target == QLatin1String("data") ? dataFile() : folder->path() + QStringLiteral("out.pdf");
    const QStringList pdf = target == QLatin1String("none") ? QStringList() : QStringList{"--export-pdf", path};
    const Ran ran = runProgram(QStringList{"--data", dataFile()} + pdf + options);
    QCOMPARE(ran.status, status);
    QVERIFY2(ran.err.contains(told), qPrintable(ran.err));
    // Only the data file may remain in the folder. A refused export leaves no out.pdf, not even an
    // empty one.
    QCOMPARE(filehelpers::filesIn(folder->path()), QStringList{"data.qmd"});
    QCOMPARE(filehelpers::bytes(dataFile()), before);
}
