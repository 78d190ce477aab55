/*
 * Reads a Jet 4.0 file page by page through a raw file descriptor, keeps one 4 KB page in a
 * buffer, and turns any page past the file's end, any row outside its page or any length that does
 * not add up into a UserError. openRegular gives the descriptor, and Pages takes it over. read
 * fills the buffer, row cuts a row out of it by its pointer, and checkDefinition and longValue
 * build on both. A pointer that read returns is good only until the next read of another page, so
 * callers copy what they need first.
 */
#include "jetpages.h"

#include "store/datafile.h"
#include "store/usererror.h"
#include "store/wholefile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace jetfile {
namespace {

// A table's definition (Jet 4): where its figures stand on its first page.
constexpr int kRowsAt = 16;
// These offsets are bytes from the start of the definition's first page; only that page's figures
// are read, and the chain's later pages are just checked.
constexpr int kCounterAt = 20;
constexpr int kColumnCountAt = 45;
constexpr int kIndexCountAt = 47;
constexpr int kRealIndexCountAt = 51;
constexpr int kUsedPagesAt = 55;
constexpr int kFreePagesAt = 59;
// The most pages a table's definition may take: 255 columns with long
// names and 32 indexes take a few.
constexpr int kMostDefinitionPages = 64;

// Where a row stands in a page: from start up to end.
struct Span
{
    int start = 0;
    int end = 0;
};

// Rows are packed from the page's end downward: row 0 ends at the page's end and each later row
// ends where the previous one starts. With offsets 4000 and 3900, row 0 spans 4000 to 4096 and row
// 1 spans 3900 to 4000. The flag bits above kOffsetMask are dropped.
bool rowSpan(const uchar *page, int row, Span &out)
{
    const int rows = le16(page + kRowCountAt);
    // The offset table itself must fit in the page before any entry of it is read.
    if (row < 0 || row >= rows || kOffsetsAt + 2 * rows > kPageSize)
        return false;
    out.start = le16(page + kOffsetsAt + 2 * row) & kOffsetMask;
    out.end = row == 0 ? int(kPageSize) : le16(page + kOffsetsAt + 2 * (row - 1)) & kOffsetMask;
    // A row may not start inside the offset table nor be empty; with 3 rows the earliest start is
    // 14 + 2 × 3 = 20.
    return out.start >= kOffsetsAt + 2 * rows && out.start < out.end && out.end <= kPageSize;
}

} // namespace

quint16 le16(const uchar *p)
{
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    return quint16(p[0] | p[1] << 8);
}

quint32 le32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QString reasonOf(int error)
{
    // Permission errors get a fixed wording; every other code is put in words by
    // fileerror::reason, with a full stop added.
    if (error == EACCES || error == EPERM)
        return QStringLiteral("没有读取权限。");
    return fileerror::reason(error) + QStringLiteral("。");
}

[[noreturn]] void cannotRead(const QString &path, const QString &why)
{
    throw UserError(QStringLiteral("无法读取文件%1：%2").arg(describeFile(path), why));
}

[[noreturn]] void damaged(const QString &path, const QString &what)
{
    throw UserError(QStringLiteral("旧版数据文件%1不完整或者已经损坏（%2），无法读取。\n"
                                   "如果它是从别处复制来的，请重新复制一次。")
                        .arg(describeFile(path), what));
}

// Opens a regular file for reading, without waiting (a named pipe with no
// writer would block). Throws UserError naming the file.
int openRegular(const QString &path, qint64 &size)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, O_NOCTTY keeps a terminal
    // from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A missing file gets its own message; any other open error goes through reasonOf.
        if (error == ENOENT)
            throw UserError(QStringLiteral("找不到文件%1。").arg(describeFile(path)));
        cannotRead(path, reasonOf(error));
    }
    struct stat info = {};
    // fstat works on the descriptor rather than the path, so the type checked is that of the file
    // actually opened.
    if (::fstat(fd, &info) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        cannotRead(path, reasonOf(error));
    }
    // Each failure after the open closes the descriptor itself, because cannotRead throws and the
    // caller never receives it.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        cannotRead(path, S_ISDIR(info.st_mode) ? QStringLiteral("这是一个文件夹，不是文件。")
                                               : QStringLiteral("它不是普通文件。"));
    }
    size = info.st_size;
    return fd;
}

