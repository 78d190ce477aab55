/*
 * Writes a made-up catalogue of a given number of books into a new SQLite file. makeCatalogue
 * creates the schema, and fill inserts the name pools, one book row per index from makeBook, then
 * the loan history, all in one transaction. The rows go in through the Statement wrapper and exec.
 * The file is then reopened through Connection so the program's own indexes are added. On any
 * failure the file is removed and the error rethrown.
 */
#include "seed.h"

#include "seedbooks.h"

#include "catalogue/schema.h"
#include "catalogue/storedalready.h"
#include "store/connection.h"

#include <QFile>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace seed {
namespace {

// A prepared statement that binds texts, integers and nulls by position.
// Texts are bound without a copy: they must stay put until run().
class Statement
{
public:
    // Prepares at once and throws with SQLite's message, so a Statement always holds a prepared
    // statement.
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db));
    }
    // Finalized on destruction. Copying is deleted, so each statement is finalized exactly once.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void text(int slot, std::string_view value)
    {
        // SQLITE_STATIC means SQLite keeps only the pointer, so the text must outlive the next
        // run().
        sqlite3_bind_text(m_stmt, slot, value.data(), int(value.size()), SQLITE_STATIC);
    }
    // An empty optional is bound as null rather than as an empty text.
    void text(int slot, const std::optional<std::string> &value)
    {
        if (value)
            text(slot, std::string_view(*value));
        else
            sqlite3_bind_null(m_stmt, slot);
    }
    // Present values are stored as 64-bit integers; an empty optional becomes null.
    void integer(int slot, std::optional<int> value)
    {
        if (value)
            sqlite3_bind_int64(m_stmt, slot, *value);
        else
            sqlite3_bind_null(m_stmt, slot);
    }
    // Any result other than SQLITE_DONE throws. reset keeps the bindings, so each insert rebinds
    // every slot it uses.
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Prefers the error text exec returns and falls back to sqlite3_errmsg. The text is freed before
// the throw.
void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Inserts one row per name in order and returns how many names were given.
int insertNames(sqlite3 *db, const char *sql, const std::vector<std::string> &names)
{
    Statement insert(db, sql);
    for (const std::string &name : names) {
        insert.text(1, std::string_view(name));
        insert.run();
    }
    return int(names.size());
}

// The loan history of a catalogue kept for years: one open loan for each
// book lent or borrowed now, dated with its loan date, and loans ended
// earlier, lent to the same book friends, up to wanted rows in all. Returns
// the rows written.
int fillLoanHistory(sqlite3 *db, int wanted)
{
    // Copies every book whose loan is 2 or 3 as an open loan, with its loan date as the start.
    exec(db, "INSERT INTO loan_history (book_id, book_name, book_author, book_isbn, loan_kind, loan_reader, "
             "loan_start) SELECT book_id, book_name, book_author, book_isbn, book_loan, book_reader, book_loand "
             "FROM book WHERE book_loan IN (2, 3) ORDER BY book_id");
    // sqlite3_changes counts the rows of the insert just run, which are the open loans.
    const int open = sqlite3_changes(db);
    // When the open loans already reach wanted, no ended loans are added. For example, wanted
    // 20,000 with 3,000 open asks for up to 17,000 ended ones, from books whose id leaves 1 modulo
    // 7.
    if (wanted > open) {
        Statement ended(db, "INSERT INTO loan_history (book_id, book_name, book_author, book_isbn, loan_kind, "
                            "loan_reader, loan_start, loan_end) "
                            "SELECT book_id, book_name, book_author, book_isbn, 3, "
                            "(SELECT reader_name FROM reader WHERE reader_id = 1 + book_id % 320), "
                            "date('2004-01-01', '+' || (book_id * 7919 % 7300) || ' days'), "
                            "date('2004-01-01', '+' || (book_id * 7919 % 7300 + 3 + book_id % 200) || ' days') "
                            "FROM book WHERE book_id % 7 = 1 ORDER BY book_id LIMIT ?");
        ended.integer(1, wanted - open);
        ended.run();
        // LIMIT caps the ended rows, and fewer are written if fewer books match. The total counts
        // what was actually inserted.
        return open + sqlite3_changes(db);
    }
    return open;
}

Summary fill(sqlite3 *db, int books)
{
    // A new file that nobody else has open: no need to wait for the disk
    // between pages; the whole file is written in one transaction.
    exec(db, "PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; BEGIN");
    Summary summary;
    // The same pools feed the name tables here and the book rows made by makeBook.
    const Pools &p = pools();
    summary.categories = insertNames(db, "INSERT INTO category (cate_name) VALUES (?)", p.categories);
    summary.authors = insertNames(db, "INSERT INTO author (author_name) VALUES (?)", p.authors);
    summary.publishers = insertNames(db, "INSERT INTO pub (pub_name) VALUES (?)", p.publishers);
    summary.readers = insertNames(db, "INSERT INTO reader (reader_name) VALUES (?)", p.readers);

    // The 18 placeholders follow the column list in order, and the binds below use the same slot
    // numbers.
    Statement insert(db, "INSERT INTO book (book_name, book_cate, book_author, book_author2, book_language, "
                         "book_isbn, book_pub, book_pubd, book_pages, book_buya, book_buyd, book_value, "
                         "book_rating, book_loan, book_readed, book_reader, book_loand, book_note) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // One Book is reused for every row. Its texts are bound without a copy and stepped before
    // makeBook rewrites it on the next pass.
    Book b;
    for (int i = 0; i < books; ++i) {
        makeBook(i, b);
        insert.text(1, std::string_view(b.name));
        insert.text(2, std::string_view(b.cate));
        insert.text(3, std::string_view(b.author));
        insert.text(4, b.author2);
        insert.text(5, std::string_view(b.language));
        insert.text(6, b.isbn);
        insert.text(7, std::string_view(b.pub));
        insert.text(8, b.pubd);
        insert.integer(9, b.pages);
        insert.text(10, std::string_view(b.buya));
        insert.text(11, b.buyd);
        insert.text(12, b.value);
        insert.integer(13, b.rating);
        insert.integer(14, b.loan);
        insert.integer(15, b.readed);
        insert.text(16, b.reader);
        insert.text(17, b.loand);
        insert.text(18, std::string_view(b.note));
        insert.run();
        // Loan value 2 counts as borrowed and 3 as lent, the same two values the loan history
        // treats as open.
        summary.borrowed += b.loan == 2;
        summary.lent += b.loan == 3;
    }
    summary.books = books;
    // The history aims at a fifth of the books. For example, 100,000 books ask for 20,000 loan
    // rows.
    summary.loans = fillLoanHistory(db, books / 5);
    exec(db, "COMMIT");
    return summary;
}

} // namespace

Summary makeCatalogue(const QString &path, int books)
{
    // schema::create makes the file first. The open below has no create flag, so it needs that
    // file to exist.
    schema::create(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // db can be set even when the open fails, so it is closed before the throw.
        const std::string reason = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error("cannot open the new data file: " + reason);
    }
    try {
        const Summary summary = fill(db, books);
        // Closed before Connection opens the same path to add indexes.
        sqlite3_close(db);
        // As a user's catalogue is after its first start: with the indexes
        // the program adds to a file it opens.
        Connection connection(path);
        storedalready::prepareIndexes(connection);
        return summary;
    } catch (...) {
        sqlite3_close(db);
        // Any failure after the file exists removes it, so no half-filled catalogue is left
        // behind. The error is rethrown unchanged.
        QFile::remove(path);
        throw;
    }
}

} // namespace seed
