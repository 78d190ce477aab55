// "导出为PDF文件" through the main window, read back by poppler's tools.
#include "tst_print.h"

#include "catalogue/bookquery.h"
#include "catalogue/catalogue.h"
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/filedialog.h"
#include "components/messages.h"
#include "main/form_main.h"
#include "store/bookrow.h"
#include "support/filehelpers.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Returns the first line that contains part, or a null string when none does, so a check on a
// missing row fails instead of crashing.
QString lineWith(const QString &text, const QString &part)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(part))
            return line;
    return QString();
}

// Removes every whitespace character, newlines included, so text wrapped over several lines reads
// back as one string.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

// Exports the four fixture books through the main window with the default columns. It then checks
// each part of the page: the title, the list name with the date, the header, the rows, the loan
// marks, the totals, the page footer, the font and the document info.
void PrintTest::pdfShowsTheList()
{
    seedFixture();
    start();
    const QString path = folder->path() + QStringLiteral("books.pdf");
    savePdf(path);
    // A successful export shows no message; its result appears only on the status bar.
    QVERIFY(msg::takeShown().isEmpty());
    QCOMPARE(form_main->statusBar()->currentMessage(),
             QStringLiteral("已把 4 本书（1 页）导出到 ") + QDir::toNativeSeparators(path));

    const QString text = pdfText(path);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0).trimmed(), QStringLiteral("我的藏书"));
    QVERIFY2(QRegularExpression(QStringLiteral("^全部书籍\\s+%1\\s*$").arg(today())).match(lines.value(1)).hasMatch(),
             qPrintable(lines.value(1)));
    QVERIFY2(QRegularExpression(kDefaultHeader, QRegularExpression::MultilineOption).match(text).hasMatch(),
             qPrintable(text));
    // The rows in the list's order, each cell in its column's order; the
    // loans marked in words, with the book friend.
    QCOMPARE(fixtureTitlesIn(text), fixtureTitles());
    // The first row's cells in the default column order. Its publication date 2020-01-05 prints as
    // 2020/1/5, and its loan code 1 prints no loan state.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^页马言的故事\\s+马言\\s+小说\\s+人民文学出版社\\s+2020/1/5\\s+35.80\\s*$"))
            .match(lineWith(text, QStringLiteral("页马言的故事")))
            .hasMatch(),
        qPrintable(text));
    // Loan code 2 prints 借入 and code 3 prints 已借出, each followed by the reader in brackets. 海洋与岛屿
    // is the start of the long title.
    QVERIFY2(lineWith(text, QStringLiteral("海洋与岛屿")).contains(QStringLiteral("借入（李四）")), qPrintable(text));
    QVERIFY2(lineWith(text, QStringLiteral("Walden")).endsWith(QStringLiteral("12.50 已借出（王五）")),
             qPrintable(text));
    // 无价之书 has loan code 1, so its line carries no loan text.
    QVERIFY(!lineWith(text, QStringLiteral("无价之书")).contains(QStringLiteral("借")));
    // 68.30 = 35.80 + 20 + 12.50. 三十元 is not a number, so it is left out of the sum and counted in
    // the note.
    QVERIFY2(text.contains(QStringLiteral("共 4 本，价格合计 68.30（其中 1 本的价格不是数字，没有计入）")),
             qPrintable(text));
    QVERIFY2(lineWith(text, QStringLiteral("页，共")).trimmed() == QStringLiteral("第 1 页，共 1 页"),
             qPrintable(text));
    // The long title wraps over lines of its column, whole.
    QVERIFY(!text.contains(longTitle()));
    // The -raw mode gives the text in content-stream order, so the wrapped pieces follow one
    // another and only their blanks and line breaks have to be removed.
    QVERIFY2(withoutBlanks(pdfText(path, QStringLiteral("-raw"))).contains(longTitle()), qPrintable(text));
    // Chinese copies out as the characters themselves, not as the radicals
    // of the same shape (⻚ U+2EDA, ⻢ U+2EE2, ⾔ U+2F94).
    for (const char16_t radical : {u'\u2EDA', u'\u2EE2', u'\u2F94'})
        QVERIFY(!text.contains(QChar(radical)));

    // One font, embedded: the reader needs none of its own.
    const QStringList fonts = pdfFonts(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // mid(2) skips the two heading lines that pdffonts prints before its table, so exactly one
    // font row must remain.
    QCOMPARE(fonts.size(), 1);
    // The name, type and encoding columns, then the embedded column, which must read yes.
    QVERIFY2(QRegularExpression(QStringLiteral("^WenQuanYiZenHei\\s+CID TrueType\\s+Identity-H\\s+yes\\s"))
                 .match(fonts[0])
                 .hasMatch(),
             qPrintable(fonts[0]));
    const QMap<QString, QString> info = pdfInfo(path);
    QCOMPARE(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    // 595 x 842 points is A4 upright.
    QCOMPARE(info.value(QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("我的藏书"));
}

// The same 150 books laid out upright and turned. pdfinfo reports the width first, so the two
// sizes are swapped.
void PrintTest::everyPageHasTheHeaderAndItsNumber_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("size");
    QTest::newRow("portrait") << false << QStringLiteral("595 x 842 pts (A4)");
    QTest::newRow("landscape") << true << QStringLiteral("842 x 595 pts (A4)");
}

// Every page repeats the column header and numbers itself out of the total, and only the first
// page carries the report title. The books run across the pages in order, with none lost or
// doubled.
void PrintTest::everyPageHasTheHeaderAndItsNumber()
{
    QFETCH(bool, landscape);
    QFETCH(QString, size);
    seedNumbered(150);
    start();
    const QString path = folder->path() + QStringLiteral("books.pdf");
    savePdf(path, [&](QDialog *dialog) {
        fixture::child<QRadioButton>(dialog, landscape ? "radio_landscape" : "radio_portrait")->click();
    });
    QVERIFY(msg::takeShown().isEmpty());

    const QStringList pages = pdfPages(path);
    const QMap<QString, QString> info = pdfInfo(path);
    QCOMPARE(info.value(QStringLiteral("Pages")), QString::number(pages.size()));
    QCOMPARE(info.value(QStringLiteral("Page size")), size);
    // 150 rows must take at least three pages in either orientation, so the header and numbering
    // on later pages are really tested.
    QVERIFY2(pages.size() >= 3, qPrintable(info.value(QStringLiteral("Pages"))));
    QStringList titles;
    for (int p = 0; p < pages.size(); ++p) {
        const QString &page = pages[p];
        QVERIFY2(QRegularExpression(kDefaultHeader, QRegularExpression::MultilineOption).match(page).hasMatch(),
                 qPrintable(page));
        QCOMPARE(lineWith(page, QStringLiteral("页，共")).trimmed(),
                 QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(pages.size()));
        QCOMPARE(page.contains(QStringLiteral("我的藏书")), p == 0);
        titles += numberedTitles(page);
        // Borrowed and lent books say so on their line.
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            const QStringList number = numberedTitles(line);
            if (number.isEmpty())
                continue;
            // number[0] looks like "book 0035": mid(5) drops "book " and toInt gives 35.
            const int n = number[0].mid(5).toInt();
            // Mirrors seedNumbered: code 2 when n % 5 is 0, otherwise code 3 when n % 7 is 0. Book
            // 35 meets both conditions and is checked for 借入.
            const QString mark = n % 5 == 0   ? QStringLiteral(" 借入（书友")
                                 : n % 7 == 0 ? QStringLiteral(" 已借出（书友")
                                              : QString();
            QVERIFY2(mark.isEmpty() ? !line.contains(QStringLiteral("借")) : line.contains(mark), qPrintable(line));
        }
    }
    QStringList expected;
    for (int n = 1; n <= 150; ++n)
        expected << QStringLiteral("book %1").arg(n, 4, 10, QLatin1Char('0'));
    QCOMPARE(titles, expected);
    // 150 books at 10 each sum to 1500, and the totals line must be on the last page.
    QVERIFY(pages.last().contains(QStringLiteral("共 150 本，价格合计 1500")));
}

