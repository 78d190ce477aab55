#pragma once

#include "loanhistorymodel.h"

#include <QWidget>

class Catalogue;
class CatalogueView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

// 借阅记录, the third list of 借阅一览: every loan there has been, newest
// first, with the days it lasted; filtered by book friend, by book and by
// year; the friends' totals over what is shown; 撤销归还 of a returned lent
// book; the list written out as a report.
class LoanHistoryPage : public QWidget
{
    Q_OBJECT

public:
    explicit LoanHistoryPage(QWidget *parent = nullptr);

    void setCatalogue(Catalogue *catalogue, CatalogueView *view);
    // Reads the loans again, the filters chosen kept.
    void read(QDate today);
    // Shows the loans of one book only (0: of every book again).
    void showBook(qint64 book, const QString &title);

Q_SIGNALS:
    // A book was changed from here (撤销归还): the other lists are read again.
    void booksChanged();

private:
    void applyFilters();
    void showTotals();
    void undoSelectedReturn();
    void saveAsCsv();
    void openSelectedBook();
    int selectedRow() const;
    void updateButtons();

    Catalogue *m_catalogue = nullptr;
    CatalogueView *m_view = nullptr;
    qint64 m_book = 0;
    LoanHistoryModel *m_model;
    QComboBox *m_readerFilter;
    QLineEdit *m_textFilter;
    QComboBox *m_yearFilter;
    QLabel *m_bookCaption;
    QPushButton *m_allBooksButton;
    QLabel *m_caption;
    QTreeView *m_list;
    QListWidget *m_totals;
    QPushButton *m_undoButton;
    QPushButton *m_saveButton;
};
