#pragma once

#include <QByteArray>
#include <QString>

// The pages of a Jet 4.0 file as the program reads them itself, beside
// libmdb: to check what libmdb is about to walk (a table's definition and
// its page usage maps), and to read long values (memos) with every page
// and length checked.
namespace jetfile {

constexpr qint64 kPageSize = 4096;
// A data page: its type, 1, its free space, the table's definition page, 4
// bytes, the number of rows, then each row's offset in the page (flags in
// the top bits).
constexpr int kRowCountAt = 12;
constexpr int kOffsetsAt = 14;
constexpr int kOffsetMask = 0x1FFF;
// The most columns a table may have.
constexpr int kMostColumns = 255;

quint16 le16(const uchar *p);
quint32 le32(const uchar *p);

// The system's reason for a failure to read, in words.
QString reasonOf(int error);
[[noreturn]] void cannotRead(const QString &path, const QString &why);
// The file is damaged or incomplete; what tells where.
[[noreturn]] void damaged(const QString &path, const QString &what);

// Opens a regular file for reading, without waiting (a named pipe with no
// writer would block), and gives its size. Throws UserError naming the file.
int openRegular(const QString &path, qint64 &size);
// Reads up to count bytes at offset: fewer where the file ends, -1 (errno
// set) on failure.
qint64 readAt(int fd, uchar *into, qint64 count, qint64 offset);

class Pages
{
public:
    // Takes the open file over, and closes it.
    Pages(const QString &path, int fd, qint64 size);
    ~Pages();
    Pages(const Pages &) = delete;
    Pages &operator=(const Pages &) = delete;

    qint64 count() const { return m_count; }

    // The page; what it was read for names it in the message when it lies
    // past the file's end or cannot be read.
    const uchar *read(quint32 number, const QString &what);
    // The bytes of the row a pointer (page << 8 | row) names.
    QByteArray row(quint32 pointer, const QString &what);

    // A table's definition, checked page by page before libmdb reads it:
    // its pages present and of their type, no loop, its figures sound,
    // its page usage maps readable. Gives the rows it declares and its
    // counter's next number.
    struct Definition
    {
        qint64 rows = 0;
        qint64 counter = 0;
    };
    Definition checkDefinition(quint32 first, const QString &table);

    // A long value (memo, OLE object) from its 12 bytes in the row: kept
    // in the row itself, in one row of a long-value page, or in a chain of
    // such rows; every byte counted against the stored length.
    QByteArray longValue(const uchar *field, qint64 length, const QString &what);

private:
    void checkUsageMap(quint32 pointer, const QString &table);

    QString m_path;
    int m_fd;
    qint64 m_count;
    QByteArray m_page;
    qint64 m_loaded = -1;
};

} // namespace jetfile
