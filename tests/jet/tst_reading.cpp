// The old data files the tests write, read by another program; their
// conversion, value by value; the files that are refused.
#include "tst_jet.h"

#include "catalogue/catalogue.h"
#include "catalogue/jetconvert.h"
#include "jetfixture.h"
#include "store/usererror.h"
#include "support/filehelpers.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <functional>

namespace {

// The description without one of its tables, or one table's column.
QJsonObject without(QJsonObject description, const QString &table, const QString &column = QString())
{
    // Tables other than the named one are copied unchanged. With no column given, the named table
    // is dropped.
    QJsonArray tables;
    for (const QJsonValue &t : description.value(QStringLiteral("tables")).toArray()) {
        QJsonObject o = t.toObject();
        if (o.value(QStringLiteral("name")).toString() != table) {
            tables.append(o);
            continue;
        }
        if (column.isEmpty())
            continue;
        QJsonArray columns = o.value(QStringLiteral("columns")).toArray();
        QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
        // Only the first column with that name is removed, and the same index from every row. If
        // none matches, the table keeps its columns.
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].toObject().value(QStringLiteral("name")).toString() != column)
                continue;
            columns.removeAt(i);
            for (int r = 0; r < rows.size(); ++r) {
                QJsonArray row = rows[r].toArray();
                row.removeAt(i);
                rows[r] = row;
            }
            break;
        }
        o.insert(QStringLiteral("columns"), columns);
        o.insert(QStringLiteral("rows"), rows);
        // The table's deleted rows are dropped altogether rather than cut down like the living
        // ones.
        o.remove(QStringLiteral("deleted"));
        tables.append(o);
    }
    description.insert(QStringLiteral("tables"), tables);
    return description;
}

// Changes bytes of a file in place.
void patch(const QString &path, qint64 at, const QByteArray &bytes)
{
    // ReadWrite keeps the rest of the file; only the given bytes are overwritten at the offset.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    // A failing check here returns from patch only; the test goes on.
    QCOMPARE(f.write(bytes), bytes.size());
}

// The four bytes are in the host's byte order, so they are little-endian only on a little-endian
// host.
QByteArray le32(quint32 n)
{
    return QByteArray(reinterpret_cast<const char *>(&n), 4);
}

// The page size these tests assume for offsets and cuts.
constexpr qint64 kPage = 4096;
// The writer puts the first table's (book's) definition on page 3.
constexpr qint64 kBookDefinition = 3 * kPage;

} // namespace

void JetTest::fixturesAreReadByAnotherReader_data()
{
    QTest::addColumn<QJsonObject>("description");
    // Texts the file holds in each of Jet's forms: compressed (FF FE, then
    // one byte a character) and UCS-2.
    QTest::addColumn<QByteArray>("compressed");
    QTest::addColumn<QString>("uncompressed");
    // Whether a table names its pages through map pages (type 5): too many
    // for a map of its own.
    QTest::addColumn<bool>("mapPages");
    // Chosen books hold a compressed sample after the FF FE marker and a UCS-2 one. Their table
    // needs no map pages.
    QTest::newRow("chosen books") << jetfixture::chosenBooks()
                                  << QByteArray("\xff\xfe"
                                                "Learning Python ")
                                  << QStringLiteral("Mark Lutz ") << false;
    // An empty QByteArray is contained in any file, so the compressed check passes trivially here.
    // 4000 books are meant to need map pages.
    QTest::newRow("many books") << jetfixture::manyBooks(4000) << QByteArray() << QStringLiteral("作者1") << true;
}

void JetTest::fixturesAreReadByAnotherReader()
{
    QFETCH(QJsonObject, description);
    QFETCH(QByteArray, compressed);
    QFETCH(QString, uncompressed);
    QFETCH(bool, mapPages);
    const QString file = writeOld(description, QStringLiteral("old.qmd"));
    // Each of the six tables, exported by the other reader, must match what that reader should
    // show for the description.
    for (const QString &table : {QStringLiteral("book"), QStringLiteral("category"), QStringLiteral("pub"),
                                 QStringLiteral("author"), QStringLiteral("reader"), QStringLiteral("reg")})
        QCOMPARE(jetfixture::exportOf(file, table), jetfixture::exportedByReader(description, table));
    const QByteArray bytes = filehelpers::bytes(file);
    QVERIFY(bytes.contains(compressed));
    // The sample's UTF-16 bytes in host order, two per character.
    QVERIFY(bytes.contains(QByteArray(reinterpret_cast<const char *>(uncompressed.utf16()), uncompressed.size() * 2)));
    bool mapPage = false;
    // Looks only at the first two bytes of each page for 05 01.
    for (qsizetype page = 0; page < bytes.size(); page += kPage)
        mapPage |= bytes.mid(page, 2) == QByteArray("\x05\x01", 2);
    QCOMPARE(mapPage, mapPages);
}

