/*
 * Converts the old Jet data file into a new catalogue file, and in place swaps the new file in for
 * the old one. write creates the schema in a target file and fills it in one transaction from an
 * OldCatalogue: numbered books first, then numberless ones, then the four lists, the password and
 * the current loans. Any failure or stop removes the target. convertInPlace writes under a free
 * passing name beside the old file, then renames the old file to a kept name and the new one to
 * the old file's name, never over an existing file. Summary::text puts the outcome into words.
 */
#include "jetconvert.h"

#include "loanhistory.h"
#include "schema.h"
#include "storedalready.h"

#include "store/connection.h"
#include "store/datafile.h"
#include "store/statement.h"
#include "store/transaction.h"
#include "store/usererror.h"
#include "store/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace jetconvert {
namespace {

// How often the progress is told, in books.
constexpr qint64 kProgressEvery = 500;
// How many of the notes the summary lists one by one.
constexpr int kListedNotes = 12;

// Thrown when progress says to stop: the transaction goes back.
struct Stopped
{
};

// Binds a value of the old file as it is: an empty text stays a text,
// apart from no value.
void bindField(Statement &insert, int place, const jetbooks::Field &f)
{
    switch (f.kind) {
    case jetbooks::Field::Null:
        // A null QString stands for no value here; bindNumber uses it the same way.
        insert.bind(place, QString());
        break;
    case jetbooks::Field::Integer:
        insert.bind(place, f.integer);
        break;
    case jetbooks::Field::Real:
        insert.bind(place, f.real);
        break;
    case jetbooks::Field::Text:
        // A null text is turned into a non-null empty one, so it binds as an empty text and not as
        // no value.
        insert.bind(place, f.text.isNull() ? QString(QLatin1String("")) : f.text);
        break;
    }
}

void bindNumber(Statement &insert, int place, const std::optional<qint64> &number)
{
    if (number)
        insert.bind(place, *number);
    else
        insert.bind(place, QString());
}

QByteArray bookInsert()
{
    QByteArray columns, marks;
    for (int c = 0; c < bookcolumns::kColumnCount; ++c) {
        // Columns go in catalogue order, matching the places bindNumber and bindField fill: the
        // number at 1 and fields[f] at f + 2. Three columns named a, b and c would give "insert
        // into book (a, b, c) values (?, ?, ?)".
        columns += (c > 0 ? ", " : "") + bookcolumns::columnName(c).toLatin1();
        marks += c > 0 ? ", ?" : "?";
    }
    return "insert into book (" + columns + ") values (" + marks + ")";
}

// The counter of a table's numbers (AUTOINCREMENT) at least at highest, so
// that no number up to it is given again.
void keepNumbersBelow(Connection &connection, const char *table, qint64 highest)
{
    // There is nothing to keep below for 0 or less; a nextBookNumber of 1 arrives here as 0.
    if (highest <= 0)
        return;
    // Only raises the counter: with highest 120, a seq of 90 becomes 120 and a seq of 150 stays.
    Statement raise(connection, "update sqlite_sequence set seq = ? where name = ? and seq < ?");
    raise.bind(1, highest);
    raise.bind(2, QString::fromLatin1(table));
    raise.bind(3, highest);
    raise.run();
    // When the table has no row in sqlite_sequence yet, the update above matched nothing, and a
    // row with highest is added here.
    Statement add(connection, "insert into sqlite_sequence (name, seq) select ?, ? "
                              "where not exists (select 1 from sqlite_sequence where name = ?)");
    add.bind(1, QString::fromLatin1(table));
    add.bind(2, highest);
    add.bind(3, QString::fromLatin1(table));
    add.run();
}

// A list's names with their numbers; a name without one is given the next
// number after all the others are in.
int writeNames(Connection &connection, const char *table, const char *numberColumn, const char *nameColumn,
               const std::vector<jetbooks::Name> &names)
{
    const QByteArray sql =
        QByteArray("insert into ") + table + " (" + numberColumn + ", " + nameColumn + ") values (?, ?)";
    Statement insert(connection, sql.constData());
    // Pass 0 inserts the names that keep their numbers and pass 1 the numberless ones, so an
    // automatic number cannot take a number the file still has to place.
    for (int pass = 0; pass < 2; ++pass) {
        for (const jetbooks::Name &n : names) {
            if (n.number.has_value() != (pass == 0))
                continue;
            bindNumber(insert, 1, n.number);
            bindField(insert, 2, n.name);
            insert.run();
        }
    }
    // Counts every name, whether it kept its number or not, empty ones included.
    return int(names.size());
}

// Renames from to to unless to exists: never over another file.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    // With RENAME_NOREPLACE the call fails when to exists, and that failure is returned with errno
    // left for the caller.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a kernel or file system that lacks the flag goes on to the fallback; any other error is
    // final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename so: a second name, then the first
    // one taken away. The link fails when to exists.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    if (::unlink(a.constData()) != 0) {
        // errno is saved across the cleanup unlink so the caller reports why the first unlink
        // failed; the cleanup removes the new name and leaves from where it was.
        const int error = errno;
        ::unlink(b.constData());
        errno = error;
        return false;
    }
    return true;
}

