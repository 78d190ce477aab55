/*
 * Builds JSON descriptions of small catalogues, each a password and a list of tables with typed
 * columns, positional rows, optional deleted rows and an optional autonumber. It writes them to a
 * database file with an external Python writer and reads tables back with mdb-export. chosenBooks
 * holds hand-picked edge cases, and manyBooks reuses its tables with a large generated book table.
 * write turns a description into a file, and exportOf dumps one table of that file.
 * exportedByReader predicts that dump from the same description, so a test can compare the two
 * strings directly, while quoted renders the same values as SQL literals.
 */
#include "jetfixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace jetfixture {
namespace {

// Every column has a name and a type. Text columns also get a size of 255, and only text and memo
// columns carry the compress flag, which defaults to on.
QJsonObject column(const QString &name, const QString &type, bool compress = true)
{
    QJsonObject c{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
    if (type == u"text")
        c.insert(QStringLiteral("size"), 255);
    if (type == u"text" || type == u"memo")
        c.insert(QStringLiteral("compress"), compress);
    return c;
}

// A summary of more than 64 KB as stored (UCS-2, two bytes a character).
QString longSummary()
{
    // Each piece is 9 characters, so 4,000 pieces make 36,000 characters, or 72,000 bytes as
    // UCS-2, which is past 65,536.
    QString s;
    for (int i = 0; i < 4000; ++i)
        s += QStringLiteral("第%1段：藏书记录。").arg(i % 10);
    return s;
}

// A summary of about a kilobyte: over a row, under a page.
QString mediumSummary()
{
    QString s;
    // For i of 0 to 9 a line is 12 characters, and for i of 10 to 39 it is 14, giving 540
    // characters, or about 1,080 bytes as UCS-2.
    for (int i = 0; i < 40; ++i)
        s += QStringLiteral("Line %1 第%1行\r\n").arg(i);
    return s;
}

// A JSON null marks a missing value, which the rows keep apart from an empty string.
QJsonValue null()
{
    return QJsonValue(QJsonValue::Null);
}

} // namespace

// The deleted key is added only when there are deleted rows, so a table built without them has no
// such key.
QJsonObject table(const QString &name, const QJsonArray &columns, const QJsonArray &rows, const QJsonArray &deleted)
{
    QJsonObject t{{QStringLiteral("name"), name}, {QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows}};
    if (!deleted.isEmpty())
        t.insert(QStringLiteral("deleted"), deleted);
    return t;
}

// Rows are positional arrays of 19 values that must follow this column order; exportedByReader
// matches value i to column i. The author, second author and buya texts are stored uncompressed.
QJsonArray bookColumns()
{
    QJsonObject id = column(QStringLiteral("book_id"), QStringLiteral("long"));
    id.insert(QStringLiteral("auto"), true);
    const QString text = QStringLiteral("text");
    return {
        id,
        column(QStringLiteral("book_name"), text),
        column(QStringLiteral("book_cate"), text),
        column(QStringLiteral("book_author"), text, false),
        column(QStringLiteral("book_author2"), text, false),
        column(QStringLiteral("book_language"), text),
        column(QStringLiteral("book_isbn"), text),
        column(QStringLiteral("book_pub"), text),
        column(QStringLiteral("book_pubd"), QStringLiteral("datetime")),
        column(QStringLiteral("book_pages"), QStringLiteral("long")),
        column(QStringLiteral("book_buya"), text, false),
        column(QStringLiteral("book_buyd"), QStringLiteral("datetime")),
        column(QStringLiteral("book_value"), text),
        column(QStringLiteral("book_rating"), QStringLiteral("int")),
        column(QStringLiteral("book_loan"), QStringLiteral("int")),
        column(QStringLiteral("book_readed"), QStringLiteral("int")),
        column(QStringLiteral("book_reader"), text),
        column(QStringLiteral("book_loand"), QStringLiteral("datetime")),
        column(QStringLiteral("book_note"), QStringLiteral("memo")),
    };
}

// For a prefix such as pub this gives an autonumbered pub_id and a text pub_name.
QJsonArray listColumns(const QString &table)
{
    QJsonObject id = column(table + QStringLiteral("_id"), QStringLiteral("long"));
    id.insert(QStringLiteral("auto"), true);
    return {id, column(table + QStringLiteral("_name"), QStringLiteral("text"))};
}

// This is the single value of the reg table's only row.
QString chosenPassword()
{
    return QStringLiteral("书目2024");
}

QJsonObject chosenBooks()
{
    const QJsonArray books{
        // Lent out: a loan opens, dated with its loan date. A summary kept
        // in its row, with a line break.
        QJsonArray{1, u"红楼梦"_qs, u"文学"_qs, u"曹雪芹"_qs, u"高鹗"_qs, u"中文"_qs, u"978-7-02-000220-7"_qs,
                   u"人民文学出版社"_qs, u"1982-03-01"_qs, 1606, u"新华书店"_qs, u"1990-05-04"_qs, u"59.70"_qs, 1, 3, 1,
                   u"张三"_qs, u"2024-01-15"_qs, u"四大名著之一。\r\n第二行"_qs},
        // Borrowed in. Text beyond the Basic Multilingual Plane: U+20001
        // fits the compressed form (the title is kept so), U+1F600 (low
        // byte 0) never does. A day
        // before 1900, one after 2038, one with a time of day. A summary of
        // more than 64 KB.
        QJsonArray{2, u"Learning Python 编程 𠀁"_qs, u"计算机"_qs, u"Mark Lutz 😀"_qs, null(), u"English"_qs,
                   u"9787111"_qs, u"机械工业出版社"_qs, u"1850-06-01"_qs, 0, u"网上书店 𠀁"_qs,
                   u"2003-05-01T14:30:00"_qs, u"12.5元"_qs, 2, 2, 2, u"李四"_qs, u"2050-12-31"_qs, longSummary()},
        // Empty texts beside missing values; codes no window knows.
        QJsonArray{3, u""_qs, u""_qs, u""_qs, null(), null(), null(), u""_qs, null(), null(), u""_qs, null(), u""_qs, 7,
                   9, 0, u""_qs, null(), u""_qs},
        // Texts a spreadsheet would run, an own copy that still names its
        // last friend (no loan), a summary of about a kilobyte.
        QJsonArray{5, u"=1+2"_qs, u"文学"_qs, u"'=x"_qs, u"@home"_qs, u"中文"_qs, u"[7-5327]"_qs, null(),
                   u"2001-02-03T00:00:00"_qs, 320, null(), null(), null(), 5, 1, 2, u"王五"_qs, u"2019-09-09"_qs,
                   mediumSummary()},
        QJsonArray{7, u"短"_qs, null(), null(), null(), null(), null(), null(), null(), null(), null(), null(), null(),
                   null(), null(), null(), null(), null(), null()},
    };
    const QJsonArray deleted{
        QJsonArray{4, u"已删除的书"_qs, u"文学"_qs, null(), null(), null(), null(), null(), null(), null(), null(),
                   null(), null(), 1, 3, 1, u"赵六"_qs, u"2020-01-01"_qs, null()},
        QJsonArray{6, u"也删除了"_qs, null(), null(), null(), null(), null(), null(), null(), null(), null(), null(),
                   null(), null(), 1, null(), null(), null(), null()},
    };
    QJsonObject book = table(QStringLiteral("book"), bookColumns(), books, deleted);
    // The old program had given numbers up to 19 (books deleted since).
    book.insert(QStringLiteral("autonumber"), 20);
    // The category table has no id column. Its rows include an empty name and a null name, so both
    // stay distinct.
    const QJsonArray categoryColumns{column(QStringLiteral("cate_name"), QStringLiteral("text"))};
    const QJsonArray categories{QJsonArray{u"文学"_qs}, QJsonArray{u"计算机"_qs}, QJsonArray{u"空类别"_qs},
                                QJsonArray{u""_qs}, QJsonArray{null()}};
    const QJsonArray publishers{QJsonArray{1, u"人民文学出版社"_qs}, QJsonArray{2, u"机械工业出版社"_qs},
                                QJsonArray{5, u"中华书局"_qs}};
    const QJsonArray authors{QJsonArray{1, u"曹雪芹"_qs}, QJsonArray{3, u"Mark Lutz 😀"_qs}};
    const QJsonArray readers{QJsonArray{1, u"张三"_qs}, QJsonArray{2, u"李四"_qs}, QJsonArray{4, u"王五"_qs}};
    const QJsonArray regColumns{column(QStringLiteral("reg_passwd"), QStringLiteral("text"))};
    return QJsonObject{
        {QStringLiteral("password"), QStringLiteral("wopxen")},
        {QStringLiteral("tables"),
         QJsonArray{book, table(QStringLiteral("category"), categoryColumns, categories),
                    table(QStringLiteral("pub"), listColumns(QStringLiteral("pub")), publishers),
                    table(QStringLiteral("author"), listColumns(QStringLiteral("author")), authors),
                    table(QStringLiteral("reader"), listColumns(QStringLiteral("reader")), readers),
                    table(QStringLiteral("reg"), regColumns, QJsonArray{QJsonArray{chosenPassword()}})}},
    };
}

// The password and the other tables come from chosenBooks. Only the book table is rebuilt, with
// count rows, no deleted rows and no autonumber key.
QJsonObject manyBooks(int count)
{
    QJsonObject description = chosenBooks();
    QJsonArray tables = description.value(QStringLiteral("tables")).toArray();
    QJsonArray books;
    // Rows of some 500 bytes: 4,000 books take more pages than the 472 one
    // map of its own can name, and the table names its pages through map
    // pages.
    const QString title = QStringLiteral("一本很长的书名，").repeated(10);
    const QString shop = QStringLiteral("城东新华书店三楼，").repeated(11);
    for (int i = 1; i <= count; ++i) {
        // Every seventh book is lent out (loan 3) and gets a reader and a loan date; the others
        // have null there. For i = 14 the reader is 书友5, dated 2023-06-01.
        const int loan = i % 7 == 0 ? 3 : 1;
        books.append(QJsonArray{
            i, title + QString::number(i), QStringLiteral("类别%1").arg(i % 13), QStringLiteral("作者%1").arg(i % 101),
            null(), u"中文"_qs, QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0')), u"出版社"_qs,
            QStringLiteral("19%1-01-02").arg(50 + i % 50), i % 900, shop, null(), QString::number(i % 97), 1 + i % 5,
            loan, 1 + i % 2, loan == 3 ? QJsonValue(QStringLiteral("书友%1").arg(i % 9)) : null(),
            loan == 3 ? QJsonValue(u"2023-06-01"_qs) : null(), null()});
    }
    // Index 0 is the book table because chosenBooks lists it first.
    tables[0] = table(QStringLiteral("book"), bookColumns(), books);
    description.insert(QStringLiteral("tables"), tables);
    return description;
}

// The description goes through a temporary JSON file that disappears on return. If anything fails,
// the QVERIFY macros mark the test failed and return from this function only.
void write(const QJsonObject &description, const QString &path)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile json(dir.filePath(QStringLiteral("description.json")));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(description).toJson(QJsonDocument::Compact));
    // The file is closed before the writer starts, so the writer reads every written byte.
    json.close();
    QProcess writer;
    // The writer gets the JSON file and the target path as its arguments.
    writer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_JET_WRITER), json.fileName(), path});
    QVERIFY(writer.waitForFinished(120000));
    QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
             writer.readAllStandardError().constData());
}