void JetTest::conversionKeepsEveryValue()
{
    const QJsonObject description = jetfixture::chosenBooks();
    const QString file = writeOld(description, QStringLiteral("data.qmd"));
    const QByteArray old = filehelpers::bytes(file);

    // No progress callback is passed, so nothing can cancel.
    const jetconvert::Summary summary = jetconvert::convertInPlace(file);
    QVERIFY(!summary.cancelled);
    checkConverted(file, description);
    // The old file, untouched, beside it.
    QCOMPARE(summary.keptAs, folder->path() + QStringLiteral("data-old-jet.qmd"));
    QCOMPARE(filehelpers::bytes(summary.keptAs), old);
    // Exactly two files are left: the new catalogue and the kept original, with nothing else
    // behind.
    QCOMPARE(filehelpers::filesIn(folder->path()),
             (QStringList{QStringLiteral("data-old-jet.qmd"), QStringLiteral("data.qmd")}));
    // The counter past every number the old program gave (it had given 19).
    QCOMPARE(fixture::value(file, QStringLiteral("select seq from sqlite_sequence where name = 'book'")),
             QStringLiteral("19"));
    // The lent book and the borrowed one are on loan from their loan dates;
    // the own copy that still names a friend is not.
    QCOMPARE(
        stored(file, QStringLiteral("loan_history"),
               {QStringLiteral("book_id"), QStringLiteral("loan_kind"), QStringLiteral("loan_reader"),
                QStringLiteral("loan_start"), QStringLiteral("loan_end")}),
        (QStringList{QStringLiteral("1|3|'张三'|'2024-01-15'|NULL"), QStringLiteral("2|2|'李四'|'2050-12-31'|NULL")}));
    // Five living books and two open loans; the own copy naming a friend gives no loan.
    QCOMPARE(summary.books, qint64(5));
    QCOMPARE(summary.loans, qint64(2));
    // The time of day dropped, and said.
    QCOMPARE(summary.notes.size(), size_t(1));
    // The note's row is the old book number 2, whose purchase date had a time of day.
    QCOMPARE(summary.notes[0].row, qint64(2));
    QVERIFY2(summary.notes[0].detail.contains(QStringLiteral("14:30:00")), qPrintable(summary.notes[0].detail));
    QVERIFY(summary.text(file).contains(QStringLiteral("编号2的书，购买日期：")));

    // The program takes it as its catalogue, the user's password included.
    Catalogue catalogue(file);
    QVERIFY(catalogue.hasPassword());
    QVERIFY(catalogue.passwordMatches(jetfixture::chosenPassword()));
    QCOMPARE(fixture::value(file, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    // Old numbers are kept, so old book 7 is found by its number.
    QCOMPARE(catalogue.book(7)->text(u"book_name"), QStringLiteral("短"));
    // The counter stood at 19, so the next book gets 20.
    QCOMPARE(catalogue.addBook({{QStringLiteral("book_name"), QStringLiteral("新书")}}), qint64(20));
}

// The callback records the last done count. It returns true only while the reported total is the
// book count, so a wrong total would stop the conversion.
void JetTest::conversionOfManyBooks()
{
    const int count = 4000;
    const QJsonObject description = jetfixture::manyBooks(count);
    const QString file = writeOld(description, QStringLiteral("data.qmd"));
    qint64 told = 0;
    const jetconvert::Summary summary = jetconvert::convertInPlace(file, [&](qint64 done, qint64 total) {
        told = done;
        return total == count;
    });
    // The last call reports every book as done.
    QCOMPARE(told, qint64(count));
    QCOMPARE(summary.books, qint64(count));
    checkConverted(file, description);
    // With integer division, 4000 / 7 gives 571 open loans.
    QCOMPARE(summary.loans, qint64(count / 7));
}

// data-old-jet.qmd and data-old-jet-2.qmd are taken, so the original goes to -3. The existing
// files keep their bytes.
void JetTest::oldFileIsKeptUnderAFreeName()
{
    const QString file = writeOld(jetfixture::chosenBooks(), QStringLiteral("data.qmd"));
    filehelpers::writeFile(folder->path() + QStringLiteral("data-old-jet.qmd"), "an earlier one");
    filehelpers::writeFile(folder->path() + QStringLiteral("data-old-jet-2.qmd"), "and another");
    const jetconvert::Summary summary = jetconvert::convertInPlace(file);
    QCOMPARE(summary.keptAs, folder->path() + QStringLiteral("data-old-jet-3.qmd"));
    QCOMPARE(filehelpers::bytes(folder->path() + QStringLiteral("data-old-jet.qmd")), QByteArray("an earlier one"));
    QCOMPARE(filehelpers::bytes(folder->path() + QStringLiteral("data-old-jet-2.qmd")), QByteArray("and another"));
    QCOMPARE(fixture::value(file, QStringLiteral("select count(*) from book")), QStringLiteral("5"));
}

void JetTest::badFileChangesNothing_data()
{
    // Each row holds a function that makes the bad file through the running test's folder, plus
    // words that must all appear in the refusal.
    QTest::addColumn<std::function<QString(JetTest *)>>("make");
    QTest::addColumn<QStringList>("words");
    using Make = std::function<QString(JetTest *)>;
    const auto chosen = [](JetTest *t) { return t->writeOld(jetfixture::chosenBooks(), QStringLiteral("old.qmd")); };

    QTest::newRow("a text file") << Make([](JetTest *t) {
        const QString path = t->folder->path() + QStringLiteral("old.qmd");
        filehelpers::writeFile(path, QByteArray("书名,作者\n围城,钱锺书\n").repeated(500));
        return path;
    }) << QStringList{QStringLiteral("不是旧版的数据文件")};
    QTest::newRow("a catalogue of this program")
        << Make([](JetTest *t) { return filehelpers::makeCatalogue(t->folder->path() + QStringLiteral("old.qmd"), 3); })
        << QStringList{QStringLiteral("不是旧版的数据文件")};
    // Signature text from offset 4, and the 32-bit value at 0x14 set to 2.
    QTest::newRow("an ACCDB file") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        patch(path, 4, QByteArray("Standard ACE DB"));
        patch(path, 0x14, le32(2));
        return path;
    }) << QStringList{QStringLiteral("ACCDB")};
    // The 32-bit value at 0x14 set to 0 must be reported as Jet 3.
    QTest::newRow("a Jet 3 file") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        patch(path, 0x14, le32(0));
        return path;
    }) << QStringList{QStringLiteral("Jet 3")};
    // A changed 32-bit value at 0x3E must bring the message that the pages are encrypted.
    QTest::newRow("pages encrypted") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        patch(path, 0x3E, le32(0x4EBC8AFB ^ 0x1234));
        return path;
    }) << QStringList{QStringLiteral("经过加密")};
    // Without reader and reg, the message names both missing tables and the four that are there.
    QTest::newRow("tables missing") << Make([](JetTest *t) {
        return t->writeOld(without(without(jetfixture::chosenBooks(), QStringLiteral("reader")), QStringLiteral("reg")),
                           QStringLiteral("old.qmd"));
    }) << QStringList{QStringLiteral("缺少表 reader、reg"), QStringLiteral("book、category、pub、author")};
    // The missing column is named as table.column.
    QTest::newRow("a column missing") << Make([](JetTest *t) {
        return t->writeOld(without(jetfixture::chosenBooks(), QStringLiteral("book"), QStringLiteral("book_note")),
                           QStringLiteral("old.qmd"));
    }) << QStringList{QStringLiteral("book.book_note")};
    QTest::newRow("cut inside a page") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // Cutting 1000 bytes leaves a size that is not a whole number of 4096-byte pages.
        QFile(path).resize(QFileInfo(path).size() - 1000);
        return path;
    }) << QStringList{QStringLiteral("不完整或者已经损坏"), QStringLiteral("不是整页")};
    QTest::newRow("cut at a page") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // Cutting three whole pages keeps a whole-page size but loses pages the tables need.
        QFile(path).resize(QFileInfo(path).size() - 3 * kPage);
        return path;
    }) << QStringList{QStringLiteral("不完整或者已经损坏")};
    QTest::newRow("cut to its first pages") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // Only pages 0 to 3 stay, up to and including the book definition on page 3.
        QFile(path).resize(4 * kPage);
        return path;
    }) << QStringList{QStringLiteral("不完整或者已经损坏")};
    QTest::newRow("a definition in a loop") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // Points offset 4 of the definition page at page 3, the page itself, so following the
        // definition's pages never ends.
        patch(path, kBookDefinition + 4, le32(3));
        return path;
    }) << QStringList{QStringLiteral("表“book”的定义的页面构成了循环")};
    QTest::newRow("rows missing") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // Changes offset 16 of the definition to 99, while only 5 rows can be read.
        patch(path, kBookDefinition + 16, le32(99));
        return path;
    }) << QStringList{QStringLiteral("表“book”应有99行，实际读到5行")};
    QTest::newRow("a page map pointing past the end") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // The expected message names page 32767, 0x7FFF.
        patch(path, kBookDefinition + 55, le32(0x7FFF00));
        return path;
    }) << QStringList{QStringLiteral("表“book”的页面表在第32767页")};
    QTest::newRow("pages overwritten") << Make([chosen](JetTest *t) {
        const QString path = chosen(t);
        // Six pages from page 5 are filled with 0x5a bytes.
        patch(path, 5 * kPage, QByteArray(6 * kPage, '\x5a'));
        return path;
    }) << QStringList{QStringLiteral("不完整或者已经损坏")};
    QTest::newRow("a folder") << Make([](JetTest *t) {
        const QString path = t->folder->path() + QStringLiteral("old.qmd");
        QDir().mkpath(path);
        return path;
    }) << QStringList{QStringLiteral("这是一个文件夹")};
    QTest::newRow("below a file") << Make([](JetTest *t) {
        filehelpers::writeFile(t->folder->path() + QStringLiteral("notes.txt"), "x");
        // A path whose parent is a file, not a folder.
        return t->folder->path() + QStringLiteral("notes.txt/old.qmd");
    }) << QStringList{QStringLiteral("无法读取文件")};
    QTest::newRow("missing") << Make([](JetTest *t) { return t->folder->path() + QStringLiteral("old.qmd"); })
                             << QStringList{QStringLiteral("找不到文件")};
}