void removeQuietly(const QString &file)
{
    QFile::remove(file);
    // Also removes the rollback journal SQLite keeps beside the file under the -journal suffix.
    QFile::remove(file + QStringLiteral("-journal"));
}

// A name beside path that no file has: base, then base with -2, -3, ...
// before the suffix.
QString freeName(const QString &folder, const QString &base, const QString &suffix)
{
    // Tries up to 9999 names. For base "books-old-jet" and suffix ".mdb" it tries
    // "books-old-jet.mdb" first, then "books-old-jet-2.mdb".
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? base + suffix : QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix);
        const QString candidate = QDir(folder).filePath(name);
        // A dangling symbolic link counts as taken: exists follows the link and reports false,
        // while isSymLink still sees it.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    throw UserError(QStringLiteral("文件夹%1中找不到可用的文件名。").arg(QDir::toNativeSeparators(folder)));
}

} // namespace

QString Summary::text(const QString &newFile) const
{
    // A cancelled summary carries no counts, so only the cancellation is reported.
    if (cancelled)
        return QStringLiteral("转换已取消，旧版数据文件没有改动。");
    QString out = QStringLiteral("已把旧版数据文件转换为新的数据文件%1：\n"
                                 "书籍 %2 本，分类 %3 个，出版社 %4 个，作者 %5 个，书友 %6 个。")
                      .arg(describeFile(newFile))
                      .arg(books)
                      .arg(categories)
                      .arg(publishers)
                      .arg(authors)
                      .arg(readers);
    if (loans > 0)
        out += QStringLiteral("\n借出和借入的 %1 本书已记入借阅记录。").arg(loans);
    if (password)
        out += QStringLiteral("\n启动密码和以前一样。");
    if (!keptAs.isEmpty())
        out += QStringLiteral("\n原来的文件已改名为“%1”，保存在同一个文件夹中，没有改动。")
                   .arg(QFileInfo(keptAs).fileName());
    if (!notes.empty()) {
        out += QStringLiteral("\n有 %1 个值没有原样转换：").arg(notes.size());
        // At most kListedNotes notes are listed, book notes by number and the others by table and
        // row; an ellipsis stands for the rest.
        for (size_t i = 0; i < notes.size() && i < size_t(kListedNotes); ++i) {
            const jetbooks::Note &n = notes[i];
            const QString where = n.table == u"book" ? QStringLiteral("编号%1的书").arg(n.row)
                                                     : QStringLiteral("表%1的第%2行").arg(n.table).arg(n.row);
            out += QStringLiteral("\n    %1，%2").arg(where, n.detail);
        }
        if (notes.size() > size_t(kListedNotes))
            out += QStringLiteral("\n    ……");
    }
    if (!unreadColumns.isEmpty())
        out += QStringLiteral("\n旧文件中程序不使用的列没有转换：%1。").arg(unreadColumns.join(QStringLiteral("、")));
    return out;
}