// Four ways of changing the list before exporting. shown is the text expected before the date on
// the PDF's second line.
void PrintTest::pdfFollowsTheList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("titles");
    const QStringList t = fixtureTitles();
    QTest::newRow("a category clicked") << QStringLiteral("category") << QStringLiteral("分类：历史")
                                        << QStringList{t[1], t[3]};
    // 的 appears in the first title and in the long title, and in none of the authors.
    QTest::newRow("books found") << QStringLiteral("search") << QStringLiteral("查找“的”（书名、作者）")
                                 << QStringList{t[0], t[1]};
    // The first click on 价格 sorts descending, by the text's bytes.
    QTest::newRow("sorted by price") << QStringLiteral("sort") << QStringLiteral("全部书籍")
                                     << QStringList{t[3], t[0], t[1], t[2]};
    // The book is filed under 历史 but added while 小说 is shown. The list keeps it as its third row,
    // and the PDF must list it too.
    QTest::newRow("a book added after the fill") << QStringLiteral("added") << QStringLiteral("分类：小说")
                                                 << QStringList{t[0], t[2], QStringLiteral("后来的书")};
}

void PrintTest::pdfFollowsTheList()
{
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(QStringList, titles);
    seedFixture();
    start();
    // Clicks the centre of the single matching tree item, so the list changes through the tree's
    // own mouse handling.
    const auto clickCategory = [](const QString &name) {
        QTreeWidget *tree = form_main->treeview_main;
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    };
    if (how == QLatin1String("category")) {
        clickCategory(QStringLiteral("历史"));
    } else if (how == QLatin1String("search")) {
        // Setting author widens the search to authors as well as titles, which is why the expected
        // text reads 书名、作者.
        findcommand::Options options;
        options.author = true;
        form_main->listBooks(BookQuery::matching(QStringLiteral("的"), options));
    } else if (how == QLatin1String("sort")) {
        form_main->listview_main->columnClick(bookrow::Price);
    } else {
        clickCategory(QStringLiteral("小说"));
        windows->catalogue().addBook({{QStringLiteral("book_name"), QStringLiteral("后来的书")},
                                      {QStringLiteral("book_cate"), QStringLiteral("历史")}});
    }
    // The list must already hold the expected rows, so a wrong row count shows up in the list and
    // not only in the PDF.
    QCOMPARE(form_main->listview_main->model()->rowCount(), titles.size());
    const QString path = folder->path() + QStringLiteral("books.pdf");
    savePdf(path);
    QVERIFY(msg::takeShown().isEmpty());
    const QString text = pdfText(path);
    // shown is escaped so that none of its characters act as pattern syntax. Section 1 is the
    // text's second line.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1\\s+%2\\s*$").arg(QRegularExpression::escape(shown), today()))
                 .match(text.section(QLatin1Char('\n'), 1, 1))
                 .hasMatch(),
             qPrintable(text));
    QStringList found = fixtureTitlesIn(text);
    // 后来的书 is not a fixture title, so fixtureTitlesIn skips it; it is appended here when present.
    if (text.contains(QStringLiteral("后来的书")))
        found << QStringLiteral("后来的书");
    QCOMPARE(found, titles);
    QVERIFY2(text.contains(QStringLiteral("共 %1 本，").arg(titles.size())), qPrintable(text));
}