// Reads count bytes at offset; fewer when the file ends. -1 and errno on
// failure.
qint64 readAt(int fd, uchar *into, qint64 count, qint64 offset)
{
    qint64 done = 0;
    // pread may return fewer bytes than asked, so it loops. EINTR is retried, and 0 means the file
    // ended, which leaves done short of count.
    while (done < count) {
        const ssize_t got = ::pread(fd, into + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Only whole pages count: a file of 10000 bytes has 2 pages, and its last 1808 bytes are never
// read.
Pages::Pages(const QString &path, int fd, qint64 size)
    : m_path(path)
    , m_fd(fd)
    , m_count(size / kPageSize)
    , m_page(qsizetype(kPageSize), Qt::Uninitialized)
{}

Pages::~Pages()
{
    ::close(m_fd);
}

const uchar *Pages::read(quint32 number, const QString &what)
{
    // The page number is checked against the size seen at open, before any read.
    if (qint64(number) >= m_count)
        damaged(m_path, QStringLiteral("%1在第%2页，文件只有%3页").arg(what).arg(number).arg(m_count));
    auto *page = reinterpret_cast<uchar *>(m_page.data());
    // A repeated request for the page already loaded costs no read.
    if (m_loaded != qint64(number)) {
        // The marker is cleared first, so that a read that throws does not leave a
        // half-overwritten buffer taken for the old page.
        m_loaded = -1;
        const qint64 got = readAt(m_fd, page, kPageSize, qint64(number) * kPageSize);
        if (got < 0)
            throw UserError(QStringLiteral("读取文件%1时出错：%2").arg(describeFile(m_path), reasonOf(errno)));
        // A short read of a page that lay inside the size seen at open means the file has shrunk
        // since.
        if (got != kPageSize)
            damaged(m_path, QStringLiteral("文件在读取的时候变短了"));
        m_loaded = number;
    }
    return page;
}

QByteArray Pages::row(quint32 pointer, const QString &what)
{
    // The pointer holds the page in its upper 24 bits and the row in its low 8: 0x1203 is row 3 of
    // page 18.
    const uchar *page = read(pointer >> 8, what);
    Span span;
    if (!rowSpan(page, int(pointer & 0xFF), span))
        damaged(m_path, QStringLiteral("%1不在第%2页上").arg(what).arg(pointer >> 8));
    // The row is copied out, because the buffer changes with the next read of another page.
    return QByteArray(reinterpret_cast<const char *>(page + span.start), span.end - span.start);
}

void Pages::checkUsageMap(quint32 pointer, const QString &table)
{
    const QString what = QStringLiteral("表“%1”的页面表").arg(table);
    const QByteArray map = row(pointer, what);
    const auto *bytes = reinterpret_cast<const uchar *>(map.constData());
    // A map whose first byte is 0 is accepted once it has 5 bytes; its contents are not checked
    // further.
    if (map.size() >= 5 && bytes[0] == 0)
        return;
    if (map.size() < 5 || bytes[0] != 1)
        damaged(m_path, what + QStringLiteral("无法识别"));
    // In a type 1 map, the type byte is followed by 4-byte page numbers. A 0 entry is skipped, and
    // any other must lie in the file and begin with 0x05. Trailing bytes short of 4 are ignored.
    for (qsizetype at = 1; at + 4 <= map.size(); at += 4) {
        const quint32 bitmap = le32(bytes + at);
        if (bitmap != 0 && read(bitmap, what)[0] != 0x05)
            damaged(m_path, what + QStringLiteral("指向的第%1页不是页面表").arg(bitmap));
    }
}

Pages::Definition Pages::checkDefinition(quint32 first, const QString &table)
{
    const QString what = QStringLiteral("表“%1”的定义").arg(table);
    Definition out;
    quint32 usedPages = 0, freePages = 0;
    std::set<quint32> seen;
    // The definition's pages are followed by the next-page number at offset 4 until it is 0; the
    // set stops both a loop and a chain longer than kMostDefinitionPages.
    for (quint32 number = first; number != 0;) {
        if (!seen.insert(number).second || int(seen.size()) > kMostDefinitionPages)
            damaged(m_path, what + QStringLiteral("的页面构成了循环"));
        const uchar *page = read(number, what);
        if (page[0] != 0x02)
            damaged(m_path, what + QStringLiteral("所在的第%1页不是表定义").arg(number));
        // Only the first page carries the figures. A count of 0 columns or more than kMostColumns,
        // or an index count over 1000, refuses the file.
        if (number == first) {
            out.rows = le32(page + kRowsAt);
            out.counter = le32(page + kCounterAt);
            const int columns = le16(page + kColumnCountAt);
            if (columns == 0 || columns > kMostColumns || le32(page + kIndexCountAt) > 1000 ||
                le32(page + kRealIndexCountAt) > 1000)
                damaged(m_path, what + QStringLiteral("中的列数或索引数不合理"));
            usedPages = le32(page + kUsedPagesAt);
            freePages = le32(page + kFreePagesAt);
        }
        number = le32(page + 4);
    }
    // The usage maps are checked after the loop, since checking them reads other pages into the
    // shared buffer.
    checkUsageMap(usedPages, table);
    checkUsageMap(freePages, table);
    return out;
}

QByteArray Pages::longValue(const uchar *field, qint64 length, const QString &what)
{
    // The head and the row pointer take the first 8 of the 12 bytes, and a field shorter than 12
    // is refused. The head's low 30 bits give the length and its top bits the kind.
    if (length < 12)
        damaged(m_path, what + QStringLiteral("的长度不对"));
    const quint32 head = le32(field);
    const qint64 size = head & 0x3FFFFFFF;
    const quint32 pointer = le32(field + 4);
    // With the top bit set, the value follows the 12 bytes in the row itself and must fit there: a
    // head of 0x80000010 needs a field of at least 28 bytes.
    if (head & 0x80000000u) {
        if (size > length - 12)
            damaged(m_path, what + QStringLiteral("的长度不对"));
        return QByteArray(reinterpret_cast<const char *>(field + 12), qsizetype(size));
    }
    // No value may be longer than the whole file; this also bounds the reserve below.
    if (size > m_count * kPageSize)
        damaged(m_path, what + QStringLiteral("的长度不对"));
    // With the second bit set, the whole value lies in the one row the pointer names, and its
    // first size bytes are taken.
    if (head & 0x40000000u) {
        const QByteArray row = this->row(pointer, what);
        if (row.size() < size)
            damaged(m_path, what + QStringLiteral("的长度不对"));
        return row.left(qsizetype(size));
    }
    // With neither bit set, the value is a chain; any other bit in the top byte is refused.
    if ((head & 0xFF000000u) != 0)
        damaged(m_path, what + QStringLiteral("的格式无法识别"));
    QByteArray out;
    out.reserve(qsizetype(size));
    std::set<quint32> seen;
    // Each row begins with the pointer to the next, and the bytes after it are appended until size
    // is reached, dropping the last row's extra bytes. A 0 pointer or a row already seen while
    // bytes are still missing refuses the file.
    for (quint32 next = pointer; out.size() < size;) {
        if (next == 0 || !seen.insert(next).second)
            damaged(m_path, what + QStringLiteral("不完整"));
        const QByteArray row = this->row(next, what);
        // Each row of a chain holds a part of the value after its pointer.
        if (row.size() <= 4)
            damaged(m_path, what + QStringLiteral("不完整"));
        next = le32(reinterpret_cast<const uchar *>(row.constData()));
        out += row.mid(4, qsizetype(qMin<qint64>(row.size() - 4, size - out.size())));
    }
    return out;
}

} // namespace jetfile
