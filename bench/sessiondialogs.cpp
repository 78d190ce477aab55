// The session's second part: the three statistics, then the full list
// again and a book added, modified and deleted in it.
#include "session.h"

#include "driver.h"
#include "probe.h"

#include "components/messages.h"
#include "main/form_main.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

namespace session {
namespace {

using driver::require;

// Opens the dialog by the command, times it until it is shown and painted,
// runs more inside it, and closes it when more leaves it open; returns once
// the main window's list is painted again.
void timedOpen(Context &c, const char *command, const std::string &id, const std::function<void(QDialog *)> &more)
{
    QElapsedTimer timer;
    // The step's memory baseline and timer start just before the command fires. They are read once
    // the dialog has been shown and painted, so the figure covers command to first paint; `more`
    // runs afterwards and is not timed.
    driver::withModal(
        [&] {
            c.startStep();
            timer.start();
            driver::command(command)->trigger();
        },
        [&](QDialog *dialog) {
            probe::settle(dialog);
            c.record(id, probe::elapsedMs(timer));
            more(dialog);
        });
    // After the dialog closes, the list's repaint is awaited without being timed.
    probe::settle(c.listViewport());
}

void statistics(Context &c)
{
    // Each entry pairs a command, the step id, and the object name of the dialog's tree widget
    // that holds the figures.
    const struct
    {
        const char *command;
        const char *id;
        const char *list;
    } windows[] = {
        {"msnumber", "tnumber", "listview_tnumber"},
        {"msjie", "tjie", "listview_tjie"},
        {"msmoney", "tmoney", "listview_tmoney"},
    };
    const QString books = QString::number(c.options.books);
    for (const auto &w : windows) {
        timedOpen(c, w.command, w.id, [&](QDialog *dialog) {
            auto *list = driver::child<QTreeWidget>(dialog, w.list);
            QStringList figures;
            // Column 1 of each top-level item holds the figure.
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                figures << list->topLevelItem(r)->text(1);
            // Every statistic shows the number of all books, last or first.
            require(figures.contains(books), std::string(w.id) + ": the number of books is not shown");
            // Lists of more than four figures are not noted.
            if (figures.size() <= 4)
                c.note(w.id, figures.join(QLatin1Char(' ')));
            driver::clickButton(dialog, "button_ok");
        });
        c.expectShown(w.id);
    }
}

void charts(Context &c)
{
    timedOpen(c, "mschart", "charts", [](QDialog *dialog) { driver::clickButton(dialog, "button_close"); });
    c.expectShown("charts");
}

// 借阅一览 opens on the loans now, its second page holding every loan of
// the history.
void loanOverview(Context &c)
{
    timedOpen(c, "msloans", "loans", [&](QDialog *dialog) {
        // The books on loan now are the lent-out and borrowed lists together. They are checked
        // against books with book_loan 2 or 3 through the separate check connection, which must
        // already be open.
        const int now = driver::child<QTreeWidget>(dialog, "listview_lentout")->topLevelItemCount() +
                        driver::child<QTreeWidget>(dialog, "listview_borrowed")->topLevelItemCount();
        const int history = driver::child<QTreeView>(dialog, "listview_history")->model()->rowCount();
        require(now == c.check->value("select count(*) from book where book_loan in (2, 3)").toInt(),
                "借阅一览: the lists do not hold every book on loan");
        require(history == c.check->value("select count(*) from loan_history").toInt(),
                "借阅一览: the history does not hold every loan");
        c.note("loans", QStringLiteral("%1 on loan, %2 in the history").arg(now).arg(history));
        driver::clickButton(dialog, "button_close");
    });
    c.expectShown("loans");
}

void backToAll(Context &c)
{
    auto *tree = driver::child<QTreeWidget>(form_main, "treeview_main");
    QTreeWidgetItem *root = tree->topLevelItem(0);
    tree->scrollToItem(root);
    probe::settle();
    // The root item's position is taken before the step, so only the click and the list's refill
    // are timed.
    const QPoint at = tree->visualItemRect(root).center();
    c.step("all.again", [&] { driver::click(tree->viewport(), at); });
    c.expectShown("all.again");
    // The full list must hold exactly the seeded number of books.
    require(c.listRows() == c.options.books, "back to the full list: wrong number of rows");
}

void addBook(Context &c)
{
    const QString title = QStringLiteral("海边的灯塔与旧书店");
    const int before = c.listRows();
    // This timer is separate from the dialog's opening time. It starts after the fields are typed,
    // so "add" covers the click on button_add through the dialog's close and the list's repaint.
    QElapsedTimer timer;
    timedOpen(c, "meaddbook", "add.open", [&](QDialog *dialog) {
        driver::type(driver::child<QLineEdit>(dialog, "book_name"), title);
        auto *category = driver::child<QComboBox>(dialog, "book_cate");
        require(category->count() > 1, "add: the category list is empty");
        // Index 1 is the first entry after index 0; the check above makes sure it exists.
        category->setCurrentIndex(1);
        driver::type(driver::child<QComboBox>(dialog, "book_author")->lineEdit(), QStringLiteral("林若水"));
        driver::type(driver::child<QLineEdit>(dialog, "book_value"), QStringLiteral("45.80"));
        c.startStep();
        timer.start();
        driver::clickButton(dialog, "button_add");
    });
    c.record("add", probe::elapsedMs(timer));
    c.expectShown("add");
    // The new book must be appended last: with 100 rows before, it is row 100 of 101.
    require(c.listRows() == before + 1 && c.cell(before, 0) == title, "add: the new book is not the list's last row");
    require(c.check->value("select count(*) from book where book_name=?", {title}).toInt() == 1,
            "add: the book is not in the data file");
}

void modifyBook(Context &c)
{
    const int row = 1;
    c.clickRow(row);
    const int numberColumn = c.column(QStringLiteral("编号"));
    const QString number = c.cell(row, numberColumn);
    const QString price = QStringLiteral("66.60");
    QElapsedTimer timer;
    timedOpen(c, "meeditbook", "mod.open", [&](QDialog *dialog) {
        auto *value = driver::child<QLineEdit>(dialog, "book_value");
        // Selecting the whole field makes the typed price replace the old one instead of joining
        // it.
        value->setFocus();
        value->selectAll();
        driver::type(value, price);
        c.startStep();
        timer.start();
        driver::clickButton(dialog, "button_add");
    });
    c.record("mod", probe::elapsedMs(timer));
    c.expectShown("mod");
    require(c.cell(row, c.column(QStringLiteral("价格"))) == price, "modify: the row does not show the new price");
    // The book is found again by the number read before the dialog opened, not by its row.
    require(c.check->value("select book_value from book where book_id=?", {number.toLongLong()}) == price,
            "modify: the data file does not hold the new price");
    // The floors later read this number back to time the update and delete on the same book.
    c.note("mod.book", number);
}

void deleteBook(Context &c)
{
    const int row = 3;
    c.clickRow(row);
    const QString number = c.cell(row, c.column(QStringLiteral("编号")));
    const int before = c.listRows();
    // The confirmation question is answered yes in advance. expectShown then demands exactly that
    // one question.
    msg::setNextAnswer(true);
    c.step("del", [] { driver::command("medelbook")->trigger(); });
    c.expectShown("del", 1);
    require(c.listRows() == before - 1, "delete: the row is still in the list");
    require(c.check->value("select count(*) from book where book_id=?", {number.toLongLong()}).toInt() == 0,
            "delete: the book is still in the data file");
}

} // namespace

void dialogSteps(Context &c)
{
    statistics(c);
    charts(c);
    loanOverview(c);
    backToAll(c);
    addBook(c);
    modifyBook(c);
    deleteBook(c);
}

} // namespace session