// Exports with 借阅状态 and 价格 unticked and ISBN and 关系人 ticked, and checks the printed columns. It
// then checks that the dialog remembers that choice and can restore the defaults.
void PrintTest::chosenColumnsArePrinted()
{
    seedFixture();
    start();
    // Sets the check state of the one item whose text is header, and fails if the dialog lists
    // none or several.
    const auto tick = [](QDialog *dialog, const QString &header, bool on) {
        auto *list = fixture::child<QListWidget>(dialog, "list_columns");
        const QList<QListWidgetItem *> items = list->findItems(header, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        items[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    const QString path = folder->path() + QStringLiteral("books.pdf");
    savePdf(path, [&](QDialog *dialog) {
        tick(dialog, QStringLiteral("借阅状态"), false);
        tick(dialog, QStringLiteral("价格"), false);
        tick(dialog, QStringLiteral("ISBN"), true);
        tick(dialog, QStringLiteral("关系人"), true);
    });
    QVERIFY(msg::takeShown().isEmpty());
    const QString text = pdfText(path);
    // Without 借阅状态 the mark has a column of its own, first.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\s*借阅\\s+书名\\s+作者\\s+分类\\s+ISBN\\s+出版社\\s+出版日期\\s+关系人\\s*$"),
                 QRegularExpression::MultilineOption)
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    // Walden has no publication date and the price column is off, so 0140390448 is followed by
    // Penguin and then by the reader 王五.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^已借出\\s+Walden\\s+Thoreau\\s+小说\\s+0140390448\\s+Penguin\\s+王五\\s*$"))
            .match(lineWith(text, QStringLiteral("Walden")))
            .hasMatch(),
        qPrintable(text));
    QVERIFY2(lineWith(text, QStringLiteral("海洋与岛屿")).trimmed().startsWith(QStringLiteral("借入")),
             qPrintable(text));
    // An own copy shows no book friend, as the list does.
    QVERIFY(!text.contains(QStringLiteral("赵六")));

    // The next time the dialog shows the columns chosen; 默认栏目 brings
    // the usual ones back; with none ticked nothing can be printed.
    fixture::runDialog(form_main->action("mfprint"), [&](QDialog *dialog) {
        auto *list = fixture::child<QListWidget>(dialog, "list_columns");
        QStringList ticked;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ticked << list->item(i)->text();
        // The columns come in the list's fixed order, not in the order they were ticked.
        QCOMPARE(ticked, (QStringList{"书名", "作者", "分类", "ISBN", "出版社", "出版日期", "关系人"}));
        auto *ok = fixture::child<QPushButton>(dialog, "button_ok");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        QVERIFY(!ok->isEnabled());
        QTest::mouseClick(fixture::child<QPushButton>(dialog, "button_defaults"), Qt::LeftButton);
        ticked.clear();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ticked << list->item(i)->text();
        // The defaults are the columns of kDefaultHeader, in the same order.
        QCOMPARE(ticked, (QStringList{"书名", "作者", "分类", "出版社", "出版日期", "价格", "借阅状态"}));
        QVERIFY(ok->isEnabled());
        QTest::mouseClick(fixture::child<QPushButton>(dialog, "button_cancel"), Qt::LeftButton);
    });
}

// zeroblob(10000) hex-encodes to 20000 zeros, and each zero becomes 长, giving a title that alone
// overflows a page between two short ones. The export must cut it with an ellipsis and still print
// the last book and a total of 3.
void PrintTest::textLongerThanAPageEndsOnItsPage()
{
    // 20,000 characters: more than a page of its column holds.
    seed(QStringLiteral("insert into book (book_name, book_loan) values ('第一本', 1), "
                        "(replace(hex(zeroblob(10000)), '0', '长'), 1), ('最后一本', 1)"));
    start();
    const QString path = folder->path() + QStringLiteral("books.pdf");
    savePdf(path);
    QVERIFY(msg::takeShown().isEmpty());
    const QStringList pages = pdfPages(path);
    // At most three pages, so the long title is cut within its page instead of flowing over many.
    QVERIFY2(pages.size() <= 3, qPrintable(QString::number(pages.size())));
    const QString text = pages.join(QString());
    QVERIFY(text.contains(QStringLiteral("第一本")) && text.contains(QStringLiteral("最后一本")));
    QVERIFY2(text.contains(QStringLiteral("长…")), qPrintable(text.left(400)));
    // Fewer than the 20000 seeded 长 shows that the title was cut.
    QVERIFY(text.count(QStringLiteral("长")) < 20000);
    QVERIFY(text.contains(QStringLiteral("共 3 本，")));
}

// 3000 rows make the export slow enough to show a progress window. Cancelling it must leave no
// file and report the cancel on the status bar.
void PrintTest::cancelLeavesNoFile()
{
    seedNumbered(3000);
    start();
    bool shown = false;
    const QString path = folder->path() + QStringLiteral("books.pdf");
    savePdf(path, [&](QDialog *) {
        fixture::onNextModal([&](QDialog *progress) {
            shown = progress->inherits("QProgressDialog");
            // The progress window's first button is clicked, and that click cancels the export.
            QTest::mouseClick(progress->findChild<QAbstractButton *>(), Qt::LeftButton);
        });
    });
    QVERIFY(shown);
    QVERIFY(msg::takeShown().isEmpty());
    QCOMPARE(filehelpers::filesIn(folder->path()), QStringList{"data.qmd"});
    QCOMPARE(form_main->statusBar()->currentMessage(), QStringLiteral("导出已取消，没有写出文件。"));
}

// Three ways for writing the PDF to fail, each with the phrase that the error message must
// contain.
void PrintTest::failureNamesTheFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("told");
    QTest::newRow("below a regular file") << QStringLiteral("below a file") << QStringLiteral("路径中有一段不是文件夹");
    QTest::newRow("a full disk") << QStringLiteral("full") << QStringLiteral("磁盘已满");
    QTest::newRow("a read-only disk") << QStringLiteral("read-only") << QStringLiteral("磁盘是只读的");
}

