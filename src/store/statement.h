#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

struct sqlite3_stmt;
class Connection;

// One prepared statement on a connection, run as often as wanted. Texts are
// bound as UTF-8 (bound as UTF-16, a text starting with U+FEFF would lose it
// to SQLite). Every failure throws UserError naming the file.
class Statement
{
public:
    Statement(Connection &connection, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Places count from 1. A null QString binds no value.
    void bind(int place, qint64 number);
    void bind(int place, double number);
    void bind(int place, const QString &text);

    // Steps to the next row: false once there is none (the statement is then
    // reset, its bindings kept).
    bool next();
    // Runs a statement that gives no rows, then resets it.
    void run();
    // Runs it; the whole number of its first row's first column (0 for none).
    qint64 number();

    // The current row's values: a column of no value gives a null QString.
    QString text(int column) const;
    // The value's UTF-8 bytes, valid until the next step (empty for no value).
    std::string_view bytes(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    [[noreturn]] void fail();

    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};
