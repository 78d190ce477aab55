/*
 * Builds the main window and keeps its right-hand pane and status bar in step with the book list.
 * The constructor takes the controls from the designer form, styles the category tree, and splits
 * the window into a fixed-width tree pane and a growing list pane. It stacks the book list and a
 * start page in the right pane, and builds the command set that the start page and every wiring
 * function read actions from. The list model's reset, insert and remove signals all end in
 * showListState, which rewrites the book count and picks which page of the stack is shown. The
 * rest covers the caption, the login's window size, hiding the category bar, and a mouse filter on
 * the tree.
 */
#include "form_main.h"

#include "catalogue/bookquery.h"
#include "catalogue/catalogue.h"
#include "components/apptitle.h"
#include "components/booklistmodel.h"
#include "components/booklistview.h"
#include "components/guard.h"
#include "security/form_welcome.h"
#include "startpage.h"
#include "store/programfolder.h"
#include "ui_form_main.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedLayout>
#include <QTreeWidget>

MainWindow *form_main = nullptr;

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("form_main"));
    setWindowTitle(app::title());
    setContextMenuPolicy(Qt::NoContextMenu);
    listview_main = ui->listview_main;
    treeview_main = ui->treeview_main;

    // Built before the start page and before wireCommands, because both look their actions up in
    // it.
    m_commands = buildCommands(this);

    // The category bar's close button, wired to hideCategoryBar in wireCommands; its tooltip is
    // emptied.
    ui->image_xx->setIcon(QIcon(QStringLiteral(":/icons/close.png")));
    ui->image_xx->setToolTip(QString());

    QFont treeFont = treeview_main->font();
    treeFont.setPointSize(12);
    treeview_main->setFont(treeFont);
    // The tree's background is the palette's light three-dimensional colour,
    // as the book list's. Its viewport paints it, and under the application's
    // style sheet a palette set on the tree no longer reaches the viewport.
    QPalette light = treeview_main->palette();
    light.setColor(QPalette::Base, light.color(QPalette::Midlight));
    treeview_main->setPalette(light);
    treeview_main->viewport()->setPalette(light);
    // The filter goes on the viewport, not the tree, because the viewport receives the mouse
    // events that eventFilter inspects.
    treeview_main->viewport()->installEventFilter(this);

    ui->splitter_main->setStretchFactor(0, 0);
    ui->splitter_main->setStretchFactor(1, 1);
    // Stretch factors 0 and 1 send any resize to the list pane, so the tree pane keeps its 201
    // pixels; with width() 800 the sizes start as 201 and 599.
    ui->splitter_main->setSizes({201, width() - 201});
    // Handle 1 is the one between the two panes; a splitter never shows handle 0.
    ui->splitter_main->handle(1)->setCursor(Qt::SplitHCursor);

    // The panel tells how many books the list shows; a long count widens it.
    m_countPanel = new QLabel(ui->statusbar_main);
    m_countPanel->setObjectName(QStringLiteral("statuspanel_main"));
    m_countPanel->setMinimumWidth(50);
    ui->statusbar_main->addWidget(m_countPanel);
    ui->statusbar_main->setFixedHeight(19);

    // The book list and, in its place while there is no book, the start
    // page: one stack, so that both always have the place's size.
    m_startPage = new StartPage(m_commands, ui->panel_right);
    auto *stack = new QStackedLayout(ui->panel_right);
    stack->addWidget(listview_main);
    stack->addWidget(m_startPage);
    // Only row count changes are followed: a book edited in place keeps the count, and no start
    // page can appear for it.
    BookListModel *rows = listview_main->model();
    connect(rows, &BookListModel::modelReset, this, &MainWindow::showListState);
    connect(rows, &BookListModel::rowsInserted, this, &MainWindow::showListState);
    connect(rows, &BookListModel::rowsRemoved, this, &MainWindow::showListState);

    wireCommands();
    // No catalogue is set yet, so catalogueIsEmpty gives false and the list shows with a count of
    // 0.
    showListState();
}