// A failed export shows exactly one error, which names the file, and no success message. An
// existing file and the folder stay as they were, and so does the working directory.
void PrintTest::failureNamesTheFile()
{
    QFETCH(QString, where);
    QFETCH(QString, told);
    seedFixture();
    start();
    fixture::Tmpfs disk;
    QString target;
    if (where == QLatin1String("below a file")) {
        // The data file is a regular file, so a path below it can't be created.
        target = dataFile() + QStringLiteral("/books.pdf");
    } else {
        if (!disk.isMounted())
            QSKIP("no tmpfs can be mounted here");
        target = disk.path() + QStringLiteral("books.pdf");
        // A file already at the target must keep its contents after the failure.
        filehelpers::writeFile(target, "old");
        if (where == QLatin1String("full"))
            disk.fill();
        else
            QVERIFY(disk.makeReadOnly());
    }
    savePdf(target);
    const QList<msg::Shown> shown = msg::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Kind::Error);
    QVERIFY2(shown[0].text.contains(QStringLiteral("“books.pdf”")) && shown[0].text.contains(told),
             qPrintable(shown[0].text));
    QVERIFY(!form_main->statusBar()->currentMessage().startsWith(QStringLiteral("已把")));
    if (where != QLatin1String("below a file")) {
        QCOMPARE(filehelpers::bytes(target), QByteArray("old"));
        QStringList left = filehelpers::filesIn(disk.path());
        // filler.bin is ignored; apart from it, only books.pdf may remain.
        left.removeAll(QStringLiteral("filler.bin"));
        QCOMPARE(left, QStringList{"books.pdf"});
    }
    // folder->path() is the working directory plus a trailing slash, and it must still be so after
    // the failed export.
    QCOMPARE(QDir::currentPath() + QLatin1Char('/'), folder->path());
}
