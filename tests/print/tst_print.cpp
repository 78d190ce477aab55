/*
 * Shared helpers for PrintTest. They seed the catalogue by SQL, with either four varied fixture
 * books or a run of numbered ones, drive the PDF export from the main window, and read the written
 * PDFs back with poppler's pdftotext, pdfinfo and pdffonts. savePdf registers the print dialog's
 * handler and presets the file name before it triggers the action, because the dialog is modal and
 * the file dialog is skipped. The text helpers split the tool output into pages, info keys and
 * title lists, whose order the tests compare.
 */
#include "tst_print.h"

#include "components/filedialog.h"
#include "print/reportheading.h"
#include "store/datetext.h"

#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

// Matches the header line of the default columns with any spacing between them. Tests use it with
// MultilineOption, so ^ and $ anchor at each line.
const QString PrintTest::kDefaultHeader =
    QStringLiteral("^\\s*书名\\s+作者\\s+分类\\s+出版社\\s+出版日期\\s+价格\\s+借阅状态\\s*$");

void PrintTest::initTestCase()
{
    // Dates are written for the Chinese locale for the whole run.
    datetext::setLocale(QLocale(QLocale::Chinese, QLocale::China));
}

QString PrintTest::longTitle()
{
    return QStringLiteral("海洋与岛屿之间的故事：江南园林与村庄的一百年（插图本）以及一条河流两岸的人家和他们的书");
}

// Titles in insertion order, which is the list's order at start. The data rows index them as t[0]
// to t[3].
QStringList PrintTest::fixtureTitles()
{
    return {QStringLiteral("页马言的故事"), longTitle(), QStringLiteral("Walden"), QStringLiteral("无价之书")};
}

// Four books covering loan codes 1, 2 and 3, with nulls for publisher, date and ISBN, and the
// non-numeric price 三十元.
void PrintTest::seedFixture()
{
    seed(QStringLiteral("insert into category (cate_name) values ('小说'), ('历史');"
                        "insert into book (book_name, book_cate, book_author, book_pub, book_pubd, book_isbn, "
                        "book_value, book_loan, book_reader, book_readed) values "
                        "('页马言的故事', '小说', '马言', '人民文学出版社', '2020-01-05', '9787020000001', '35.80', "
                        "1, '赵六', 1),"
                        "('%1', '历史', '李明 译', '浙江文艺出版社', '2018-07-01', '', '20', 2, '李四', 2),"
                        "('Walden', '小说', 'Thoreau', 'Penguin', null, '0140390448', '12.50', 3, '王五', 1),"
                        "('无价之书', '历史', '佚名', null, null, null, '三十元', 1, null, 2)")
             .arg(longTitle()));
}

// Inserts books 1 to count. For example, i = 7 gives "book 0007" with price '10'. The loan code is
// 2 when i % 5 = 0, otherwise 3 when i % 7 = 0, otherwise 1.
void PrintTest::seedNumbered(int count)
{
    seed(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                        "insert into book (book_name, book_cate, book_author, book_value, book_loan, book_reader) "
                        "select printf('book %04d', i), '小说', '作者' || i, '10', "
                        "case when i % 5 = 0 then 2 when i % 7 = 0 then 3 else 1 end, '书友' || i from n")
             .arg(count));
}

// choose acts on the print dialog before OK is clicked. asked must be true once trigger returns,
// so the dialog has to open during the trigger call.
void PrintTest::savePdf(const QString &path, const std::function<void(QDialog *)> &choose)
{
    bool asked = false;
    fixture::onNextModal([&, choose](QDialog *dialog) {
        asked = dialog->objectName() == QLatin1String("form_print");
        if (choose)
            choose(dialog);
        QTest::mouseClick(fixture::child<QPushButton>(dialog, "button_ok"), Qt::LeftButton);
    });
    filedialog::setNextFileName(path);
    trigger("mfsavepdf");
    QVERIFY(asked);
}

namespace {

// Returns standard output only for a normal exit with code 0 within 60 s. Otherwise it logs
// standard error and returns an empty string.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString PrintTest::pdfText(const QString &path, const QString &mode)
{
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), mode, path, QStringLiteral("-")});
    if (text.isEmpty())
        qWarning("no text read from %s (is poppler-utils installed?)", qPrintable(path));
    return text;
}

QStringList PrintTest::pdfPages(const QString &path)
{
    // pdftotext ends each page with a form feed, so "p1\fp2\f" splits into "p1", "p2" and an empty
    // piece, and the empty piece is dropped.
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QMap<QString, QString> PrintTest::pdfInfo(const QString &path)
{
    QMap<QString, QString> info;
    for (const QString &line : run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        // Splits at the first colon only, so a value like "595 x 842 pts (A4)" stays whole. Lines
        // without a key before a colon are skipped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

QString PrintTest::pdfFonts(const QString &path)
{
    return run(QStringLiteral("pdffonts"), {path});
}

QStringList PrintTest::numberedTitles(const QString &text)
{
    QStringList titles;
    static const QRegularExpression title(QStringLiteral("book \\d{4}"));
    for (auto match = title.globalMatch(text); match.hasNext();)
        titles << match.next().captured();
    return titles;
}

QStringList PrintTest::fixtureTitlesIn(const QString &text)
{
    // The long title wraps: its first characters stand for it.
    QList<std::pair<qsizetype, QString>> found;
    // Each occurrence of a six-character prefix is recorded with its position. Sorting by position
    // gives the titles in the order they appear, and a repeated title is listed each time it
    // appears.
    for (const QString &title : fixtureTitles())
        for (qsizetype at = text.indexOf(title.left(6)); at >= 0; at = text.indexOf(title.left(6), at + 1))
            found.append({at, title});
    std::sort(found.begin(), found.end());
    QStringList titles;
    for (const auto &f : found)
        titles << f.second;
    return titles;
}

QString PrintTest::today()
{
    // Formatted the way the report heading formats dates, so the expected date matches the printed
    // one.
    return ReportHeading::dateText(QDate::currentDate());
}

QTEST_MAIN(PrintTest)
