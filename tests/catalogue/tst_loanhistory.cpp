/*
 * Tests the loan history that the catalogue keeps in a loan_history table beside the book table.
 * Each test builds a fresh data file holding three books (one lent out, one borrowed, one owned)
 * with the history table dropped, then opens a Catalogue on it. Helpers read both tables back as
 * one joined string per row, so a whole table state can be compared at once. The first test runs
 * every case twice; the second run adds triggers that abort any history write and requires the
 * book change to fail with a UserError, leaving both tables as before. The other tests check that
 * an older file is seeded only once, when undoing a return is refused, and the CSV report.
 */
#include "registry.h"

#include "catalogue/bookimport.h"
#include "catalogue/catalogue.h"
#include "formats/csvreader.h"
#include "store/usererror.h"
#include "support/filehelpers.h"
#include "support/fixture.h"

#include <QDate>
#include <QProcess>
#include <QtTest>

#include <functional>

namespace {

// Book 1 lent out to 张三, book 2 borrowed from 李四, book 3 the user's own.
const QString kBooks = QStringLiteral(
    "insert into book (book_id, book_name, book_author, book_isbn, book_loan, book_reader, book_loand) values "
    "(1, '边城', '沈从文', '9787020002207', 3, '张三', '2026-01-01'),"
    "(2, '围城', '钱锺书', NULL, '2', '李四', '2026-02-01'),"
    "(3, '呐喊', '鲁迅', NULL, 1, NULL, NULL)");

// The date a return or deletion writes as a loan's end, as yyyy-MM-dd, so expected rows can hold
// it as T.
QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// Every loan in the order written: kind|book|friend|start|end|note.
QStringList history(const QString &file)
{
    // Nulls become "-" so each row has six fields, e.g. the open loan of book 1 reads
    // "3|1|张三|2026-01-01|-|-".
    return fixture::column(file,
                           QStringLiteral("select loan_kind || '|' || book_id || '|' || coalesce(loan_reader, '-') || "
                                          "'|' || coalesce(loan_start, '-') || '|' || coalesce(loan_end, '-') || '|' || "
                                          "coalesce(loan_note, '-') from loan_history order by loan_id"));
}

QStringList books(const QString &file)
{
    // One "id:loan:reader:date" string per book, used to prove a refused change left the book
    // table untouched.
    return fixture::column(file, QStringLiteral("select book_id || ':' || coalesce(book_loan, '-') || ':' || "
                                                "coalesce(book_reader, '-') || ':' || coalesce(book_loand, '-') "
                                                "from book order by book_id"));
}

void change(Catalogue &catalogue, qint64 id, const BookFields &fields)
{
    StoredBook current;
    // Dereferences the looked-up book without a check, so the id must exist; any result other than
    // Written fails the case.
    QCOMPARE(catalogue.changeBook(*catalogue.book(id), fields, current), Catalogue::Change::Written);
}

// The number of a book's last loan.
qint64 lastLoanOf(const QString &file, int book)
{
    // A book with no loan row gives a null max, which reads as 0.
    return fixture::value(file, QStringLiteral("select max(loan_id) from loan_history where book_id = %1").arg(book))
        .toLongLong();
}

} // namespace

