/*
 * Builds an old Jet data file from a made-up catalogue, then times two ways of turning it back
 * into SQLite. measure seeds a catalogue, describe reads its six tables into a JSON description,
 * and writeOldFile hands that description to an external Python writer that produces the old file.
 * Each round converts a fresh copy with jetconvert::convertInPlace and times floorCopy on the old
 * file; floorCopy reads the same tables through jetfile::readWithLibrary and inserts them into a
 * new SQLite file. The medians of both timings are compared against kTarget and printed as one
 * table row.
 */
#include "jet.h"

#include "seed.h"

#include "catalogue/bookcolumns.h"
#include "catalogue/jetconvert.h"
#include "catalogue/schema.h"
#include "formats/jetfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace jetbench {
namespace {

// The largest allowed ratio of the conversion's median to the floor's median. A ratio of exactly
// 3.0 still prints OK.
constexpr double kTarget = 3.0;

// One table of the old file. columns is empty for book, whose columns come from bookcolumns
// instead. order is the column that describe sorts the rows by.
struct Table
{
    const char *name;
    std::vector<const char *> columns;
    // Used only in describe's order by, so rows reach the writer in key order. floorCopy takes
    // rows in whatever order libmdb returns them.
    const char *order;
};

// The six tables as the old file has them (the category table has only its
// name), with the columns each is written with (book: all of its own).
std::vector<Table> tables()
{
    // The order of this list is the order in which tables are described and copied. category and
    // reg list no id column, so their ids never appear in the description.
    return {
        {"book", {}, "book_id"},
        {"category", {"cate_name"}, "cate_id"},
        {"pub", {"pub_id", "pub_name"}, "pub_id"},
        {"author", {"author_id", "author_name"}, "author_id"},
        {"reader", {"reader_id", "reader_name"}, "reader_id"},
        {"reg", {"reg_passwd"}, "reg_id"},
    };
}

// Builds one column entry of the description. The auto key is added only when true, so other
// columns carry just a name and a type.
QJsonObject column(const QString &name, const char *type, bool automatic = false)
{
    QJsonObject c{{QStringLiteral("name"), name}, {QStringLiteral("type"), QLatin1String(type)}};
    if (automatic)
        c.insert(QStringLiteral("auto"), true);
    return c;
}

// The old file's type of each column of book.
const char *jetType(int c)
{
    // Number and Whole map to long, Date to datetime, and the three small kinds to int. Text falls
    // through to the name check below.
    switch (bookcolumns::kind(c)) {
    case bookcolumns::Kind::Number:
    case bookcolumns::Kind::Whole:
        return "long";
    case bookcolumns::Kind::Date:
        return "datetime";
    case bookcolumns::Kind::Rating:
    case bookcolumns::Kind::Loan:
    case bookcolumns::Kind::Read:
        return "int";
    case bookcolumns::Kind::Text:
        break;
    }
    // Among text columns only book_note is written as memo; every other text column is text.
    return bookcolumns::columnName(c) == u"book_note" ? "memo" : "text";
}

// The catalogue's rows as the description of an old file.
QJsonObject describe(const QString &catalogue)
{
    // Opened read only, so describing never changes the catalogue that was just made.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the made catalogue");
    QJsonArray described;
    // Each table becomes one object with name, columns and rows, appended in tables() order.
    for (Table t : tables()) {
        QJsonArray columns;
        QStringList names;
        // book takes every column bookcolumns knows, and only column 0 is marked automatic.
        if (QByteArray(t.name) == "book") {
            for (int c = 0; c < bookcolumns::kColumnCount; ++c) {
                names << bookcolumns::columnName(c).toString();
                columns.append(column(names.last(), jetType(c), c == 0));
            }
        } else {
            for (const char *name : t.columns) {
                names << QLatin1String(name);
                // Any column ending in _id is a long auto column, and anything else is text. For
                // example, pub gives pub_id as long auto and pub_name as text.
                const bool number = names.last().endsWith(u"_id");
                columns.append(column(names.last(), number ? "long" : "text", number));
            }
        }
        // The select lists exactly the described columns in the same order, so result column c
        // matches names[c]. For example, pub gives "select pub_id,pub_name from pub order by
        // pub_id".
        const QByteArray sql =
            "select " + names.join(QLatin1Char(',')).toUtf8() + " from " + t.name + " order by " + t.order;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        QJsonArray rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QJsonArray row;
            for (int c = 0; c < names.size(); ++c) {
                // Values keep SQLite's storage class: null stays null and integers go in as 64-bit
                // numbers. Every other class, reals included, is read as UTF-8 text of its stated
                // byte length.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL:
                    row.append(QJsonValue(QJsonValue::Null));
                    break;
                case SQLITE_INTEGER:
                    row.append(qint64(sqlite3_column_int64(stmt, c)));
                    break;
                default:
                    row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                 sqlite3_column_bytes(stmt, c)));
                }
            }
            rows.append(row);
        }
        sqlite3_finalize(stmt);
        described.append(QJsonObject{{QStringLiteral("name"), QLatin1String(t.name)},
                                     {QStringLiteral("columns"), columns},
                                     {QStringLiteral("rows"), rows}});
    }
    sqlite3_close(db);
    // A fixed password is sent to the writer beside the tables.
    return QJsonObject{{QStringLiteral("password"), QStringLiteral("wopxen")}, {QStringLiteral("tables"), described}};
}