QString MainWindow::captionFor(const QString &dataFile)
{
    // For a file /home/me/books/lib.db with home /home/me, the result is "lib.db（~/books） — "
    // followed by the title.
    if (programfolder::isBesideProgram(dataFile))
        return app::title();
    const QFileInfo file(dataFile);
    QString folder = QDir::cleanPath(file.absolutePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    // The check for '/' after home keeps /home/meX from becoming "~X". When home is the root
    // folder, nothing is shortened.
    if (home != QLatin1String("/") && (folder == home || folder.startsWith(home + QLatin1Char('/'))))
        folder = QLatin1Char('~') + folder.mid(home.size());
    // The file first, where a narrow task bar still shows it, the program's
    // title last: the window system adds the title to a caption that does
    // not end with it.
    return QStringLiteral("%1（%2） — %3").arg(file.fileName(), QDir::toNativeSeparators(folder), app::title());
}

void MainWindow::showListState()
{
    const int books = listview_main->model()->rowCount();
    // A Matching query counts the books found, and any other query counts the books in total.
    const QString count =
        m_listQuery.kind == BookQuery::Kind::Matching ? QStringLiteral("找到 %1 本书") : QStringLiteral("共 %1 本书");
    m_countPanel->setText(count.arg(books));
    auto *stack = static_cast<QStackedLayout *>(ui->panel_right->layout());
    // The start page needs both an empty list and an empty catalogue, so a search that finds
    // nothing still shows the empty list.
    stack->setCurrentWidget(books == 0 && catalogueIsEmpty() ? m_startPage : static_cast<QWidget *>(listview_main));
}

bool MainWindow::catalogueIsEmpty() const
{
    // Before setCatalogue there is nothing to ask, so the list is shown.
    if (!m_catalogue)
        return false;
    // Runs inside the list's own signals: nothing may leave here.
    try {
        return !m_catalogue->hasBooks();
    } catch (...) {
        return false;
    }
}

MainWindow::~MainWindow() = default;

QAction *MainWindow::action(const char *name) const
{
    return m_commands[QString::fromLatin1(name)];
}

void MainWindow::wireCommands()
{
    // A table of command names and member-function handlers, connected in one loop through
    // guard::connect.
    const struct
    {
        const char *name;
        void (MainWindow::*handler)();
    } handlers[] = {
        {"mfexit", &MainWindow::quit},
        {"medelbook", &MainWindow::deleteSelectedBook},
        {"meeditcate", &MainWindow::renameSelectedCategory},
        {"medelcate", &MainWindow::deleteSelectedCategory},
        {"mvbigicon", &MainWindow::viewLargeIcons},
        {"mvsmallicon", &MainWindow::viewSmallIcons},
        {"mvlist", &MainWindow::viewList},
        {"mvxiangxi", &MainWindow::viewReport},
        {"mvtreelist", &MainWindow::toggleCategoryBar},
        {"mhabout", &MainWindow::showAbout},
    };
    for (const auto &h : handlers)
        guard::connect(action(h.name), &QAction::triggered, this, h.handler);

    guard::connect(ui->image_xx, &QToolButton::clicked, this, &MainWindow::hideCategoryBar);
    wireBookCommands();
    wireListCommands();
    wireExportCommands();
    wireCsvCommands();
    wirePrintCommands();
    wireLoanCommands();
    wireChartCommands();
    wireFileCommands();
    // The list's own signal gives a position that is passed straight to exec. The tree's signal
    // gives viewport coordinates, which are mapped to global ones first.
    connect(listview_main, &BookListView::contextMenuRequested, this,
            [this](const QPoint &pos) { m_commands.popmenuBooklist->exec(pos); });
    connect(treeview_main, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_commands.popmenuCate->exec(treeview_main->viewport()->mapToGlobal(pos)); });
}

// setCatalogue must come first, because fillBookList reads the catalogue. The folder is entered
// before anything is read.
void MainWindow::fillAtStart()
{
    programfolder::enter();
    fillTree();
    fillBookList(BookQuery::all());
}

bool MainWindow::logIn()
{
    if (!form_welcome->login()) {
        close(); // a refused login ends the program
        return false;
    }
    // The design size, centred, is what the window returns to from maximised.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The 696 by 480 frame is set, centred on the free screen area, before maximising, so
        // un-maximising returns to it.
        QRect frame(QPoint(), QSize(696, 480));
        frame.moveCenter(screen->availableGeometry().center());
        setGeometry(frame);
    }
    showMaximized();
    return true;
}

void MainWindow::quit()
{
    close();
}

void MainWindow::viewLargeIcons()
{
    listview_main->setViewStyle(BookListView::ViewStyle::LargeIcons);
}

void MainWindow::viewSmallIcons()
{
    listview_main->setViewStyle(BookListView::ViewStyle::SmallIcons);
}

void MainWindow::viewList()
{
    listview_main->setViewStyle(BookListView::ViewStyle::List);
}

void MainWindow::viewReport()
{
    listview_main->setViewStyle(BookListView::ViewStyle::Report);
}

void MainWindow::showCategoryBar(bool shown)
{
    // Returns early when the bar is already as asked, so a second hide does not save the sizes of
    // a collapsed pane over the good ones.
    if (shown == !ui->panel_left->isHidden())
        return;
    if (shown) {
        ui->panel_left->show();
        if (!m_splitterSizes.isEmpty())
            ui->splitter_main->setSizes(m_splitterSizes);
    } else {
        // The sizes are saved before hiding and restored on show; on the first show after none was
        // saved, the splitter keeps its own sizes.
        m_splitterSizes = ui->splitter_main->sizes();
        ui->panel_left->hide();
    }
}

void MainWindow::toggleCategoryBar()
{
    showCategoryBar(ui->panel_left->isHidden());
}

void MainWindow::hideCategoryBar()
{
    showCategoryBar(false);
}

void MainWindow::showAbout()
{
    form_welcome->showModal();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == treeview_main->viewport()) {
        // A right click opens the pop-up menu without moving the selection.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
             event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            return true;
        // On the left button's release the selection has already moved, so the category listed is
        // the one clicked. Returning false lets the tree handle the release as usual.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            guard::run(this, [this] { listSelectedCategory(); });
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
