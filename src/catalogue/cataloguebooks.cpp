// The catalogue's books one at a time: read, added, changed, deleted, and
// whether a new one is stored already.
#include "catalogue.h"

#include "bookselect.h"
#include "store/bookrow.h"
#include "store/dataset.h"
#include "store/transaction.h"

#include <QDate>

namespace {

// Snapshots the record the dataset is positioned on: the names of all its fields in field order,
// the values from storedRecord, and the given number. changeBook compares two such snapshots to
// tell whether another program changed the book meanwhile, so the dataset must be open on that
// book.
StoredBook storedBook(const Dataset &books, qint64 id)
{
    StoredBook book;
    book.id = id;
    for (int column = 0; column < books.fieldCount(); ++column)
        book.columns << books.fieldName(column);
    book.values = storedRecord(books);
    return book;
}

void write(Dataset &books, const BookFields &fields)
{
    // Needs append or edit before and post after. A column named twice in the list ends with its
    // later text.
    for (const BookField &field : fields)
        books.setFieldByName(field.column, field.text);
}

} // namespace

std::optional<StoredBook> Catalogue::book(qint64 id) const
{
    // A dataset of its own on the reading connection; ScopedClose closes it on both returns. An
    // unknown number gives nullopt.
    Dataset books(connection());
    ScopedClose closing(books);
    if (!bookselect::openByNumber(books, id))
        return std::nullopt;
    return storedBook(books, id);
}

bool Catalogue::readBookRow(qint64 id, PackedRows &into) const
{
    Dataset books(connection());
    bookselect::byNumber(books, id);
    bookrow::FieldReader reader;
    bool found = false;
    books.scan([&](const Dataset::Row &row) {
        // exchange returns the old flag and sets it, so only the first matching row is read into
        // the target; any later row is skipped.
        if (std::exchange(found, true))
            return;
        reader.read(row, into);
    });
    return found;
}

bool Catalogue::hasBooks() const
{
    Dataset books(connection());
    ScopedClose closing(books);
    books.setCommandText(QStringLiteral("select exists (select 1 from book)"));
    books.open();
    // exists() yields 0 or 1, so an empty book table compares false.
    return books.fieldText(0) == QLatin1String("1");
}

qint64 Catalogue::addBook(const BookFields &fields)
{
    // Stays 0 until the new row is posted.
    qint64 id = 0;
    {
        Dataset books(writing());
        // Opened after the dataset; if any step throws, commit is never reached and nothing of
        // this book is committed.
        Transaction whole(writing());
        {
            ScopedClose closing(books);
            books.setCommandText(QStringLiteral("select * from book"));
            books.open();
            books.append();
            write(books, fields);
            books.post();
            // Read after post: the number the store gave the new row.
            id = books.fieldByName(u"book_id").toLongLong();
        }
        // A book added as lent out or borrowed in begins its loan.
        loanhistory::follow(writing(), id, {}, QDate::currentDate());
        whole.commit();
    }
    // Emitted only after the scope has closed, so listeners see the committed book.
    Q_EMIT bookAdded(id);
    return id;
}

Catalogue::Change Catalogue::changeBook(const StoredBook &expected, const BookFields &changed, StoredBook &current)
{
    {
        Dataset books(writing());
        Transaction whole(writing());
        ScopedClose closing(books);
        if (!bookselect::openByNumber(books, expected.id))
            return Change::Gone;
        // Filled before any check, so the caller sees the stored book even when ChangedMeanwhile
        // or nothing to write is returned.
        current = storedBook(books, expected.id);
        // Nothing of the user's to write: whatever another program stored
        // stays.
        if (current != expected && !changed.isEmpty())
            return Change::ChangedMeanwhile;
        if (!changed.isEmpty()) {
            // The loan state before the edit, so that follow can compare it with the state the
            // edit leaves.
            const loanhistory::State before = loanhistory::stateOf(writing(), expected.id);
            books.edit();
            write(books, changed);
            books.post();
            // Taken again after post, so current holds exactly what was written.
            current = storedBook(books, expected.id);
            loanhistory::follow(writing(), expected.id, before, QDate::currentDate());
        }
        whole.commit();
    }
    // The list row follows what was written, and what another program
    // stored meanwhile.
    if (!changed.isEmpty() || current != expected)
        Q_EMIT bookChanged(expected.id);
    return Change::Written;
}

bool Catalogue::removeBook(qint64 id)
{
    // A fixed note goes with the loan history entry; returnBorrowed deletes with an empty note.
    return deleteBook(id, QStringLiteral("删除"));
}

bool Catalogue::deleteBook(qint64 id, const QString &note)
{
    bool there = false;
    {
        Dataset books(writing());
        Transaction whole(writing());
        {
            ScopedClose closing(books);
            there = bookselect::openByNumber(books, id);
            if (there) {
                // Read before deleteRecord, while the book still exists.
                const loanhistory::State before = loanhistory::stateOf(writing(), id);
                books.deleteRecord();
                loanhistory::follow(writing(), id, before, QDate::currentDate(), note);
            }
        }
        whole.commit();
    }
    // Emitted whether or not the book was found, so a list still showing a book deleted meanwhile
    // drops its row.
    Q_EMIT bookRemoved(id);
    return there;
}

std::optional<storedalready::Match> Catalogue::storedAlready(const QString &title, const QString &author,
                                                             const QString &isbn) const
{
    // Built on the first call and reused by every later call until prepareIndexes resets it.
    if (!m_finder)
        m_finder = std::make_unique<storedalready::Finder>(connection());
    return m_finder->findDescribed(title, author, isbn);
}

void Catalogue::prepareIndexes(const std::function<void()> &progress)
{
    storedalready::prepareIndexes(writing(), progress);
    // The questions are prepared again: a statement made before the indexes
    // would not know them.
    m_finder.reset();
}
