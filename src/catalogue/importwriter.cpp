/*
 * Writes the judged records of a BookImport into the catalogue's SQLite database in one
 * transaction, or with plan only counts what such a write would do. write runs plan for the
 * counts, inserts every wanted record with one prepared statement, adds each new category,
 * publisher, author and reader name through a NameList, then the names the source carried, opens
 * the loans of the books it added, and lets ManyBooks finish before the commit. A progress
 * callback that answers false cancels: the summary comes back marked cancelled, with nothing
 * committed. Summary turns the counts into a multi-line text or a single line.
 */
#include "importwriter.h"

#include "loanhistory.h"

#include "store/connection.h"
#include "store/dataset.h"
#include "store/transaction.h"
#include "store/usererror.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <deque>
#include <string_view>
#include <unordered_set>
#include <vector>

using bookcolumns::Target;
using Status = BookImport::Status;

namespace importwriter {
namespace {

// How many of the columns that go nowhere the summary names.
constexpr int kListedIgnored = 30;

// How often the progress is told, in books.
constexpr int kProgressEvery = 500;

// A prepared statement owned for its lifetime. A failed prepare or step throws UserError carrying
// SQLite's message as the connection words it.
class Statement
{
public:
    Statement(Connection &connection, const char *sql)
        : m_connection(connection)
    {
        if (sqlite3_prepare_v2(connection.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare is finalized harmlessly.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    void run()
    {
        // Reset and cleared even when the step failed, so the statement is ready for new bindings;
        // any result other than DONE, such as a constraint error, throws.
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE)
            fail();
    }
    [[noreturn]] void fail() const
    {
        throw UserError(m_connection.failure(QString::fromUtf8(sqlite3_errmsg(m_connection.handle()))));
    }

private:
    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

// Texts are bound as UTF-8, as the windows bind them: bound as UTF-16, a
// text that starts with U+FEFF or U+FFFE would lose it to SQLite, which
// takes it for a byte-order mark.
void bindText(sqlite3_stmt *stmt, int index, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 dies when the function returns.
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// One of the lists of names (categories, publishers, authors, book
// friends): the names it holds, and the statement that adds one. The names
// are looked up as views, without a copy per book: the stored names are
// kept here, the new ones stay in the file's table.
class NameList
{
public:
    // One insert statement per list, built from the table and column names. Every stored name is
    // read through the shared reader, and views are taken only once the vector is filled.
    NameList(Connection &connection, Dataset &reader, const char *table, const char *column)
        : m_insert(connection,
                   QByteArray("insert into ").append(table).append(" (").append(column).append(") values (?)"))
    {
        reader.setCommandText(QStringLiteral("select %1 from %2").arg(QLatin1String(column), QLatin1String(table)));
        reader.scan([&](const Dataset::Row &row) { m_stored.push_back(row.value(0).text()); });
        for (const QString &name : m_stored)
            m_names.insert(view(name));
    }

    // Adds the name of a book's field unless the list holds it.
    void add(const BookImport::Value &value)
    {
        if (value.kind == BookImport::Value::Text)
            add(value.text());
    }
    // Empty names and names already held are skipped, so a name repeated across the file is
    // inserted once. Names compare exactly, case included.
    void add(QStringView name)
    {
        if (name.isEmpty() || m_names.contains(view(name)))
            return;
        // A text of the value's own dies with the book: the list keeps a copy.
        m_added.push_back(name.toString());
        // A deque keeps its earlier elements in place on push_back, so the views already in the
        // set stay valid.
        m_names.insert(view(m_added.back()));
        bindText(m_insert.get(), 1, name);
        m_insert.run();
        ++added;
    }
    void addAll(const QStringList &names)
    {
        for (const QString &name : names)
            add(QStringView(name));
    }

    // The number of names this list inserted, for the summary.
    int added = 0;

private:
    static std::u16string_view view(QStringView text)
    {
        // Points at the string's own characters; valid only while that string lives.
        return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    }

    Statement m_insert;
    std::vector<QString> m_stored;
    std::deque<QString> m_added; // names of values' own texts
    std::unordered_set<std::u16string_view> m_names;
};

void bind(sqlite3_stmt *stmt, int index, const BookImport::Value &value)
{
    // None binds null, Whole an int64, Text UTF-8 text, Date text in ISO form.
    switch (value.kind) {
    case BookImport::Value::None:
        sqlite3_bind_null(stmt, index);
        break;
    case BookImport::Value::Whole:
        sqlite3_bind_int64(stmt, index, value.whole);
        break;
    case BookImport::Value::Text:
        // An empty text is a text all the same, not a null.
        if (value.text().isEmpty())
            sqlite3_bind_text(stmt, index, "", 0, SQLITE_STATIC);
        else
            bindText(stmt, index, value.text());
        break;
    case BookImport::Value::Date: {
        char iso[16];
        // Zero-padded: a four-digit year and two-digit month and day, ten characters that fit the
        // buffer; n is the length written.
        const int n =
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", value.date.year(), value.date.month(), value.date.day());
        sqlite3_bind_text(stmt, index, iso, n, SQLITE_TRANSIENT);
        break;
    }
    }
}

// Lists every column but column 0. bind puts the book's field f at placeholder f+1, so the book's
// fields follow these columns in order. With columns a, b, c the text is insert into book (b, c)
// values (?, ?).
QByteArray insertBook()
{
    QByteArray columns, marks;
    for (int c = 1; c < bookcolumns::kColumnCount; ++c) {
        columns += (c > 1 ? ", " : "") + bookcolumns::columnName(c).toLatin1();
        marks += c > 1 ? ", ?" : "?";
    }
    return "insert into book (" + columns + ") values (" + marks + ")";
}

constexpr size_t at(Target target)
{
    // Target 1 maps to index 0, matching the insert that leaves column 0 out.
    return size_t(target) - 1;
}

// The highest book number stored (0 for none; a number that cannot be read
// counts as none: every book on loan without a loan then gets one, which is
// right all the same).
qint64 highestNumber(Connection &connection)
{
    sqlite3_stmt *stmt = nullptr;
    qint64 highest = 0;
    // coalesce gives 0 for an empty table; a failed prepare or step also leaves 0.
    if (sqlite3_prepare_v2(connection.handle(), "select coalesce(max(book_id), 0) from book", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        highest = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return highest;
}

} // namespace

int Summary::problemCount() const
{
    int n = 0;
    // Sums the counts of all problem headings.
    for (const auto &p : problems)
        n += p.second;
    return n;
}

QString Summary::text(const QString &file) const
{
    const QString name = QFileInfo(file).fileName();
    if (cancelled)
        return QStringLiteral("从文件“%1”导入书籍已取消，数据文件没有改动。").arg(name);
    QString out = QStringLiteral("已从文件“%1”导入 %2 本书。").arg(name).arg(added);
    if (categories + publishers + authors + readers > 0)
        out += QStringLiteral("\n新加入列表的分类 %1 个、出版社 %2 个、作者 %3 个、书友 %4 个。")
                   .arg(categories)
                   .arg(publishers)
                   .arg(authors)
                   .arg(readers);
    if (warned > 0) {
        out += (oldFile ? QStringLiteral("\n其中 %1 本书有的值没有原样导入：")
                        : QStringLiteral("\n其中 %1 本书有无法识别的资料，已留空："))
                   .arg(warned);
        for (const auto &[heading, count] : warnings)
            out += QStringLiteral("\n    %1：%2 本").arg(heading).arg(count);
    }
    // Two duplicates, three problems and one blank line give 6 lines not imported.
    const int skipped = duplicates + problemCount() + blank;
    if (skipped > 0) {
        out += QStringLiteral("\n没有导入 %1 行：").arg(skipped);
        if (duplicates > 0)
            out += QStringLiteral("\n    与已有书籍重复：%1 行").arg(duplicates);
        for (const auto &[heading, count] : problems)
            out += QStringLiteral("\n    %1：%2 行").arg(heading).arg(count);
        if (blank > 0)
            out += QStringLiteral("\n    空行：%1 行").arg(blank);
    }
    if (!ignoredColumns.isEmpty())
        out += QStringLiteral("\n没有导入的列：%1").arg(ignoredColumns);
    return out;
}

QString Summary::line() const
{
    if (cancelled)
        return QStringLiteral("导入已取消，数据文件没有改动。");
    // A dry run says the books can be imported rather than that they were.
    const QString done = planned ? QStringLiteral("可以导入") : QStringLiteral("已导入");
    // The old-file form counts books and leaves out blank lines.
    QString out = oldFile ? QStringLiteral("%1 %2 本书（其中 %3 本有的值没有原样导入）；"
                                           "没有导入 %4 本（与已有书籍重复 %5 本，无法读取 %6 本）。")
                                .arg(done)
                                .arg(added)
                                .arg(warned)
                                .arg(duplicates + problemCount())
                                .arg(duplicates)
                                .arg(problemCount())
                          : QStringLiteral("%1 %2 本书（其中 %3 本有资料无法识别、已留空）；"
                                           "没有导入 %4 行（与已有书籍重复 %5 行，无法读取 %6 行，空行 %7 行）。")
                                .arg(done)
                                .arg(added)
                                .arg(warned)
                                .arg(duplicates + problemCount() + blank)
                                .arg(duplicates)
                                .arg(problemCount())
                                .arg(blank);
    if (!ignoredColumns.isEmpty())
        out += QStringLiteral("没有导入的列：%1。").arg(ignoredColumns);
    return out;
}

Summary plan(const BookImport &books, bool withDuplicates)
{
    Summary summary;
    summary.planned = true;
    // Duplicates are counted as skipped only when they are not imported.
    summary.duplicates = withDuplicates ? 0 : books.count(Status::Duplicate);
    summary.blank = books.count(Status::Blank);
    summary.ignoredColumns = books.ignoredColumnsText(kListedIgnored);
    BookImport::Book book;
    std::vector<BookImport::Warning> warnings;
    for (int r = 0; r < books.table().recordCount(); ++r) {
        const BookImport::Judgement &j = books.judgement(r);
        if (j.status == Status::Problem)
            ++summary.problems[books.heading(r)];
        // Problems are counted per heading; blank and unwanted records add nothing else.
        const bool wanted = j.status == Status::Good || (withDuplicates && j.status == Status::Duplicate);
        if (!wanted)
            continue;
        ++summary.added;
        if (!j.warned)
            continue;
        ++summary.warned;
        // Only warned records are built, to collect their warnings; each warning counts once under
        // its heading, so two under one heading count twice.
        books.book(r, book, &warnings);
        for (const BookImport::Warning &w : warnings)
            ++summary.warnings[w.heading];
    }
    return summary;
}

Summary write(Connection &connection, const BookImport &books, bool withDuplicates, const Progress &progress,
              const ListNames &lists)
{
    // plan gives the counts; added is reset and recounted book by book, and its planned value
    // stays as the progress total. A wanted record that book() cannot build is skipped, so added
    // can end below total.
    Summary summary = plan(books, withDuplicates);
    const int records = books.table().recordCount();
    const int total = summary.added;
    summary.added = 0;
    summary.planned = false;

    Dataset dataset(connection);
    Transaction transaction(connection);
    storedalready::ManyBooks many(connection, total);
    // Each list reads its stored names inside the transaction, before any book is inserted.
    NameList categories(connection, dataset, "category", "cate_name");
    NameList publishers(connection, dataset, "pub", "pub_name");
    NameList authors(connection, dataset, "author", "author_name");
    NameList readers(connection, dataset, "reader", "reader_name");
    Statement insert(connection, insertBook().constData());
    // The books added get numbers above every number stored so far.
    const qint64 highest = highestNumber(connection);

    BookImport::Book book;
    for (int r = 0; r < records; ++r) {
        const Status status = books.judgement(r).status;
        const bool wanted = status == Status::Good || (withDuplicates && status == Status::Duplicate);
        if (!wanted || !books.book(r, book))
            continue;
        for (size_t f = 0; f < book.size(); ++f)
            bind(insert.get(), int(f + 1), book[f]);
        insert.run();
        // Each book's names are added after its row; both author fields feed the one author list.
        categories.add(book[at(Target::Cate)]);
        publishers.add(book[at(Target::Pub)]);
        authors.add(book[at(Target::Author)]);
        authors.add(book[at(Target::Author2)]);
        readers.add(book[at(Target::Reader)]);
        ++summary.added;
        // Progress is told at 500, 1000 and so on; a false answer cancels without commit.
        if (progress && summary.added % kProgressEvery == 0 && !progress(summary.added, total)) {
            summary = Summary{};
            summary.cancelled = true;
            return summary; // the transaction rolls back
        }
    }
    // The source's own list names come after the books; names the books already added are skipped.
    categories.addAll(lists.categories);
    publishers.addAll(lists.publishers);
    authors.addAll(lists.authors);
    readers.addAll(lists.readers);
    // The books added as lent out or borrowed in begin their loans.
    loanhistory::prepare(connection);
    loanhistory::openCurrentLoans(connection, highest);
    const int added = summary.added;
    // No callback means go on. ManyBooks' finish asks the same question while it works.
    const auto going = [&] { return !progress || progress(added, total); };
    if (!going() || !many.finish(going)) {
        summary = Summary{};
        summary.cancelled = true;
        return summary;
    }
    // The name counts are filled in only once everything is committed; every cancelled path
    // returns before.
    transaction.commit();
    summary.categories = categories.added;
    summary.publishers = publishers.added;
    summary.authors = authors.added;
    summary.readers = readers.added;
    return summary;
}

} // namespace importwriter