// Only live rows are returned, never deleted ones. The result is empty when no table has that
// name.
QJsonArray rows(const QJsonObject &description, const QString &name)
{
    for (const QJsonValue &t : description.value(QStringLiteral("tables")).toArray())
        if (t.toObject().value(QStringLiteral("name")).toString() == name)
            return t.toObject().value(QStringLiteral("rows")).toArray();
    return {};
}

// Renders one value as an SQL literal. A number is written as an integer, and a string is put in
// single quotes with its quotes doubled, so 'x becomes '''x'.
QString quoted(const QJsonValue &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.isDouble())
        return QString::number(value.toInteger());
    QString text = value.toString();
    // A date and time of the description keeps its day.
    static const QRegularExpression dateTime(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T\\d{2}:\\d{2}:\\d{2}$"));
    // For example, 2003-05-01T14:30:00 becomes 2003-05-01, while a plain date such as 1982-03-01
    // does not match and stays as it is.
    if (const QRegularExpressionMatch m = dateTime.match(text); m.hasMatch())
        text = m.captured(1);
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Predicts exportOf's output from the description. The first line is the header of column names,
// followed by one line per live row, each line ending in a newline.
QString exportedByReader(const QJsonObject &description, const QString &name)
{
    QJsonArray columns;
    for (const QJsonValue &t : description.value(QStringLiteral("tables")).toArray())
        if (t.toObject().value(QStringLiteral("name")).toString() == name)
            columns = t.toObject().value(QStringLiteral("columns")).toArray();
    QStringList lines;
    QStringList header;
    for (const QJsonValue &c : columns)
        header << c.toObject().value(QStringLiteral("name")).toString();
    lines << header.join(QLatin1Char(','));
    static const QRegularExpression beyondBmp(QStringLiteral("[\\x{10000}-\\x{10FFFF}]"));
    for (const QJsonValue &row : rows(description, name)) {
        QStringList fields;
        const QJsonArray values = row.toArray();
        for (int i = 0; i < values.size(); ++i) {
            const QJsonValue v = values[i];
            const QString type = columns[i].toObject().value(QStringLiteral("type")).toString();
            // Both null and the empty string come out as NULL, so the export cannot tell them
            // apart.
            if (v.isNull() || (v.isString() && v.toString().isEmpty())) {
                fields << QStringLiteral("NULL");
            } else if (v.isDouble()) {
                fields << QString::number(v.toInteger());
            } else if (type == u"datetime") {
                const QString day = v.toString().left(10);
                // Days compare as text, which works for this fixed year-month-day form. 1850-06-01
                // comes out as 1900-01-00, while 1899-12-31 itself is kept.
                fields << QLatin1Char('"') + (day < u"1899-12-31" ? QStringLiteral("1900-01-00") : day) +
                              QLatin1Char('"');
            } else {
                QString text = v.toString();
                text.replace(beyondBmp, QStringLiteral("??"));
                fields << QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            }
        }
        lines << fields.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Nulls are exported as NULL, and dates and date-times both use the day alone, which matches
// exportedByReader.
QString exportOf(const QString &file, const QString &name)
{
    QProcess reader;
    reader.start(QStringLiteral("mdb-export"),
                 {QStringLiteral("-0"), QStringLiteral("NULL"), QStringLiteral("-D"), QStringLiteral("%Y-%m-%d"),
                  QStringLiteral("-T"), QStringLiteral("%Y-%m-%d"), file, name});
    // On failure the returned text begins with mdb-export failed: followed by its error output, so
    // comparing it with an expected export fails and shows the reason.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return QStringLiteral("mdb-export failed: ") + QString::fromLocal8Bit(reader.readAllStandardError());
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace jetfixture