Summary write(jetbooks::OldCatalogue &old, const QString &target, const Progress &progress)
{
    Summary summary;
    // The schema is created before the try, and from there on every failure removes the target.
    schema::create(target);
    try {
        const qint64 total = old.bookCount();
        {
            Connection connection(target);
            Transaction transaction(connection);
            storedalready::ManyBooks many(connection, total);

            // The books with their numbers first; one without a number is
            // given one after them, past every number the old file gave.
            Statement insert(connection, bookInsert().constData());
            // Numberless books wait in memory until every numbered book is in, so their automatic
            // numbers come after the file's numbers and its counter.
            std::vector<jetbooks::Book> numberless;
            old.readBooks([&](const jetbooks::Book &book) {
                if (!book.number) {
                    numberless.push_back(book);
                    return true;
                }
                bindNumber(insert, 1, book.number);
                for (size_t f = 0; f < book.fields.size(); ++f)
                    bindField(insert, int(f + 2), book.fields[f]);
                insert.run();
                ++summary.books;
                // Progress is asked only every 500 numbered books: for 1200 of them it is asked at
                // 500 and 1000, then once more through going at the end.
                if (progress && summary.books % kProgressEvery == 0 && !progress(summary.books, total)) {
                    summary.cancelled = true;
                    return false;
                }
                return true;
            });
            // Thrown outside the read callback, once the reader has stopped.
            if (summary.cancelled)
                throw Stopped(); // rolled back, the file removed below
            // A counter of 121 keeps 120 and below away from new books, so the numbers of books
            // deleted in the old program are not given again.
            keepNumbersBelow(connection, "book", old.nextBookNumber() - 1);
            for (const jetbooks::Book &book : numberless) {
                bindNumber(insert, 1, std::nullopt);
                for (size_t f = 0; f < book.fields.size(); ++f)
                    bindField(insert, int(f + 2), book.fields[f]);
                insert.run();
                ++summary.books;
            }

            summary.categories = writeNames(connection, "category", "cate_id", "cate_name", old.categories());
            summary.publishers = writeNames(connection, "pub", "pub_id", "pub_name", old.publishers());
            summary.authors = writeNames(connection, "author", "author_id", "author_name", old.authors());
            summary.readers = writeNames(connection, "reader", "reader_id", "reader_name", old.readers());

            // The user's own start-up password: reg holds one row.
            if (const std::optional<jetbooks::Field> password = old.password()) {
                // The update has no where clause, so every row of reg gets the old value, a
                // missing one included.
                Statement set(connection, "update reg set reg_passwd = ?");
                bindField(set, 1, *password);
                set.run();
                // Reported only for a real password: a Null or an empty text counts as none, while
                // an Integer or a Real counts.
                summary.password = password->kind != jetbooks::Field::Null &&
                                   !(password->kind == jetbooks::Field::Text && password->text.isEmpty());
            }

            loanhistory::openCurrentLoans(connection, 0);
            // The count is read after openCurrentLoans and covers everything in the new file's
            // loan_history.
            summary.loans = Statement(connection, "select count(*) from loan_history").number();
            const auto going = [&] { return !progress || progress(summary.books, total); };
            // A stop at either question throws Stopped, so nothing is committed.
            if (!going() || !many.finish(going)) {
                throw Stopped();
            }
            transaction.commit();
        }
        // Copied after the commit, because reading the books, the lists and the password all add
        // notes.
        summary.notes = old.notes();
        summary.unreadColumns = old.unreadColumns();
        return summary;
    } catch (const Stopped &) {
        removeQuietly(target);
        // A fresh summary, so counts made before the stop are not reported.
        Summary out;
        out.cancelled = true;
        return out;
    } catch (...) {
        // Any other failure also removes the target, then passes on unchanged.
        removeQuietly(target);
        throw;
    }
}

QString keepingName(const QString &path)
{
    const QFileInfo info(path);
    // For "/data/books.mdb" this gives "/data/books-old-jet.mdb"; a file without a suffix gets
    // "books-old-jet" with no dot.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return freeName(info.absolutePath(), info.completeBaseName() + QStringLiteral("-old-jet"), suffix);
}

Summary convertInPlace(const QString &path, const Progress &progress)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(file);
    // Checked whole before anything is made.
    auto old = std::make_unique<jetbooks::OldCatalogue>(file);
    const QString keep = keepingName(file);
    // The new file is written next to the old one under a name such as "books.mdb.converting",
    // free at this moment.
    const QString passing = freeName(info.absolutePath(), info.fileName(), QStringLiteral(".converting"));
    Summary summary;
    try {
        summary = write(*old, passing, progress);
    } catch (const UserError &e) {
        // The passing name means nothing to the user: the message names
        // the file being converted.
        QString reason = e.message();
        // Both the described passing file and its bare name are replaced, so the message names the
        // file being converted.
        reason.replace(describeFile(passing), QStringLiteral("（新的数据文件）"));
        reason.replace(QFileInfo(passing).fileName(), info.fileName());
        throw UserError(QStringLiteral("无法转换旧版数据文件%1，它没有改动：\n%2").arg(describeFile(file), reason));
    }
    // On a cancel, write has already removed the passing file, and the old file is untouched.
    if (summary.cancelled)
        return summary;
    // Closes the old Jet file before it is renamed.
    old.reset();

    // The old file moves to the kept name first; if that fails, only the new file is removed.
    if (!renameNoReplace(file, keep)) {
        // errno is read at once, before removeQuietly can change it.
        const QString reason = fileerror::reason(errno);
        removeQuietly(passing);
        throw UserError(QStringLiteral("无法把旧版数据文件%1改名为“%2”：%3。\n旧版数据文件没有改动。")
                            .arg(describeFile(file), QFileInfo(keep).fileName(), reason));
    }
    // If the new file cannot take the old name, the old file is renamed back before the error is
    // thrown, so the path holds the old file again.
    if (!renameNoReplace(passing, file)) {
        const QString reason = fileerror::reason(errno);
        renameNoReplace(keep, file);
        removeQuietly(passing);
        throw UserError(QStringLiteral("无法把转换好的数据文件放到%1：%2。\n旧版数据文件没有改动。")
                            .arg(describeFile(file), reason));
    }
    summary.keptAs = keep;
    return summary;
}

} // namespace jetconvert
