// The books that are out and in, and the two ways a loan ends.
#include "catalogue.h"

#include "bookselect.h"
#include "store/codes.h"
#include "store/dataset.h"
#include "store/datetext.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <algorithm>

namespace {

// Longest out first; books without a readable date at the end, in number
// order.
void order(std::vector<loanlist::Loan> &loans)
{
    std::stable_sort(loans.begin(), loans.end(), [](const loanlist::Loan &a, const loanlist::Loan &b) {
        if (a.dateKnown() != b.dateKnown())
            return a.dateKnown();
        if (a.dateKnown() && a.days != b.days)
            return a.days > b.days;
        return a.number.toLongLong() < b.number.toLongLong();
    });
}

} // namespace

loanlist::Lists Catalogue::loanLists(QDate today) const
{
    loanlist::Lists lists;
    Statement books(connection(), "select book_id, book_name, book_reader, book_loand, book_cate, book_loan "
                                  "from book where book_loan in (2, 3, '2', '3') order by book_id");
    while (books.next()) {
        // The filter only narrows the scan; each code is judged again here.
        const int code = codes::number(books.text(5));
        if (code != codes::kLentOut && code != codes::kBorrowedIn)
            continue;
        loanlist::Loan loan;
        loan.number = QString::number(books.integer(0));
        loan.title = books.text(1);
        loan.reader = books.text(2);
        loan.category = books.text(4);
        // The date as the windows show it: stored ISO text in the short
        // format, any other text as it stands.
        const std::string_view stored = books.bytes(3);
        loan.date = datetext::parseIso(stored);
        loan.dateText = datetext::fromIso(stored);
        if (!loan.date.isValid() && !loan.dateText.isEmpty())
            loan.date = datetext::parse(loan.dateText);
        if (loan.dateKnown())
            loan.days = int(loan.date.daysTo(today));
        (code == codes::kLentOut ? lists.lentOut : lists.borrowedIn).push_back(std::move(loan));
    }
    order(lists.lentOut);
    order(lists.borrowedIn);
    return lists;
}

bool Catalogue::returnFromLoan(qint64 id)
{
    bool found = false;
    {
        Dataset book(writing());
        Transaction whole(writing());
        {
            ScopedClose closing(book);
            found = bookselect::openByNumber(book, id);
            if (found) {
                const loanhistory::State before = loanhistory::stateOf(writing(), id);
                // The one field that makes the book the user's own again.
                book.edit();
                book.setFieldByName(u"book_loan", QStringLiteral("1"));
                book.post();
                loanhistory::follow(writing(), id, before, QDate::currentDate());
            }
        }
        whole.commit();
    }
    // A book gone meanwhile loses its row.
    if (found)
        Q_EMIT bookChanged(id);
    else
        Q_EMIT bookRemoved(id);
    return found;
}

bool Catalogue::returnBorrowed(qint64 id)
{
    return deleteBook(id, QString());
}

std::vector<loanhistory::Entry> Catalogue::loanHistory(QDate today) const
{
    return loanhistory::read(connection(), today);
}

loanhistory::Undo Catalogue::undoReturn(qint64 loan)
{
    qint64 book = 0;
    loanhistory::Undo undone;
    {
        Transaction whole(writing());
        undone = loanhistory::undoReturn(writing(), loan, book);
        whole.commit();
    }
    if (undone == loanhistory::Undo::Undone)
        Q_EMIT bookChanged(book);
    return undone;
}

void Catalogue::exportLoanHistory(const QString &target, const std::vector<loanhistory::Entry> &entries) const
{
    loanhistory::writeCsv(m_path, target, entries);
}
