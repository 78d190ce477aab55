#pragma once

#include "booklistmodel.h"
#include "print/printlayout.h"

// The book list's rows as a printed list reads them: in the order the list
// shows them, each with the texts the list shows.
class BookListRows : public ReportRows
{
public:
    explicit BookListRows(const BookListModel &model)
        : m_model(model)
    {}
    int count() const override { return m_model.rowCount(); }
    QString cell(int row, int listColumn) const override { return m_model.cell(row, listColumn); }

private:
    const BookListModel &m_model;
};
