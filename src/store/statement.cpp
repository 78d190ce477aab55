/*
 * Wraps one prepared SQLite statement for a Connection. The constructor prepares the SQL, the bind
 * overloads fill its parameters, and next, run or number step it. The column readers are
 * meaningful only right after next() returned true. Every SQLite error goes through fail(), which
 * takes the message from the connection, resets the statement and throws UserError.
 */
#include "statement.h"

#include "connection.h"
#include "usererror.h"

#include <sqlite3.h>

Statement::Statement(Connection &connection, const char *sql)
    : m_connection(connection)
{
    // A length of -1 makes SQLite read the SQL up to its terminating zero.
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail();
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int place, qint64 number)
{
    sqlite3_bind_int64(m_stmt, place, number);
}

void Statement::bind(int place, double number)
{
    sqlite3_bind_double(m_stmt, place, number);
}

void Statement::bind(int place, const QString &text)
{
    // A null QString binds SQL NULL, while an empty non-null one binds an empty text.
    if (text.isNull()) {
        sqlite3_bind_null(m_stmt, place);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local utf8 array is gone when bind
    // returns.
    sqlite3_bind_text64(m_stmt, place, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    // The reset at the end lets the statement be stepped again from its first row, with the same
    // bindings.
    sqlite3_reset(m_stmt);
    return false;
}

void Statement::run()
{
    // Steps until done, dropping any rows.
    while (next()) {
    }
}

qint64 Statement::number()
{
    qint64 value = 0;
    // Reads column 0 of the first row and resets without stepping further; with no row the result
    // is 0.
    if (next()) {
        value = integer(0);
        sqlite3_reset(m_stmt);
    }
    return value;
}

QString Statement::text(int column) const
{
    if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return QString();
    const auto *bytes = static_cast<const char *>(static_cast<const void *>(sqlite3_column_text(m_stmt, column)));
    const int size = sqlite3_column_bytes(m_stmt, column);
    // An empty text stays apart from no value.
    return size == 0 ? QString(QLatin1String("")) : QString::fromUtf8(bytes, size);
}

std::string_view Statement::bytes(int column) const
{
    const auto *bytes = static_cast<const char *>(static_cast<const void *>(sqlite3_column_text(m_stmt, column)));
    // A NULL column gives a null pointer, and so an empty view.
    return bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void Statement::fail()
{
    // The message is taken before the reset, so it is the error text of the failing step.
    const QString message = m_connection.failure(QString::fromUtf8(sqlite3_errmsg(m_connection.handle())));
    sqlite3_reset(m_stmt);
    throw UserError(message);
}