// Writes old.json into folder, then runs the script named by QM_JET_WRITER under /usr/bin/python3
// with the JSON path and the target path. It waits for the script with no time limit.
void writeOldFile(const QJsonObject &description, const QString &folder, const QString &target)
{
    const QString json = QDir(folder).filePath(QStringLiteral("old.json"));
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(description).toJson(QJsonDocument::Compact)) < 0)
        throw std::runtime_error("cannot write the description");
    // Closed before the writer starts, so the whole JSON is on disk when the child reads it.
    f.close();
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QM_JET_WRITER), json, target});
    // A writer that does not finish, or that exits non-zero, throws with its standard error in the
    // message.
    if (!writer.waitForFinished(-1) || writer.exitCode() != 0)
        throw std::runtime_error("the writer failed: " + writer.readAllStandardError().toStdString());
    // The JSON is removed only on success. On a throw it stays in folder until the temporary
    // folder goes.
    QFile::remove(json);
}

// The floor: libmdb's reading of the six tables, every row inserted into a
// new file of the same tables in one transaction.
qint64 floorCopy(const QString &old, const QString &target)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot make the floor's file");
    // A rollback journal with full sync, so the floor's single commit waits on the disk like a
    // durable write.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    // The target gets the catalogue's schema before any row is written into it.
    sqlite3_exec(db, schema::sql(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    qint64 books = 0;
    for (const Table &t : tables()) {
        const QString name = QLatin1String(t.name);
        std::vector<std::string> columns;
        if (name == u"book") {
            for (int c = 0; c < bookcolumns::kColumnCount; ++c)
                columns.push_back(bookcolumns::columnName(c).toString().toStdString());
        } else {
            for (const char *c : t.columns)
                columns.push_back(c);
        }
        // reg is written as an update of reg_passwd on the rows it already has; every other table
        // gets an insert. For example, author gives "insert into author (author_id,author_name)
        // values (?,?)".
        std::string sql = name == u"reg" ? "update reg set reg_passwd = ?" : "insert into " + name.toStdString() + " (";
        if (name != u"reg") {
            std::string marks;
            for (size_t c = 0; c < columns.size(); ++c) {
                sql += (c ? "," : "") + columns[c];
                marks += c ? ",?" : "?";
            }
            sql += ") values (" + marks + ")";
        }
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        // The callback runs once per row with each column's text and byte length. The call returns
        // the row count, or a negative number when libmdb cannot read the table.
        const qint64 rows = jetfile::readWithLibrary(
            old, name, [&](const std::vector<const char *> &texts, const std::vector<int> &lengths) {
                for (size_t c = 0; c < texts.size(); ++c) {
                    // A zero length is bound as null, so empty texts in the old file become nulls
                    // in the floor's file.
                    if (lengths[c] == 0)
                        sqlite3_bind_null(stmt, int(c + 1));
                    else
                        sqlite3_bind_text(stmt, int(c + 1), texts[c], lengths[c], SQLITE_STATIC);
                }
                sqlite3_step(stmt);
                // Reset after each step, so the one prepared statement takes the next row. The
                // next row's binds overwrite these.
                sqlite3_reset(stmt);
            });
        sqlite3_finalize(stmt);
        // The statement is finalized before the check, so a failed read still leaves nothing
        // prepared.
        if (rows < 0)
            throw std::runtime_error("libmdb cannot read the table " + name.toStdString());
        // Only book's row count is returned; measure compares it with the number of books made.
        if (name == u"book")
            books = rows;
    }
    // All six tables are committed at once. A failed commit throws with SQLite's message.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_close(db);
    return books;
}

// Takes the vector by value, so sorting leaves the caller's timings in round order. For example,
// {5,1,3,2} sorts to {1,2,3,5} and gives (2+3)/2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

// Makes the catalogue and the old file once, then runs the given number of rounds and prints one
// row. It returns false at the first thrown error, and false after printing if any round read or
// converted the wrong number of books.
bool measure(int books, int runs, const QString &dir, bool header)
{
    // QTemporaryDir fills in the XXXXXX with a unique suffix. The folder and everything in it are
    // removed when work goes out of scope, on every return.
    QTemporaryDir work(dir.isEmpty() ? QDir::tempPath() + QStringLiteral("/quillmere_jet_XXXXXX")
                                     : QDir(dir).filePath(QStringLiteral("quillmere_jet_XXXXXX")));
    if (!work.isValid()) {
        std::fprintf(stderr, "quillmere_bench: cannot make a folder in %s\n", qPrintable(dir));
        return false;
    }
    QElapsedTimer clock;
    // This clock covers making the catalogue and the old file, the time the header reports as
    // "made in".
    clock.start();
    const QString seeded = work.filePath(QStringLiteral("seed.qmd"));
    const QString old = work.filePath(QStringLiteral("old.qmd"));
    try {
        // seed.qmd is only the source for describe; every round works from old.qmd.
        seed::makeCatalogue(seeded, books);
        writeOldFile(describe(seeded), work.path(), old);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmere_bench: %s\n", e.what());
        return false;
    }
    if (header)
        std::printf(
            "The old data file: a Jet 4.0 file of %d books (%.1f MB, made in %.1f s); %d rounds in one process,\n"
            "each on a fresh copy. conversion: jetconvert::convertInPlace (the start's work after the yes).\n"
            "floor: libmdb reading the six tables (mdb_fetch_row, every column bound as text) and SQLite\n"
            "inserting the rows into a new file of the same tables, one transaction, prepared statements.\n\n",
            books, double(QFileInfo(old).size()) / (1024.0 * 1024.0), double(clock.elapsed()) / 1000.0, runs);

    std::vector<double> conversions, floors;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        const QString round = work.filePath(QStringLiteral("round%1").arg(r));
        QDir().mkpath(round);
        const QString data = QDir(round).filePath(QStringLiteral("data.qmd"));
        const QString floorFile = QDir(round).filePath(QStringLiteral("floor.qmd"));
        // The conversion rewrites the file it is given, so each round converts its own copy. The
        // floor only reads old.
        QFile::copy(old, data);
        const auto convert = [&] {
            QElapsedTimer t;
            t.start();
            const jetconvert::Summary summary = jetconvert::convertInPlace(data);
            conversions.push_back(double(t.nsecsElapsed()) / 1e6);
            // A conversion that gives the wrong count is still timed, and the rounds go on; only
            // ok records the failure.
            if (summary.books != books) {
                std::fprintf(stderr, "quillmere_bench: the conversion gave %lld books of %d\n", summary.books, books);
                ok = false;
            }
        };
        const auto floor = [&] {
            QElapsedTimer t;
            t.start();
            const qint64 read = floorCopy(old, floorFile);
            floors.push_back(double(t.nsecsElapsed()) / 1e6);
            if (read != books)
                ok = false;
        };
        try {
            // Even rounds convert first and odd rounds take the floor first. For example, with 3
            // runs the order is convert, floor, floor, convert, convert, floor.
            if (r % 2 == 0) {
                convert();
                floor();
            } else {
                floor();
                convert();
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "quillmere_bench: %s\n", e.what());
            return false;
        }
        // Each round's folder is deleted before the next round, so only one round's files are on
        // disk at a time.
        QDir(round).removeRecursively();
    }
    // This is a ratio of the two medians, not a median of per-round ratios.
    const double ratio = median(conversions) / median(floors);
    std::printf("%-34s %10s %10s %10s %7s %8s\n", "step", "median ms", "largest ms", "floor ms", "ratio", "target");
    std::printf("%-34s %10.0f %10.0f %10.0f %7.2f %5s %s\n", "converting the old data file", median(conversions),
                *std::max_element(conversions.begin(), conversions.end()), median(floors), ratio,
                qPrintable(QStringLiteral("≤ %1").arg(kTarget)), ratio <= kTarget ? "OK" : "MISSED");
    return ok;
}

} // namespace jetbench