// The loan history beside the books: every way a loan starts, changes or
// ends writes it with the book, or neither is written.
class LoanHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyLoanChangeIsWrittenWithItsBook()
    {
        struct Case
        {
            const char *name;
            // Runs before the snapshots are taken, so what it writes counts as the starting state.
            std::function<void(Catalogue &, const QString &)> before; // not watched
            std::function<void(Catalogue &, const QString &)> act;
            // Expected rows are appended after the existing rows in loan_id order.
            QStringList added;   // loans after the two open ones, T for today
            // Index 0 is book 1's open loan and index 1 is book 2's, matching the seeded order.
            QStringList changed; // the two open ones afterwards ("" for unchanged)
        };
        const auto nothing = [](Catalogue &, const QString &) {};
        const QString T = today();
        const std::vector<Case> cases = {
            {"added as lent out", nothing,
             [](Catalogue &c, const QString &) {
                 c.addBook({{"book_name", "新书"}, {"book_loan", "3"}, {"book_reader", "王五"},
                            {"book_loand", "2026-03-01"}});
             },
             {"3|4|王五|2026-03-01|-|-"}, {}},
            {"added as borrowed in", nothing,
             [](Catalogue &c, const QString &) {
                 c.addBook({{"book_name", "新书"}, {"book_loan", "2"}, {"book_reader", "赵六"}});
             },
             {"2|4|赵六|-|-|-"}, {}},
            {"added as the user's own", nothing,
             [](Catalogue &c, const QString &) { c.addBook({{"book_name", "新书"}, {"book_loan", "1"}}); }, {}, {}},
            {"modified: lent book now own", nothing,
             [](Catalogue &c, const QString &) { change(c, 1, {{"book_loan", "1"}}); }, {},
             {"3|1|张三|2026-01-01|" + T + "|-", ""}},
            {"modified: lent book now borrowed", nothing,
             [](Catalogue &c, const QString &) {
                 // Switching a lent book to borrowed both closes the old loan with today's date
                 // and opens a new borrowed one.
                 change(c, 1, {{"book_loan", "2"}, {"book_reader", "赵六"}, {"book_loand", "2026-05-05"}});
             },
             {"2|1|赵六|2026-05-05|-|-"}, {"3|1|张三|2026-01-01|" + T + "|-", ""}},
            {"modified: the friend", nothing,
             [](Catalogue &c, const QString &) { change(c, 1, {{"book_reader", "王五"}}); }, {},
             {"3|1|王五|2026-01-01|-|-", ""}},
            {"modified: the loan date", nothing,
             [](Catalogue &c, const QString &) { change(c, 2, {{"book_loand", "2026-02-03"}}); }, {},
             {"", "2|2|李四|2026-02-03|-|-"}},
            {"modified: own book lent out", nothing,
             [](Catalogue &c, const QString &) {
                 // The new loan is appended because book 3 had no history row before.
                 change(c, 3, {{"book_loan", "3"}, {"book_reader", "钱七"}, {"book_loand", "2026-04-01"}});
             },
             {"3|3|钱七|2026-04-01|-|-"}, {}},
            {"modified: no loan field", nothing,
             [](Catalogue &c, const QString &) { change(c, 1, {{"book_name", "边城（新版）"}}); }, {}, {}},
            {"已归还 of a lent book", nothing, [](Catalogue &c, const QString &) { QVERIFY(c.returnFromLoan(1)); },
             {}, {"3|1|张三|2026-01-01|" + T + "|-", ""}},
            {"已归还 of a borrowed book", nothing, [](Catalogue &c, const QString &) { QVERIFY(c.returnBorrowed(2)); },
             {}, {"", "2|2|李四|2026-02-01|" + T + "|-"}},
            {"撤销归还", [](Catalogue &c, const QString &) { c.returnFromLoan(1); },
             [](Catalogue &c, const QString &file) {
                 // The return done in `before` set an end date; undoing it must clear that end
                 // again, so the row reads as open.
                 QCOMPARE(c.undoReturn(lastLoanOf(file, 1)), loanhistory::Undo::Undone);
             },
             {}, {"3|1|张三|2026-01-01|-|-", ""}},
            {"deleted while lent out", nothing, [](Catalogue &c, const QString &) { QVERIFY(c.removeBook(1)); }, {},
             {"3|1|张三|2026-01-01|" + T + "|删除", ""}},
            {"deleted, the user's own", nothing, [](Catalogue &c, const QString &) { QVERIFY(c.removeBook(3)); }, {},
             {}},
            {"CSV import", nothing,
             [](Catalogue &c, const QString &file) {
                 const QString csv = QFileInfo(file).absolutePath() + QStringLiteral("/books.csv");
                 filehelpers::writeFile(csv, QStringLiteral("书名,借入借出,关系人,借入借出日期\n"
                                                            "甲,已借出,王五,2026-03-03\n乙,自己拥有,,\n丙,借入,孙八,\n")
                                                 .toUtf8());
                 // Books 4, 5 and 6 are added in CSV order; 乙 is owned, so only 甲 (book 4) and 丙
                 // (book 6) get loan rows.
                 BookImport imported(csvreader::readFile(csv), csv);
                 imported.judge(c.importKeys());
                 // The false argument is passed through as given; all three rows must be added.
                 QCOMPARE(c.importBooks(imported, false).added, 3);
             },
             {"3|4|王五|2026-03-03|-|-", "2|6|孙八|-|-|-"}, {}},
        };

        for (const Case &test : cases) {
            // The same case runs on a fresh file each time, so the failing run never sees the
            // normal run's writes.
            for (const bool failing : {false, true}) {
                const QByteArray label = QByteArray(test.name) + (failing ? " (history write fails)" : "");
                fixture::ProgramFolder folder;
                const QString file = folder.dataFile();
                fixture::exec(file, QStringLiteral("drop table loan_history;") + kBooks);
                Catalogue catalogue(file);
                // Seeds the two open loans from the books, giving the historyBefore rows that the
                // expected lists refer to.
                catalogue.prepareLoanHistory();
                test.before(catalogue, file);
                const QStringList booksBefore = books(file);
                const QStringList historyBefore = history(file);
                const bool changesHistory = !test.added.isEmpty() || !test.changed.isEmpty();
                if (failing) {
                    // A case that writes no history would never fire the triggers, so the failing
                    // run has nothing to prove and is skipped.
                    if (!changesHistory)
                        continue;
                    // One trigger aborts inserts and one aborts updates, so both opening a loan
                    // and closing one are refused.
                    fixture::exec(file, QStringLiteral(
                                            "create trigger no_insert before insert on loan_history "
                                            "begin select raise(abort, 'history refused'); end;"
                                            "create trigger no_update before update on loan_history "
                                            "begin select raise(abort, 'history refused'); end;"));
                    bool refused = false;
                    try {
                        test.act(catalogue, file);
                    } catch (const UserError &) {
                        refused = true;
                    }
                    QVERIFY2(refused, label.constData());
                    // The book write must be rolled back with the refused history write; a book
                    // changed without its loan row fails here.
                    QVERIFY2(books(file) == booksBefore, label.constData());
                    QVERIFY2(history(file) == historyBefore, label.constData());
                    continue;
                }
                test.act(catalogue, file);
                // Expected state: the earlier rows with the listed replacements, then the added
                // rows; an empty string keeps the earlier row.
                QStringList expected = historyBefore;
                for (int i = 0; i < test.changed.size(); ++i)
                    if (!test.changed[i].isEmpty())
                        expected[i] = test.changed[i];
                expected += test.added;
                QCOMPARE(history(file), expected);
                // A failed QCOMPARE inside an act lambda or in change() only returns from that
                // function, so this check reports the failure under the case's label.
                QVERIFY2(!QTest::currentTestFailed(), label.constData());
            }
        }
    }

    // An older catalogue is given the table on its first opening, with the
    // loans open now; opening it again adds nothing, and the file stays a
    // sound SQLite file that another tool reads.
    void anOlderCatalogueGetsItsHistoryOnce()
    {
        fixture::ProgramFolder folder;
        const QString file = folder.dataFile();
        fixture::exec(file, QStringLiteral("drop table loan_history;") + kBooks);
        // Each pass opens and prepares again; the second pass must not add duplicate loans.
        for (int opening = 0; opening < 2; ++opening) {
            Catalogue catalogue(file);
            catalogue.prepareLoanHistory();
        }
        // Only the two open loans are seeded; the owned book gets no row.
        QCOMPARE(history(file), (QStringList{"3|1|张三|2026-01-01|-|-", "2|2|李四|2026-02-01|-|-"}));
        QCOMPARE(fixture::value(file, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));

        QProcess tool;
        // An external sqlite3 process must read both tables; the 30-second wait covers a slow
        // start, and a nonzero exit fails.
        tool.start(QStringLiteral("sqlite3"),
                   {file, QStringLiteral("select count(*) from book; select book_name from loan_history limit 1;")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        // The book count and a stored book name show that the history rows carry the book's name,
        // readable outside the program.
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"3", "边城"}));

        // A file open read-only is left as it is.
        fixture::exec(file, QStringLiteral("drop table loan_history"));
        {
            Connection readOnly(file, Connection::Mode::ReadOnly);
            // prepare reports false on a read-only connection, and the check below confirms no
            // table was created.
            QVERIFY(!loanhistory::prepare(readOnly));
        }
        QCOMPARE(fixture::value(file, QStringLiteral("select count(*) from sqlite_master where name = 'loan_history'")),
                 QStringLiteral("0"));
    }

    // 撤销归还 only of a returned lent book still in the catalogue and not on
    // a loan since.
    void undoingAReturnIsRefusedWhereItWouldBeWrong()
    {
        struct Case
        {
            const char *name;
            std::function<void(Catalogue &)> since;
            loanhistory::Undo expected;
        };
        const std::vector<Case> cases = {
            {"nothing since", [](Catalogue &) {}, loanhistory::Undo::Undone},
            {"lent again since",
             [](Catalogue &c) { change(c, 1, {{"book_loan", "3"}, {"book_reader", "王五"}}); },
             loanhistory::Undo::LentAgain},
            {"lent and returned again since",
             [](Catalogue &c) {
                 change(c, 1, {{"book_loan", "3"}, {"book_reader", "王五"}});
                 c.returnFromLoan(1);
             },
             loanhistory::Undo::LentAgain},
            {"deleted since", [](Catalogue &c) { c.removeBook(1); }, loanhistory::Undo::BookGone},
        };
        for (const Case &test : cases) {
            fixture::ProgramFolder folder;
            const QString file = folder.dataFile();
            fixture::exec(file, QStringLiteral("drop table loan_history;") + kBooks);
            Catalogue catalogue(file);
            // Closes book 1's loan; its row's id is taken at once as the return to undo.
            catalogue.returnFromLoan(1);
            const qint64 returned = lastLoanOf(file, 1);
            test.since(catalogue);
            const QStringList booksBefore = books(file);
            // A refused undo must leave every book row as it was; a successful one restores book 1
            // as lent to 张三.
            QCOMPARE(catalogue.undoReturn(returned), test.expected);
            if (test.expected == loanhistory::Undo::Undone)
                QCOMPARE(books(file).first(), QStringLiteral("1:3:张三:2026-01-01"));
            else
                QVERIFY2(books(file) == booksBefore, test.name);
        }
        // An open loan, and a borrowing, have no return to undo.
        fixture::ProgramFolder folder;
        fixture::exec(folder.dataFile(), QStringLiteral("drop table loan_history;") + kBooks);
        Catalogue catalogue(folder.dataFile());
        catalogue.prepareLoanHistory();
        // Book 1's loan is still open, so there is no return to undo.
        QCOMPARE(catalogue.undoReturn(lastLoanOf(folder.dataFile(), 1)), loanhistory::Undo::NotReturned);
        catalogue.returnBorrowed(2);
        // Returning a borrowed book ends the borrowing, but undo is refused for it as well.
        QCOMPARE(catalogue.undoReturn(lastLoanOf(folder.dataFile(), 2)), loanhistory::Undo::NotReturned);
    }

    // The report reads back as what the list showed, and the book import
    // refuses it by its header.
    void theReportIsNoBookList()
    {
        fixture::ProgramFolder folder;
        const QString file = folder.dataFile();
        fixture::exec(file, QStringLiteral("drop table loan_history;") + kBooks);
        Catalogue catalogue(file);
        catalogue.prepareLoanHistory();
        catalogue.removeBook(1);
        const QString report = folder.path() + QStringLiteral("借阅记录.csv");
        // The report is computed as of the given date, so book 2's open borrowing counts 120 days,
        // from 2026-02-01 to 2026-06-01.
        catalogue.exportLoanHistory(report, catalogue.loanHistory(QDate(2026, 6, 1)));
        QFile written(report);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        const QString T = today();
        // The deleted book's loan was closed today, so its day count depends on the run date.
        const int days = int(QDate(2026, 1, 1).daysTo(QDate::currentDate()));
        // The report starts with a UTF-8 byte-order mark, and its rows end in CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)),
                 QStringLiteral("书名,作者,ISBN,编号,借出/借入,书友,开始,结束,天数,备注\r\n"
                                "围城,钱锺书,,2,借入,李四,2026-02-01,,120,\r\n"
                                "边城,沈从文,9787020002207,1,借出,张三,2026-01-01,%1,%2,删除\r\n")
                     .arg(T)
                     .arg(days));
        try {
            // Reading the report as a book list must throw a UserError whose message names the
            // report; reaching QFAIL means it was taken for a book list.
            BookImport refused(csvreader::readFile(report), report);
            QFAIL("the report was taken for a book list");
        } catch (const UserError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("借阅记录")));
        }
    }
};

QM_CATALOGUE_TEST(LoanHistoryTest)
#include "tst_loanhistory.moc"
