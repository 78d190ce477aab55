// The loan overview, the ISBN rule and the hint under the book windows' ISBN
// box, and the question before a book the catalogue already holds is added.
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/filedialog.h"
#include "components/messages.h"
#include "main/form_main.h"
#include "stats/form_loans.h"
#include "store/bookrow.h"
#include "store/datetext.h"
#include "store/isbn.h"
#include "support/guitest.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

class LoansTest : public fixture::GuiTest
{
    Q_OBJECT

private:
    // Every loan state: lent out and borrowed in with dates, without one,
    // with one that cannot be read, with one to come; an own copy, an odd
    // code, no code. Counted to 2026-06-01.
    void seedLoans() const
    {
        // The nine rows use loan code 3 for 甲, 乙, 丙 and 壬 and code 2 for 丁 and 戊. Books 6 to 8
        // carry 1, 7 and NULL and never reach the overview, though their reader is 张三. 丙's code is
        // the text '3', yet it is still expected among the lent books.
        seed(QStringLiteral(
            "insert into book (book_id, book_name, book_cate, book_loan, book_reader, book_loand, book_rating, "
            "book_readed) values "
            "(1, '甲', '小说', 3, '张三', '2026-01-01', 1, 1),"
            "(2, '乙', '历史', 3, '李四', '2026-03-01', 1, 1),"
            "(3, '丙', '小说', '3', '张三', NULL, 1, 1),"
            "(4, '丁', '文学', 2, '王五', '2026-02-15', 1, 1),"
            "(5, '戊', '文学', 2, '王五', '2026-12-31', 1, 1),"
            "(6, '己', '小说', 1, '张三', '2025-01-01', 1, 1),"
            "(7, '庚', '小说', 7, '张三', '2025-01-01', 1, 1),"
            "(8, '辛', '小说', NULL, '张三', '2025-01-01', 1, 1),"
            "(9, '壬', '小说', 3, '赵六', '去年春天', 1, 1)"));
        // Fixing today makes the day counts exact. 2026-01-01 gives 31+28+31+30+31 = 151 days,
        // 2026-03-01 gives 92 and 2026-02-15 gives 106. 2026-12-31 lies after today, and 壬's date
        // text is not a date at all.
        Tform_loans::setToday(QDate(2026, 6, 1));
    }