// Each bad file must raise a UserError naming old.qmd and holding every listed word, with the
// folder unchanged.
void JetTest::badFileChangesNothing()
{
    QFETCH(std::function<QString(JetTest *)>, make);
    QFETCH(QStringList, words);
    const QString file = make(this);
    const QStringList before = folderState(folder->path());
    QString message;
    try {
        jetconvert::convertInPlace(file);
    } catch (const UserError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("“old.qmd”")), qPrintable(message));
    for (const QString &w : words)
        QVERIFY2(message.contains(w), qPrintable(message));
    QCOMPARE(folderState(folder->path()), before);
}

void JetTest::failedWriteChangesNothing_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("a read-only disk") << false;
    QTest::newRow("a full disk") << true;
}

void JetTest::failedWriteChangesNothing()
{
    QFETCH(bool, full);
    // A 1 MiB disk. The test is skipped where it cannot be mounted.
    fixture::Tmpfs disk(1024 * 1024);
    if (!disk.isMounted())
        QSKIP("mounting a small disk is not allowed here");
    const QString file = disk.path() + QStringLiteral("data.qmd");
    jetfixture::write(jetfixture::chosenBooks(), file);
    // The disk is filled or made read-only only after the old file is written, so the conversion
    // finds it but cannot write.
    if (full)
        disk.fill();
    else
        QVERIFY(disk.makeReadOnly());
    const QStringList before = folderState(disk.path());
    QString message;
    try {
        jetconvert::convertInPlace(file);
    } catch (const UserError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("无法转换旧版数据文件“data.qmd”")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("converting")), qPrintable(message));
    QCOMPARE(folderState(disk.path()), before);
}

void JetTest::stoppedConversionLeavesNothing()
{
    const QString file = writeOld(jetfixture::chosenBooks(), QStringLiteral("data.qmd"));
    const QStringList before = folderState(folder->path());
    // The callback stops at its first call. That is reported as cancelled, with no exception and
    // every file as before.
    const jetconvert::Summary summary = jetconvert::convertInPlace(file, [](qint64, qint64) { return false; });
    QVERIFY(summary.cancelled);
    QCOMPARE(folderState(folder->path()), before);
}
