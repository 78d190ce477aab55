// The helpers the old data file's tests share.
#include "tst_jet.h"

#include "jetfixture.h"
#include "support/fixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>

// The name is appended to folder->path() exactly as given. jetfixture::write fails the test itself
// when the writer fails.
QString JetTest::writeOld(const QJsonObject &description, const QString &name) const
{
    const QString path = folder->path() + name;
    jetfixture::write(description, path);
    return path;
}

// For columns {pub_id, pub_name} the query is "select quote(pub_id)||'|'||quote(pub_name) from pub
// order by pub_id", giving rows like "1|'中华书局'". quote() keeps NULL apart from an empty text ''.
QStringList JetTest::stored(const QString &file, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << QStringLiteral("quote(%1)").arg(c);
    return fixture::column(file, QStringLiteral("select %1 from %2 order by %3")
                                     .arg(quoted.join(QStringLiteral("||'|'||")), table, columns.first()));
}

// Rows come in the description's order, not sorted. Where stored() orders by number, the
// comparison only holds if the description already lists those rows in that order, or if the
// caller sorts them.
QStringList JetTest::expected(const QJsonObject &description, const QString &table, const QList<int> &columns)
{
    QStringList out;
    for (const QJsonValue &row : jetfixture::rows(description, table)) {
        QStringList fields;
        for (const int c : columns)
            fields << jetfixture::quoted(row.toArray().at(c));
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

void JetTest::checkConverted(const QString &file, const QJsonObject &description)
{
    // Every book with its number, every field as the writer was given it
    // (a missing value apart from an empty text, a date as its day).
    QStringList bookColumns;
    // all becomes 0, 1, … n-1, so every book column of the description is taken.
    QList<int> all;
    for (const QJsonValue &c : jetfixture::bookColumns()) {
        bookColumns << c.toObject().value(QStringLiteral("name")).toString();
        all << all.size();
    }
    QStringList books = expected(description, QStringLiteral("book"), all);
    // Sorts by the first field as a number, matching stored()'s order by book_id. A text sort
    // would put "10|…" before "2|…".
    std::sort(books.begin(), books.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('|'), 0, 0).toLongLong() < b.section(QLatin1Char('|'), 0, 0).toLongLong();
    });
    QCOMPARE(stored(file, QStringLiteral("book"), bookColumns), books);
    // The lists in their order, with their numbers.
    QCOMPARE(stored(file, QStringLiteral("category"), {QStringLiteral("cate_id"), QStringLiteral("cate_name")})
                 .replaceInStrings(QRegularExpression(QStringLiteral("^\\d+\\|")), QString()),
             expected(description, QStringLiteral("category"), {0}));
    // The category comparison above strips the stored number and checks the description's first
    // column alone. These three lists instead compare number and name against the description's
    // first two columns.
    for (const QString &list : {QStringLiteral("pub"), QStringLiteral("author"), QStringLiteral("reader")})
        QCOMPARE(stored(file, list, {list + QStringLiteral("_id"), list + QStringLiteral("_name")}),
                 expected(description, list, {0, 1}));
    QCOMPARE(stored(file, QStringLiteral("reg"), {QStringLiteral("reg_passwd")}),
             expected(description, QStringLiteral("reg"), {0}));
}

// Entries are "relative path, space, SHA-1 hex", or "-" for folders and for files that cannot be
// opened. Hidden and system entries count too. Sorting makes the result independent of the
// iteration order.
QStringList JetTest::folderState(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QString sum = QStringLiteral("-");
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly))
            sum = QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        // The folder's own length is cut off the front, leaving the path below it.
        out << path.mid(folder.size()) + QLatin1Char(' ') + sum;
    }
    out.sort();
    return out;
}

// One main runs every slot, both those in tst_reading.cpp and those in tst_moving.cpp.
QTEST_MAIN(JetTest)