    // The rows of a list: "title days", the overdue ones marked with "!".
    static QStringList rows(QDialog *d, const char *list)
    {
        QStringList out;
        auto *view = fixture::child<QTreeWidget>(d, list);
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = view->topLevelItem(i);
            // Column 0 holds the title and column 3 the days text. A row counts as overdue only
            // when its first cell has the background colour 255,205,205, so another shade would
            // drop every "!" from the expectations.
            out << item->text(0) + QLatin1Char(' ') + item->text(3) +
                       (item->background(0).color() == QColor(255, 205, 205) ? QStringLiteral("!") : QString());
        }
        return out;
    }

    // The stored fields of a book but its loan code.
    QString allButLoan(int number) const
    {
        QStringList fields;
        for (const QString &name : query(QStringLiteral("select name from pragma_table_info('book')")))
            if (name != QLatin1String("book_loan"))
                fields << QStringLiteral("quote(%1)").arg(name);
        // The quoted fields are joined with '|' into one string per book. Comparing it before and
        // after a return shows that nothing but book_loan changed.
        return query(QStringLiteral("select %1 from book where book_id = %2")
                         .arg(fields.join(QStringLiteral("||'|'||")))
                         .arg(number))
            .value(0);
    }

    // The records of a CSV file written by the program, without the
    // byte-order mark.
    static QStringList csvLines(const QString &path)
    {
        QFile file(path);
        // A missing file or one without the mark yields a one-element sentinel list, so the
        // comparison that follows fails with a readable reason.
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        const QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return {QStringLiteral("<no byte-order mark>")};
        // Records end in CRLF. SkipEmptyParts drops the empty piece after the last record, leaving
        // the header plus one line per book.
        return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    static QString listedLoan(const QString &number)
    {
        BookListModel *model = form_main->listview_main->model();
        const int row = model->rowOfNumber(number);
        return row < 0 ? QStringLiteral("<none>") : model->cell(row, bookrow::Loan);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The warning limit goes to a settings file of the tests' own.
        QStandardPaths::setTestModeEnabled(true);
        // Removing the loans group starts each run at the default limit. The overview test needs
        // that limit, 30, to mark 乙's 92 days.
        QSettings().remove(QStringLiteral("loans"));
    }

    void overviewListsWhoHasWhichBook()
    {
        seedLoans();
        start();
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("借阅一览"));
            // With the default limit of 30 days every dated loan is past it and so marked. The
            // lent list puts 甲's 151 days before 乙's 92 and the unknown dates last. 戊's date lies
            // after today, so it reads 今天之后 and gets no mark.
            QCOMPARE(rows(d, "listview_lentout"), (QStringList{"甲 151!", "乙 92!", "丙 日期未知", "壬 日期未知"}));
            QCOMPARE(rows(d, "listview_borrowed"), (QStringList{"丁 106!", "戊 今天之后"}));
            QStringList summary;
            auto *readers = fixture::child<QListWidget>(d, "listview_readers");
            for (int i = 0; i < readers->count(); ++i)
                summary << readers->item(i)->text();
            // Of 张三's five seeded books only 甲 and 丙 are coded 3. 丙 has no date, so 甲's 151 days
            // are the longest.
            QVERIFY(summary.contains(QStringLiteral("张三：借出 2 本，最久 151 天")));
            QVERIFY(summary.contains(QStringLiteral("王五：借入 2 本，最久 106 天")));
            QVERIFY(summary.contains(QStringLiteral("赵六：借出 1 本，日期未知")));
            // The four entries are 张三, 李四, 王五 and 赵六. 赵六's only book has an unreadable date, so
            // his entry says 日期未知 instead of a longest time.
            QCOMPARE(summary.size(), 4);

            // The filter, then the limit, which is kept for the next time.
            auto *filter = fixture::child<QComboBox>(d, "combo_reader");
            // Choosing 张三 narrows both lists to his books. The borrowed list holds only 王五's
            // books, so it empties.
            filter->setCurrentIndex(filter->findText(QStringLiteral("张三")));
            QCOMPARE(rows(d, "listview_lentout"), (QStringList{"甲 151!", "丙 日期未知"}));
            QCOMPARE(rows(d, "listview_borrowed"), QStringList());
            // Index 0 clears the reader filter again before the limit changes.
            filter->setCurrentIndex(0);
            // With a limit of 100, 乙's 92 days lose the mark while 106 and 151 keep it.
            fixture::child<QSpinBox>(d, "spin_days")->setValue(100);
            QCOMPARE(rows(d, "listview_lentout"), (QStringList{"甲 151!", "乙 92", "丙 日期未知", "壬 日期未知"}));
            QCOMPARE(rows(d, "listview_borrowed"), (QStringList{"丁 106!", "戊 今天之后"}));
        });
        // Read after the dialog has closed, the limit is 100, so the spin box value went to the
        // settings. Removing the group again restores 30 for the later tests.
        QCOMPARE(Tform_loans::warnDays(), 100);
        QSettings().remove(QStringLiteral("loans"));
        QCOMPARE(Tform_loans::warnDays(), 30);
    }

    // A lent book given back: one field written, the list's row follows. A
    // borrowed one given back: asked about; "否" leaves it, "是" deletes it
    // and its row goes.
    void returnedEndsTheLoan()
    {
        seedLoans();
        start();
        // Taken before the return, so that afterwards the return can be shown to change nothing
        // but book_loan.
        const QString before = allButLoan(1);
        QCOMPARE(listedLoan(QStringLiteral("1")), QStringLiteral("已借出"));
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            auto *returned = fixture::child<QPushButton>(d, "button_returned");
            // The button starts disabled while no row is selected.
            QVERIFY(!returned->isEnabled());
            auto *lent = fixture::child<QTreeWidget>(d, "listview_lentout");
            lent->setCurrentItem(lent->topLevelItem(0)); // 甲
            QTest::mouseClick(returned, Qt::LeftButton);
            // Returning a lent book asks nothing, so no message is recorded, and 甲 drops out of
            // the lent list.
            QCOMPARE(msg::takeShown().size(), 0);
            QCOMPARE(rows(d, "listview_lentout"), (QStringList{"乙 92!", "丙 日期未知", "壬 日期未知"}));

            auto *borrowed = fixture::child<QTreeWidget>(d, "listview_borrowed");
            // The "否" pass runs first and must leave 丁 in place, so the "是" pass can select the
            // same first row and delete it.
            for (const bool yes : {false, true}) {
                borrowed->setCurrentItem(borrowed->topLevelItem(0)); // 丁
                // Selecting a borrowed row clears the lent list's selection, so the button acts on
                // 丁 alone.
                QVERIFY(lent->selectedItems().isEmpty());
                msg::setNextAnswer(yes);
                QTest::mouseClick(returned, Qt::LeftButton);
                const QList<msg::Shown> shown = msg::takeShown();
                QCOMPARE(shown.size(), 1);
                QVERIFY2(shown[0].text.contains(QStringLiteral("《丁》")), qPrintable(shown[0].text));
                QCOMPARE(query(QStringLiteral("select count(*) from book where book_id = 4")).value(0),
                         yes ? QStringLiteral("0") : QStringLiteral("1"));
            }
            QCOMPARE(rows(d, "listview_borrowed"), (QStringList{"戊 今天之后"}));
        });
        // Code 1 is the own-copy code, shown as 自己拥有 in the book list. Book 4 is gone from the
        // table and the list, and nine seeded rows became eight.
        QCOMPARE(query(QStringLiteral("select book_loan from book where book_id = 1")).value(0), QStringLiteral("1"));
        QCOMPARE(allButLoan(1), before);
        QCOMPARE(listedLoan(QStringLiteral("1")), QStringLiteral("自己拥有"));
        QCOMPARE(listedLoan(QStringLiteral("4")), QStringLiteral("<none>"));
        QCOMPARE(query(QStringLiteral("select count(*) from book")).value(0), QStringLiteral("8"));
    }

    // 借阅记录: years of loans, newest first, with their days; the filters
    // and the friends' totals; 撤销归还 of a returned lent book, refused for
    // one lent again since; the book list's pop-up menu opening one book's
    // loans.
    void historyListsEveryLoanAndUndoesAReturn()
    {
        // Book 2 is now owned (code 1), but the history holds two ended lendings of it. 丙 exists
        // only in the history. 甲's history row has no end, so it is the one open loan.
        seed(QStringLiteral(
            "insert into book (book_id, book_name, book_author, book_loan, book_reader, book_loand) values "
            "(1, '甲', '作者甲', 3, '张三', '2026-01-01'), (2, '乙', '作者乙', 1, '李四', '2025-03-01');"
            "insert into loan_history (book_id, book_name, book_author, loan_kind, loan_reader, loan_start, "
            "loan_end, loan_note) values "
            "(2, '乙', '作者乙', 3, '张三', '2024-01-01', '2024-01-31', NULL),"
            "(3, '丙', '作者丙', 2, '王五', '2024-05-01', '2024-06-01', NULL),"
            "(2, '乙', '作者乙', 3, '李四', '2025-03-01', '2025-04-10', NULL),"
            "(1, '甲', '作者甲', 3, '张三', '2026-01-01', NULL, NULL)"));
        Tform_loans::setToday(QDate(2026, 6, 1));
        start();
        // Columns 0, 3, 4, 6 and 7 give title, kind, reader, end and days, joined by spaces. End
        // dates are built with datetext::format, so the expectations follow its date format.
        const auto historyRows = [](QDialog *d) {
            auto *view = fixture::child<QTreeView>(d, "listview_history");
            QStringList out;
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                QStringList cells;
                for (const int c : {0, 3, 4, 6, 7})
                    cells << view->model()->index(r, c).data().toString();
                out << cells.join(QLatin1Char(' '));
            }
            return out;
        };
        // Reads the per-reader totals of the history tab, one text per line.
        const auto totals = [](QDialog *d) {
            auto *list = fixture::child<QListWidget>(d, "listview_historyreaders");
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        // Setting the current index selects that history row, which the undo button's state
        // follows.
        const auto select = [](QDialog *d, int row) {
            auto *view = fixture::child<QTreeView>(d, "listview_history");
            view->setCurrentIndex(view->model()->index(row, 0));
        };
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            auto *tabs = fixture::child<QTabWidget>(d, "tab_loans");
            // The dialog opens on the overview, tab 0. Tab 1 is the history.
            QCOMPARE(tabs->currentIndex(), 0);
            tabs->setCurrentIndex(1);
            const QString ended2025 = datetext::format(QDate(2025, 4, 10));
            // Rows are ordered newest start first. 甲 is open, and 2026-01-01 to today is 151 days.
            // 乙 runs 2025-03-01 to 2025-04-10, 40 days. 丙 runs 2024-05-01 to 2024-06-01, 31 days.
            // The older 乙 runs 2024-01-01 to 2024-01-31, 30 days.
            QCOMPARE(historyRows(d), (QStringList{"甲 借出 张三 （未还） 151", "乙 借出 李四 " + ended2025 + " 40",
                                                  "丙 借入 王五 " + datetext::format(QDate(2024, 6, 1)) + " 31",
                                                  "乙 借出 张三 " + datetext::format(QDate(2024, 1, 31)) + " 30"}));
            // Days add up per reader and kind. 张三 has 30 + 151 = 181, the open loan counting up to
            // today.
            QCOMPARE(totals(d), (QStringList{"张三：借出 2 次，共 181 天", "李四：借出 1 次，共 40 天",
                                             "王五：借入 1 次，共 31 天"}));
            QCOMPARE(fixture::child<QLabel>(d, "label_history")->text(),
                     QStringLiteral("借阅记录（4 次，其中 1 次尚未归还）："));

            auto *year = fixture::child<QComboBox>(d, "combo_historyyear");
            // Only 乙's loan started in 2025.
            year->setCurrentIndex(year->findText(QStringLiteral("2025年")));
            QCOMPARE(historyRows(d), QStringList{"乙 借出 李四 " + ended2025 + " 40"});
            year->setCurrentIndex(0);
            auto *reader = fixture::child<QComboBox>(d, "combo_historyreader");
            reader->setCurrentIndex(reader->findText(QStringLiteral("张三")));
            // 张三 has the 2024 乙 loan and the open 甲 loan.
            QCOMPARE(historyRows(d).size(), 2);
            reader->setCurrentIndex(0);
            // The book box also matches authors, so 作者丙 leaves 丙's single row.
            fixture::type(fixture::child<QLineEdit>(d, "edit_historybook"), QStringLiteral("作者丙"));
            QCOMPARE(historyRows(d).size(), 1);
            fixture::child<QLineEdit>(d, "edit_historybook")->clear();

            // The older return of 乙 cannot be undone: it was lent since.
            auto *undo = fixture::child<QPushButton>(d, "button_undoreturn");
            // Row 0 is 甲's open loan, which has no return to undo.
            select(d, 0);
            QVERIFY(!undo->isEnabled()); // an open loan
            // Row 3 is 乙's 2024 return. The button is enabled for it, but the click is refused
            // because book 2 was lent again in 2025.
            select(d, 3);
            QVERIFY(undo->isEnabled());
            QTest::mouseClick(undo, Qt::LeftButton);
            QList<msg::Shown> shown = msg::takeShown();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.contains(QStringLiteral("又借出或借入过")), qPrintable(shown[0].text));
            QCOMPARE(listedLoan(QStringLiteral("2")), QStringLiteral("自己拥有"));

            // Row 1 is 乙's 2025 return, the latest for book 2. Undoing it restores code 3, reader
            // 李四 and the start date from that history row.
            select(d, 1);
            QTest::mouseClick(undo, Qt::LeftButton);
            shown = msg::takeShown();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.contains(QStringLiteral("已重新成为已借出")), qPrintable(shown[0].text));
            QCOMPARE(query(QStringLiteral("select book_loan || book_reader || book_loand from book where book_id = 2")),
                     QStringList{"3李四2025-03-01"});
            QCOMPARE(listedLoan(QStringLiteral("2")), QStringLiteral("已借出"));
            // The row keeps index 1 but now shows （未还） and 457 days: 2025-03-01 to 2026-03-01 is
            // 365 days, plus 92 to today. The overview's lent list is rebuilt and now leads with
            // 乙.
            QCOMPARE(historyRows(d).value(1), QStringLiteral("乙 借出 李四 （未还） 457"));
            // The first page follows.
            QCOMPARE(rows(d, "listview_lentout"), (QStringList{"乙 457!", "甲 151!"}));
        });

        // One book's loans, from the book list.
        form_main->listview_main->selectRow(form_main->listview_main->model()->rowOfNumber(QStringLiteral("2")));
        // The pop-up menu action is found by object name. With book 2 selected, it opens the loans
        // dialog on the history tab, limited to that book.
        QAction *history = form_main->popmenu_booklist()->findChild<QAction *>(QStringLiteral("N13"));
        fixture::runDialog(history, [&](QDialog *d) {
            QCOMPARE(fixture::child<QTabWidget>(d, "tab_loans")->currentIndex(), 1);
            // Book 2 has two history rows, both lendings of 乙. button_allbooks lifts the limit
            // back to all four rows.
            QCOMPARE(historyRows(d).size(), 2);
            QVERIFY(fixture::child<QLabel>(d, "label_historybook")->text().contains(QStringLiteral("《乙》")));
            QTest::mouseClick(fixture::child<QPushButton>(d, "button_allbooks"), Qt::LeftButton);
            QCOMPARE(historyRows(d).size(), 4);
        });
    }

    // A book another program deleted while the overview was open: "已归还"
    // says so once, in either list; its row leaves the book list and the
    // overview, and nothing else is written.
    void returnedOfABookDeletedMeanwhile_data()
    {
        // Each row deletes the first book of one list, book 1 (甲) or book 4 (丁). The expected
        // lists are the full overview less that book.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("lentOut");
        QTest::addColumn<QStringList>("borrowedIn");
        QTest::newRow("lent") << "listview_lentout" << 1 << QStringList{"乙 92!", "丙 日期未知", "壬 日期未知"}
                              << QStringList{"丁 106!", "戊 今天之后"};
        QTest::newRow("borrowed") << "listview_borrowed" << 4
                                  << QStringList{"甲 151!", "乙 92!", "丙 日期未知", "壬 日期未知"}
                                  << QStringList{"戊 今天之后"};
    }
    void returnedOfABookDeletedMeanwhile()
    {
        QFETCH(QString, list);
        QFETCH(int, number);
        QFETCH(QStringList, lentOut);
        QFETCH(QStringList, borrowedIn);
        seedLoans();
        start();
        QVERIFY(listedLoan(QString::number(number)) != QStringLiteral("<none>"));
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            // The list's object name is converted to Latin-1 for child's char pointer parameter.
            auto *view = fixture::child<QTreeWidget>(d, list.toLatin1().constData());
            view->setCurrentItem(view->topLevelItem(0));
            // The row is deleted after it was selected, so the dialog still shows it when the
            // button is clicked.
            seed(QStringLiteral("delete from book where book_id = %1").arg(number));
            // A borrowed book is first asked about. Answering yes lets the return go on until it
            // finds the book missing.
            if (list == QLatin1String("listview_borrowed"))
                msg::setNextAnswer(true); // given back
            QTest::mouseClick(fixture::child<QPushButton>(d, "button_returned"), Qt::LeftButton);
            QStringList texts;
            // Only messages that are not questions are kept. The borrowed case's question is left
            // out, and exactly one notice naming the number must remain.
            for (const msg::Shown &shown : msg::takeShown())
                if (shown.kind != msg::Kind::Question)
                    texts << shown.text;
            QCOMPARE(texts, QStringList{QStringLiteral("编号为 %1 的书籍已不在数据文件中。").arg(number)});
            QCOMPARE(rows(d, "listview_lentout"), lentOut);
            QCOMPARE(rows(d, "listview_borrowed"), borrowedIn);
        });
        QCOMPARE(listedLoan(QString::number(number)), QStringLiteral("<none>"));
        // Nine seeded less the deleted one makes eight, so the failed return wrote and deleted
        // nothing else.
        QCOMPARE(query(QStringLiteral("select count(*) from book")).value(0), QStringLiteral("8"));
    }

    // The lists as shown (lent out, then borrowed in, as filtered) go to a
    // CSV file in the export's own columns, the days as shown after them,
    // written whole; a file that cannot be written is named in the error and
    // nothing is left.
    void listsExportAsCsv()
    {
        seedLoans();
        // Book 1 gets an ISBN starting with "=" and a value starting with "-". A spreadsheet would
        // take both as formulas, so the export must write them with a leading apostrophe.
        seed(QStringLiteral("update book set book_isbn = '=HYPERLINK(1)', book_value = '-12.5' where book_id = 1"));
        start();
        const QString all = folder->path() + QStringLiteral("借阅.csv");
        const QString filtered = folder->path() + QStringLiteral("张三.csv");
        // A plain file named 文件 is made so that a path beneath it cannot be written: its parent is
        // a file, not a folder.
        QFile blocker(folder->path() + QStringLiteral("文件"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString bad = blocker.fileName() + QStringLiteral("/借阅.csv");
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            auto *save = fixture::child<QPushButton>(d, "button_savecsv");
            // Presets the name the next file dialog returns, so the save runs without user input.
            filedialog::setNextFileName(all);
            QTest::mouseClick(save, Qt::LeftButton);
            const QList<msg::Shown> done = msg::takeShown();
            QCOMPARE(done.size(), 1);
            // Six books are written: the four lent out and the two borrowed in. 己 and the odd
            // codes are not among them.
            QCOMPARE(done[0].text, QStringLiteral("已把 6 本书写入“借阅.csv”。"));

            auto *filter = fixture::child<QComboBox>(d, "combo_reader");
            filter->setCurrentIndex(filter->findText(QStringLiteral("张三")));
            filedialog::setNextFileName(filtered);
            QTest::mouseClick(save, Qt::LeftButton);
            QCOMPARE(msg::takeShown().size(), 1);

            // Writing beneath a plain file fails, and the error must name the chosen file.
            filedialog::setNextFileName(bad);
            QTest::mouseClick(save, Qt::LeftButton);
            const QList<msg::Shown> shown = msg::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, msg::Kind::Error);
            QVERIFY2(shown[0].text.contains(QStringLiteral("借阅.csv")), qPrintable(shown[0].text));
            // Choosing the data file in use as the target is refused with its own message.
            filedialog::setNextFileName(dataFile());
            QTest::mouseClick(save, Qt::LeftButton);
            const QList<msg::Shown> refused = msg::takeShown();
            QCOMPARE(refused.size(), 1);
            QVERIFY2(refused[0].text.contains(QStringLiteral("不能把CSV文件保存为正在使用的数据文件")),
                     qPrintable(refused[0].text));
        });
        // The failed save left no file behind.
        QVERIFY(!QFileInfo::exists(bad));

        // Each record is the export's record of the book, then its days.
        const QString exported = folder->path() + QStringLiteral("全部.csv");
        // mfsavecsv runs the main window's CSV export of all books. Its records serve as the
        // reference, keyed by their first field, the book number.
        filedialog::setNextFileName(exported);
        trigger("mfsavecsv");
        QMap<QString, QString> records;
        const QStringList exportLines = csvLines(exported);
        for (const QString &line : exportLines.mid(1))
            records.insert(line.section(QLatin1Char(','), 0, 0), line);
        const QStringList lines = csvLines(all);
        // The header is the export's header with the 天数 column appended.
        QCOMPARE(lines.value(0), exportLines.value(0) + QStringLiteral(",天数"));
        // The order is lent out 1, 2, 3, 9 as listed, then borrowed 4, 5. Each line is the
        // export's record followed by the days text as shown.
        QCOMPARE(lines.mid(1), (QStringList{
                                   records.value("1") + ",151",
                                   records.value("2") + ",92",
                                   records.value("3") + ",日期未知",
                                   records.value("9") + ",日期未知",
                                   records.value("4") + ",106",
                                   records.value("5") + ",今天之后",
                               }));
        // As stored; texts a spreadsheet would run, guarded.
        QCOMPARE(lines.value(1), QStringLiteral("1,甲,小说,,,,'=HYPERLINK(1),,,,,,'-12.5,非常喜欢,已借出,已读,张三,"
                                                "2026-01-01,,151"));
        // The filtered file holds only 张三's lent books 1 and 3, under the same header.
        QCOMPARE(csvLines(filtered),
                 (QStringList{lines.value(0), records.value("1") + ",151", records.value("3") + ",日期未知"}));
    }

    // The file read back through the import: every listed book keeps who has
    // it and since when (borrowed books stay borrowed), and its category; the
    // days are left aside.
    void exportedListReadsBackAsTheSameLoans()
    {
        seedLoans();
        start();
        const QString path = folder->path() + QStringLiteral("借阅.csv");
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            filedialog::setNextFileName(path);
            QTest::mouseClick(fixture::child<QPushButton>(d, "button_savecsv"), Qt::LeftButton);
        });
        msg::takeShown();
        // book_loan + 0 turns book 3's text '3' into the number 3, so the comparison does not hang
        // on whether the value comes back as text or number. coalesce shows 丙's missing date as
        // "-".
        const QString fields =
            QStringLiteral("select book_name || '|' || (book_loan + 0) || '|' || book_reader || '|' || "
                           "coalesce(book_loand, '-') || '|' || book_cate from book where book_id in "
                           "(1, 2, 3, 4, 5, 9) order by book_name");
        const QStringList before = query(fields);
        QCOMPARE(before.size(), 6);

        // The table is emptied, so all that follows comes only from the file.
        seed(QStringLiteral("delete from book"));
        bool opened = false;
        // The next modal must be the CSV import window. Its import button is clicked with the
        // window's default choices.
        fixture::onNextModal([&](QDialog *dialog) {
            opened = dialog->objectName() == QLatin1String("form_csvimport");
            QTest::mouseClick(fixture::child<QPushButton>(dialog, "button_import"), Qt::LeftButton);
        });
        filedialog::setNextFileName(path);
        trigger("mfimportcsv");
        QVERIFY(opened);
        const QList<msg::Shown> summary = msg::takeShown();
        // Every listed book comes back, the one with a date that cannot be
        // read (壬, "去年春天") too: the file is the program's own export.
        QCOMPARE(summary.size(), 1);
        QVERIFY2(summary[0].text.startsWith(QStringLiteral("已从文件“借阅.csv”导入 6 本书。")),
                 qPrintable(summary[0].text));
        // The number column is not imported, so the books get new numbers. That is why the
        // comparison goes by title rather than by id.
        QVERIFY2(summary[0].text.contains(QStringLiteral("没有导入的列：编号、天数")), qPrintable(summary[0].text));
        // No id filter is needed: after the delete, only the six imported books exist.
        QCOMPARE(query(QStringLiteral("select book_name || '|' || (book_loan + 0) || '|' || book_reader || '|' || "
                                      "coalesce(book_loand, '-') || '|' || book_cate from book order by book_name")),
                 before);
    }

    // Loan codes that are no known codes (none, 0, out of range, a
    // fraction, a text) are neither lent out nor borrowed in: the overview
    // leaves their books out, the book list shows their codes and readers.
    void unknownLoanCodesStayOutOfTheOverview()
    {
        // Only 甲 has a known code, 3. The others carry 0, the text 'abc', 7, NULL and 2.5.
        seed(QStringLiteral("insert into book (book_id, book_name, book_loan, book_reader, book_loand) values"
                            " (1, '甲', 3, '张三', '2026-01-01'), (2, '乙', 0, '李四', '2026-01-01'),"
                            " (3, '丙', 'abc', '王五', '2026-01-01'), (4, '丁', 7, '赵六', NULL),"
                            " (5, '戊', NULL, '钱七', NULL), (6, '己', 2.5, '孙八', NULL)"));
        Tform_loans::setToday(QDate(2026, 6, 1));
        start();
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            // Only 甲 is listed, with 151 days from 2026-01-01.
            QCOMPARE(rows(d, "listview_lentout"), QStringList{QStringLiteral("甲 151!")});
            QCOMPARE(rows(d, "listview_borrowed"), QStringList());
            auto *readers = fixture::child<QListWidget>(d, "listview_readers");
            QCOMPARE(readers->count(), 1);
            QCOMPARE(readers->item(0)->text(), QStringLiteral("张三：借出 1 本，最久 151 天"));
        });
        QStringList listed;
        BookListModel *model = form_main->listview_main->model();
        // For each book the overview leaves out, the book list shows the stored code as text
        // (empty for NULL) and the reader in the counterpart column.
        for (const char *number : {"2", "3", "4", "5", "6"}) {
            const int row = model->rowOfNumber(QString::fromLatin1(number));
            listed << model->cell(row, bookrow::Loan) + QLatin1Char('|') + model->cell(row, bookrow::Counterpart);
        }
        QCOMPARE(listed, (QStringList{"0|李四", "abc|王五", "7|赵六", "|钱七", "2.5|孙八"}));
        // Unknown codes raise no message.
        QVERIFY(msg::takeShown().isEmpty());
    }

    // A double click opens the book's details window on that book.
    void doubleClickOpensTheBook()
    {
        seedLoans();
        start();
        fixture::runDialog(form_main->action("msloans"), [&](QDialog *d) {
            auto *lent = fixture::child<QTreeWidget>(d, "listview_lentout");
            QString opened;
            // The details window is read when it opens, its object name and title box, then
            // rejected so nothing is saved.
            fixture::onNextModal([&](QDialog *details) {
                opened =
                    details->objectName() + QLatin1Char(' ') + fixture::child<QLineEdit>(details, "book_name")->text();
                details->reject();
            });
            // Row 1 of the lent list is 乙, book 2, because 甲's 151 days come first.
            Q_EMIT lent->itemDoubleClicked(lent->topLevelItem(1), 0); // 乙
            QCOMPARE(opened, QStringLiteral("form_modbook 乙"));
        });
        // Opening the details also selects that book in the main list.
        QCOMPARE(form_main->selectedBookNumber(), QStringLiteral("2"));
    }

    void numbersAreJudgedAndConverted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("as13"); // "" when it has none
        QTest::addColumn<QString>("as10"); // "" when it has none
        // The check digits follow the ISBN standard. For 702002387, weights 10 down to 2 sum to
        // 146, 146 mod 11 is 3, and 11 − 3 gives 8. For 978702002387, weights 1 and 3 sum to 105,
        // so the ISBN-13 check is 10 − 5 = 5.
        QTest::newRow("ISBN-10") << "7-02-002387-8" << true << "9787020023875"
                                 << "";
        QTest::newRow("ISBN-10 ending in X") << "080442957X" << true << "9780804429573"
                                             << "";
        QTest::newRow("ISBN-10, small x and blanks") << "0 8044 2957x" << true << "9780804429573"
                                                     << "";
        // This differs from the valid 7020023878 only in its check digit.
        QTest::newRow("ISBN-10, wrong check digit") << "7020023874" << false << ""
                                                    << "";
        // An ISBN-13 converts to an ISBN-10 only under prefix 978, so its expected as13 is empty
        // and as10 carries the conversion.
        QTest::newRow("ISBN-13 of 978") << "978-7-02-002387-5" << true << ""
                                        << "7020023878";
        // An ISBN-10 check of X stands for 10, so a valid ISBN-13 can convert to an ISBN-10 ending
        // in X.
        QTest::newRow("ISBN-13 of 978, X as its ISBN-10's check") << "9780804429573" << true << ""
                                                                  << "080442957X";
        QTest::newRow("ISBN-13 of 979: no ISBN-10") << "979-10-90636-07-1" << true << ""
                                                    << "";
        QTest::newRow("ISBN-13, wrong check digit") << "9787020023876" << false << ""
                                                    << "";
        QTest::newRow("too short") << "702002387" << false << ""
                                   << "";
        QTest::newRow("letters") << "ISBN7020023878" << false << ""
                                 << "";
        // X is only accepted as the last character, as an ISBN-10 check.
        QTest::newRow("X inside") << "70200X3878" << false << ""
                                  << "";
    }
    void numbersAreJudgedAndConverted()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QString, as13);
        QFETCH(QString, as10);
        // Every row checks all three functions. Invalid input and impossible conversions expect an
        // empty string.
        QCOMPARE(isbn::isValid(typed), valid);
        QCOMPARE(isbn::toIsbn13(typed), as13);
        QCOMPARE(isbn::toIsbn10(typed), as10);
        // Both ways back: the ISBN-10 of the ISBN-13 is the number typed.
        if (!as13.isEmpty())
            QCOMPARE(isbn::toIsbn10(as13), isbn::compact(typed));
        // The reverse holds too. For the row typed as "0 8044 2957x", this can only pass if
        // compact drops the blanks and upper-cases the x, since toIsbn10 yields 080442957X.
        if (!as10.isEmpty())
            QCOMPARE(isbn::toIsbn13(as10), isbn::compact(typed));
        // One key for both forms of a book.
        if (!as13.isEmpty())
            QCOMPARE(isbn::key(typed), as13);
    }

    // Leaving the box shows the hint; the box keeps what was typed until the
    // conversion is chosen; typing hides the hint.
    void hintUnderTheIsbnBox()
    {
        start();
        fixture::runDialog(form_main->action("meaddbook"), [](QDialog *d) {
            auto *box = fixture::child<QLineEdit>(d, "book_isbn");
            auto *hint = fixture::child<QLabel>(d, "label_isbnhint");
            // The hint starts hidden in an empty add dialog.
            QVERIFY(!hint->isVisible());
            box->setFocus();
            box->setText(QStringLiteral("7-02-002387-8"));
            // Moving the focus to the title box ends editing of the ISBN box.
            fixture::child<QLineEdit>(d, "book_name")->setFocus(); // the box is left
            // QTRY_VERIFY waits, because the hint appears only once the event loop has handled the
            // focus change.
            QTRY_VERIFY(hint->isVisible());
            QVERIFY2(hint->text().contains(QStringLiteral("有效的ISBN-10")), qPrintable(hint->text()));
            QCOMPARE(box->text(), QStringLiteral("7-02-002387-8"));
            // Emitting linkActivated with "13" acts as a click on the hint's convert link. The box
            // then holds 9787020023875, and the hint offers the way back.
            Q_EMIT hint->linkActivated(QStringLiteral("13"));
            QCOMPARE(box->text(), QStringLiteral("9787020023875"));
            QVERIFY(hint->text().contains(QStringLiteral("转为ISBN-10")));

            box->setFocus();
            // setText alone hides the hint, the way typing does.
            box->setText(QStringLiteral("9791090636071"));
            QVERIFY(!hint->isVisible()); // typing hides it
            // setText does not emit editingFinished, so it is emitted directly to show the hint
            // again.
            Q_EMIT box->editingFinished();
            QVERIFY(hint->text().contains(QStringLiteral("979")));
            // A 979 number has no ISBN-10, so the hint carries no link.
            QVERIFY(!hint->text().contains(QStringLiteral("<a")));

            box->setText(QStringLiteral("9787020023876"));
            Q_EMIT box->editingFinished();
            // The hint names the right check digit, 5, as computed for 978702002387 in the data
            // rows.
            QVERIFY2(hint->text().contains(QStringLiteral("校验位不对，应为5")), qPrintable(hint->text()));
            QTest::mouseClick(fixture::child<QPushButton>(d, "button_close"), Qt::LeftButton);
        });
    }

    // Before 添加 writes, a stored book with the same ISBN (in either form)
    // or the same title and first author is named in a question; "否" writes
    // nothing and keeps the dialog as typed, "是" adds the book.
    void addingAStoredBookIsAsked_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("isbnTyped");
        QTest::addColumn<bool>("asked");
        // The stored 围城 holds 978-7-02-002387-5, the ISBN-13 of 7-02-002387-8, so the match
        // crosses forms.
        QTest::newRow("ISBN-10 typed, ISBN-13 stored") << "另一个书名"
                                                       << ""
                                                       << "7-02-002387-8" << true;
        // 旧书 is stored as 080442957x with a small x. The typed 978-0-8044-2957-3 is its ISBN-13.
        QTest::newRow("ISBN-13 typed, ISBN-10 stored") << "别的书"
                                                       << "谁"
                                                       << "978-0-8044-2957-3" << true;
        QTest::newRow("same title and author") << "围城"
                                               << "钱锺书"
                                               << "" << true;
        // The same title with another first author is no match.
        QTest::newRow("same title, other author") << "围城"
                                                  << "别人"
                                                  << "" << false;
        // An empty typed ISBN does not match 无号's empty one, and the title differs.
        QTest::newRow("no ISBN typed, a book without one stored") << "别的"
                                                                  << "某人"
                                                                  << "" << false;
        // No stored book has this 979 number, title or author.
        QTest::newRow("no such book") << "新书"
                                      << "新作者"
                                      << "9791090636071" << false;
    }
    void addingAStoredBookIsAsked()
    {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, isbnTyped);
        QFETCH(bool, asked);
        // Each data row seeds the same three books, so the count starts at 3.
        seed(QStringLiteral(
            "insert into book (book_name, book_author, book_isbn, book_rating, book_loan, book_readed) values "
            "('围城', '钱锺书', '978-7-02-002387-5', 1, 1, 1), ('旧书', NULL, '080442957x', 1, 1, 1), "
            "('无号', '某人', '', 1, 1, 1)"));
        start();
        const auto books = [&] { return query(QStringLiteral("select count(*) from book")).value(0); };
        // Rows that ask get a "否" pass and a "是" pass. Rows that do not ask skip "否", having
        // nothing to answer. Each row therefore adds exactly one book.
        for (const bool yes : {false, true}) {
            if (!asked && !yes)
                continue;
            // The answer is queued before the dialog opens, so the question, if one comes, takes
            // it.
            msg::setNextAnswer(yes);
            fixture::runDialog(form_main->action("meaddbook"), [&](QDialog *d) {
                fixture::child<QLineEdit>(d, "book_name")->setText(title);
                fixture::child<QComboBox>(d, "book_author")->setEditText(author);
                fixture::child<QLineEdit>(d, "book_isbn")->setText(isbnTyped);
                QTest::mouseClick(fixture::child<QPushButton>(d, "button_add"), Qt::LeftButton);
                const QList<msg::Shown> shown = msg::takeShown();
                QVERIFY2(shown.size() == (asked ? 1 : 0), qPrintable(shown.isEmpty() ? QString() : shown[0].text));
                if (asked) {
                    QCOMPARE(shown[0].kind, msg::Kind::Question);
                    // The question names the stored book's number.
                    QVERIFY2(shown[0].text.contains(QStringLiteral("编号：")), qPrintable(shown[0].text));
                }
                // The dialog stays open only after a 否. Otherwise the add went through and closed
                // it.
                QCOMPARE(d->isVisible(), asked && !yes);
                if (d->isVisible()) {
                    // Kept as typed, and nothing written.
                    QCOMPARE(fixture::child<QLineEdit>(d, "book_name")->text(), title);
                    QCOMPARE(books(), QStringLiteral("3"));
                    QTest::mouseClick(fixture::child<QPushButton>(d, "button_close"), Qt::LeftButton);
                }
            });
        }
        // Three seeded plus the one book each row adds.
        QCOMPARE(books(), QStringLiteral("4"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order,
// feeding each test every row of its _data function.
QTEST_MAIN(LoansTest)
#include "tst_loans.moc"
