/*
 * Reads the old program's data files, Jet 4 databases, through libmdb. recognise sorts a file by
 * its first bytes into Jet 3, Jet 4, ACCDB or none. A Database refuses every kind but an
 * unencrypted Jet 4 file, checks its length and system catalogue through Pages, then opens it with
 * libmdb. read walks a table row by row, checks each row's place on its page, decodes it into
 * Values and at the end compares the count with the rows the table's definition declares.
 * readWithLibrary is a separate path that takes every field as text through libmdb's bound
 * columns, without those checks.
 */
#include "jetfile.h"

#include "jetpages.h"
#include "store/datafile.h"
#include "store/usererror.h"

#include <QFile>

// libmdb's header includes glib inside extern "C"; glib's own C++ parts
// must come first.
#include <glib.h>
#include <mdbtools.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace jetfile {
namespace {

// The day Jet counts its dates from, and the days it can hold (the years
// 100 to 9999).
constexpr qint64 kFirstDay = -657434;
constexpr qint64 kLastDay = 2958465;

// How much of the first page is read to recognise a file; a shorter file is NotJet.
constexpr int kHeadBytes = 0x42;

Format formatOf(const uchar *head, qint64 length)
{
    static const uchar magic[4] = {0x00, 0x01, 0x00, 0x00};
    if (length < kHeadBytes || std::memcmp(head, magic, 4) != 0)
        return Format::NotJet;
    if (std::memcmp(head + 4, "Standard ACE DB", 15) == 0)
        return Format::Accdb;
    if (std::memcmp(head + 4, "Standard Jet DB", 15) != 0)
        return Format::NotJet;
    // The version word of a file named as Jet: 0 is Jet 3, 1 is Jet 4, and any other value is
    // taken as ACCDB and refused the same way.
    switch (le32(head + 0x14)) {
    case 0:
        return Format::Jet3;
    case 1:
        return Format::Jet4;
    default:
        return Format::Accdb;
    }
}

// Whether the file's pages are encrypted: the key at 0x3E, which stands in
// the first page's scrambled block, is not zero. The block is scrambled
// with a fixed RC4 stream, whose bytes over the key are these.
bool encrypted(const uchar *head)
{
    static const uchar stream[4] = {0xFB, 0x8A, 0xBC, 0x4E};
    for (int i = 0; i < 4; ++i)
        if ((head[0x3E + i] ^ stream[i]) != 0)
            return true;
    return false;
}

// Jet 4's text: UCS-2, or the compressed form that starts with FF FE and
// keeps runs of characters below U+0100 in one byte each, a 0 byte
// switching between the runs.
QString decodeText(const uchar *bytes, qint64 length)
{
    // Compressed text starts in a narrow run after the mark: FF FE 41 42 00 2D 4E 00 43 gives
    // "AB", then U+4E2D from the wide run, then "C".
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        QString out;
        out.reserve(qsizetype(length));
        bool narrow = true;
        for (qint64 i = 2; i < length;) {
            if (bytes[i] == 0) {
                narrow = !narrow;
                ++i;
            } else if (narrow) {
                out += QChar(char16_t(bytes[i]));
                ++i;
            } else {
                // A wide run cut after one byte ends the text, and that byte is dropped.
                if (i + 1 >= length)
                    break;
                out += QChar(char16_t(bytes[i] | bytes[i + 1] << 8));
                i += 2;
            }
        }
        return out;
    }
    // Plain UCS-2, low byte first; an odd last byte is dropped.
    QString out(qsizetype(length / 2), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qint64 i = 0; i + 1 < length; i += 2)
        *to++ = char16_t(bytes[i] | bytes[i + 1] << 8);
    return out;
}

// A Jet date: days since 1899-12-30, the whole day counted toward the
// number's sign, the time of day a fraction of a day added after it.
Value dateValue(double days)
{
    Value v;
    // NaN, infinities and numbers outside the days Jet dates can hold come back as Real with the
    // raw number, so the value is kept rather than turned into a wrong date.
    if (!std::isfinite(days) || days < double(kFirstDay) || days > double(kLastDay + 1)) {
        v.kind = Value::Real;
        v.real = days;
        return v;
    }
    // qint64() truncates toward zero and the fraction's absolute value gives the time: 1.5 is
    // 1899-12-31 at 43200 seconds, -1.25 is 1899-12-29 at 21600 seconds.
    const qint64 whole = qint64(days);
    qint64 seconds = std::llround(std::fabs(days - double(whole)) * 86400.0);
    QDate day = QDate(1899, 12, 30).addDays(whole);
    // A fraction that rounds to a whole day, such as 0.9999999, becomes the next day at second 0.
    if (seconds >= 86400) {
        day = day.addDays(1);
        seconds -= 86400;
    }
    v.kind = Value::Date;
    v.date = day;
    v.seconds = int(seconds);
    return v;
}

// Gives only the kind of Value a column holds. NUMERIC is Text because read renders it as a
// decimal string, and any type not listed, OLE among them, is Binary.
Value::Kind kindOf(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return Value::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return Value::Real;
    case MDB_DATETIME:
        return Value::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_NUMERIC:
        return Value::Text;
    default:
        return Value::Binary;
    }
}

} // namespace

Format recognise(const QString &path)
{
    qint64 size = 0;
    const int fd = openRegular(path, size);
    std::array<uchar, kHeadBytes> head{};
    const qint64 got = readAt(fd, head.data(), kHeadBytes, 0);
    // errno is saved before close, which may change it, so the message gives the read's own
    // reason.
    const int error = errno;
    ::close(fd);
    if (got < 0)
        cannotRead(path, reasonOf(error));
    // A short read passes its length on, and formatOf then calls the file NotJet.
    return formatOf(head.data(), got);
}

Format recogniseQuietly(const QString &path)
{
    // Only UserError is turned into NotJet; any other exception still reaches the caller.
    try {
        return recognise(path);
    } catch (const UserError &) {
        return Format::NotJet;
    }
}

// Owns the libmdb handle and closes it when destroyed, so it is also closed when the Database
// constructor throws after opening it.
struct Database::Handle
{
    MdbHandle *mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

// One opened table: the libmdb definition it frees, the row count and counter that Pages read from
// the definition page, and the columns' names and kinds.
struct Database::Table
{
    QString name;
    MdbTableDef *def = nullptr;
    qint64 rows = 0;
    qint64 counter = 0;
    std::vector<Column> columns;
    ~Table()
    {
        if (def)
            mdb_free_tabledef(def);
    }
};

Database::Database(const QString &path)
    : m_path(path)
{
    qint64 size = 0;
    const int fd = openRegular(path, size);
    std::array<uchar, kHeadBytes> head{};
    const qint64 got = readAt(fd, head.data(), kHeadBytes, 0);
    const int error = errno;
    // From here the pages own the file, and close it on every way out.
    m_pages = std::make_unique<Pages>(path, fd, size);
    // The read error is raised only after Pages owns the descriptor, so that throw closes it too.
    if (got < 0)
        cannotRead(path, reasonOf(error));
    switch (formatOf(head.data(), got)) {
    case Format::NotJet:
        throw UserError(QStringLiteral("文件%1不是旧版的数据文件（Jet 4.0数据库）。").arg(describeFile(path)));
    case Format::Accdb:
        throw UserError(QStringLiteral("文件%1是较新的ACCDB格式的数据库，不是旧版的数据文件（Jet 4.0数据库），"
                                       "程序不能读取它。")
                            .arg(describeFile(path)));
    case Format::Jet3:
        throw UserError(QStringLiteral("文件%1是较早的Jet 3格式的数据库，不是旧版的数据文件（Jet 4.0数据库），"
                                       "程序不能读取它。")
                            .arg(describeFile(path)));
    case Format::Jet4:
        break;
    }
    if (encrypted(head.data()))
        throw UserError(QStringLiteral("旧版数据文件%1经过加密，程序不能读取它。\n"
                                       "请先在旧版程序所在的电脑上为它解密，再导入。")
                            .arg(describeFile(path)));
    // libmdb takes a page past the file's end for an empty one: a file cut
    // short would read as one with fewer books.
    if (size % kPageSize != 0)
        damaged(path, QStringLiteral("文件的长度不是整页，可能没有复制完整"));
    // At least three whole pages are needed; the message gives the count of pages the file has,
    // e.g. 2.
    if (size < 3 * kPageSize)
        damaged(path, QStringLiteral("文件只有%1页，太短了，可能没有复制完整").arg(size / kPageSize));
    // The catalogue's definition must stand on page 2 under the name MSysObjects before libmdb is
    // given the file.
    m_pages->checkDefinition(2, QStringLiteral("MSysObjects"));

    m_handle = std::make_unique<Handle>();
    const QByteArray name = QFile::encodeName(path);
    m_handle->mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!m_handle->mdb)
        damaged(path, QStringLiteral("无法打开"));
    if (!mdb_read_catalog(m_handle->mdb, MDB_ANY))
        damaged(path, QStringLiteral("无法读取表的目录"));
    // The catalogue read whole: a page of it missing would hide tables.
    bool listed = false;
    // Stops at the first catalogue entry whose table page is 2.
    for (guint i = 0; i < m_handle->mdb->catalog->len && !listed; ++i)
        listed = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_handle->mdb->catalog, i))->table_pg == 2;
    if (!listed)
        damaged(path, QStringLiteral("无法读取表的目录"));
    // Reading every catalogue row makes read compare the count with the declared rows, so a
    // catalogue that lost rows throws here and not later.
    read(QStringLiteral("MSysObjects"), [](const Row &) { return true; });
}

Database::~Database() = default;

QStringList Database::tables() const
{
    QStringList out;
    MdbHandle *mdb = m_handle->mdb;
    // Only entries libmdb counts as user tables are listed; the system catalogue is left out,
    // though open still accepts it.
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry))
            out << QString::fromUtf8(entry->object_name);
    }
    return out;
}

bool Database::hasTable(const QString &name) const
{
    // Matches regardless of case, as open does, and rebuilds the list on each call.
    return tables().contains(name, Qt::CaseInsensitive);
}

std::unique_ptr<Database::Table> Database::open(const QString &name) const
{
    MdbHandle *mdb = m_handle->mdb;
    MdbCatalogEntry *entry = nullptr;
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len && !entry; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // The user's tables, and the catalogue itself.
        const bool wanted = mdb_is_user_table(e) || (e->object_type == MDB_TABLE && e->table_pg == 2);
        // When two names differ only in case, the first in catalogue order wins.
        if (wanted && QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
            entry = e;
    }
    if (!entry)
        throw UserError(QStringLiteral("旧版数据文件%1中没有表“%2”。").arg(describeFile(m_path), name));
    auto table = std::make_unique<Table>();
    table->name = QString::fromUtf8(entry->object_name);
    // The page number must fit in 32 bits before checkDefinition takes it narrowed.
    if (entry->table_pg > 0xFFFFFFFFul)
        damaged(m_path, QStringLiteral("表“%1”的位置不对").arg(table->name));
    // Row count and counter come from the definition page as Pages checked it, not from libmdb.
    const Pages::Definition definition = m_pages->checkDefinition(quint32(entry->table_pg), table->name);
    table->rows = definition.rows;
    table->counter = definition.counter;
    table->def = mdb_read_table(entry);
    if (!table->def)
        damaged(m_path, QStringLiteral("无法读取表“%1”的定义").arg(table->name));
    // The column list must come back whole and within libmdb's limit, since read sizes its field
    // array to MDB_MAX_COLS.
    if (!mdb_read_columns(table->def) || table->def->columns->len != table->def->num_cols ||
        table->def->num_cols > MDB_MAX_COLS)
        damaged(m_path, QStringLiteral("无法读取表“%1”的列").arg(table->name));
    for (guint i = 0; i < table->def->num_cols; ++i) {
        const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->def->columns, i));
        table->columns.push_back({QString::fromUtf8(col->name), kindOf(col->col_type)});
    }
    return table;
}

std::vector<Column> Database::columns(const QString &table) const
{
    // columns, nextCounter and declaredRows each open the table anew and keep one fact from it.
    return open(table)->columns;
}

qint64 Database::nextCounter(const QString &table) const
{
    return open(table)->counter;
}

qint64 Database::declaredRows(const QString &table) const
{
    return open(table)->rows;
}

qint64 Database::read(const QString &name, const std::function<bool(const Row &)> &each) const
{
    const std::unique_ptr<Table> table = open(name);
    MdbTableDef *def = table->def;
    MdbHandle *mdb = m_handle->mdb;
    const int columnCount = int(def->num_cols);
    // One Row is reused for every call of each, its values reset column by column, so a callback
    // must copy what it keeps.
    std::vector<MdbField> fields(MDB_MAX_COLS);
    Row row;
    row.resize(size_t(columnCount));
    const qint64 pageCount = m_pages->count();
    qint64 count = 0;
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        // libmdb has read the row's page into its buffer and the row is the
        // one before its count.
        int start = 0;
        size_t length = 0;
        // A page past the file's end, a row number of 0 (no row stands before it) or a row libmdb
        // cannot place counts as damage.
        if (qint64(def->cur_phys_pg) >= pageCount || def->cur_row == 0 ||
            mdb_find_row(mdb, int(def->cur_row) - 1, &start, &length) != 0)
            damaged(m_path, QStringLiteral("表“%1”的第%2页无法读取").arg(table->name).arg(def->cur_phys_pg));
        // Only the offset bits of the row's start are kept, and the row must then end within its
        // page.
        start &= kOffsetMask;
        if (qint64(start) + qint64(length) > kPageSize)
            damaged(m_path, QStringLiteral("表“%1”第%2页上的一行超出了页面").arg(table->name).arg(def->cur_phys_pg));
        const int cracked = mdb_crack_row(def, start, length, fields.data());
        // A negative count or more fields than columns is damage; fewer fields leave the remaining
        // columns null.
        if (cracked < 0 || cracked > columnCount)
            damaged(m_path, QStringLiteral("表“%1”第%2页上的一行无法读取").arg(table->name).arg(def->cur_phys_pg));
        for (int c = 0; c < columnCount; ++c) {
            Value &v = row[size_t(c)];
            v = Value();
            if (c >= cracked)
                continue; // a column added after the row was written
            const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, guint(c)));
            const MdbField &f = fields[size_t(c)];
            if (col->col_type == MDB_BOOL) {
                v.kind = Value::Integer;
                v.integer = f.is_null ? 0 : 1; // a yes/no is kept in the null mask
                continue;
            }
            if (f.is_null)
                continue;
            // Each field's bytes must lie within the page buffer before any of them is decoded.
            if (f.start < 0 || f.siz < 0 || qint64(f.start) + f.siz > kPageSize)
                damaged(m_path, QStringLiteral("表“%1”第%2页上一行的“%3”超出了页面")
                                    .arg(table->name)
                                    .arg(def->cur_phys_pg)
                                    .arg(QString::fromUtf8(col->name)));
            const uchar *bytes = mdb->pg_buf + f.start;
            const int size = f.siz;
            // needs throws when a field is shorter than its type's width, before its bytes are
            // read.
            auto needs = [&](int wanted) {
                if (size < wanted)
                    damaged(
                        m_path,
                        QStringLiteral("表“%1”中一行的“%2”长度不对").arg(table->name, QString::fromUtf8(col->name)));
            };
            auto whole = [&](qint64 n) {
                v.kind = Value::Integer;
                v.integer = n;
            };
            auto real = [&](double d) {
                v.kind = Value::Real;
                v.real = d;
            };
            switch (col->col_type) {
            case MDB_BYTE:
                needs(1);
                whole(bytes[0]);
                break;
            case MDB_INT:
                needs(2);
                whole(qint16(le16(bytes)));
                break;
            case MDB_LONGINT:
                needs(4);
                whole(qint32(le32(bytes)));
                break;
            case MDB_MONEY: {
                needs(8);
                // Currency is a 64-bit count of ten-thousandths, low word first: 123456 units give
                // 12.3456.
                const qint64 units = qint64(quint64(le32(bytes)) | quint64(le32(bytes + 4)) << 32);
                real(double(units) / 10000.0);
                break;
            }
            case MDB_FLOAT: {
                needs(4);
                // The bits are copied with memcpy so the little-endian word is read as a float
                // without reinterpreting a pointer.
                const quint32 bits = le32(bytes);
                float f4 = 0;
                std::memcpy(&f4, &bits, 4);
                real(double(f4));
                break;
            }
            case MDB_DOUBLE:
            case MDB_DATETIME: {
                needs(8);
                const quint64 bits = quint64(le32(bytes)) | quint64(le32(bytes + 4)) << 32;
                double d = 0;
                std::memcpy(&d, &bits, 8);
                // Doubles and dates share the 8-byte read; only dates go through dateValue.
                if (col->col_type == MDB_DOUBLE)
                    real(d);
                else
                    v = dateValue(d);
                break;
            }
            case MDB_TEXT:
                v.kind = Value::Text;
                v.text = decodeText(bytes, size);
                break;
            case MDB_MEMO:
            case MDB_OLE: {
                const QString what =
                    QStringLiteral("表“%1”中一行的“%2”").arg(table->name, QString::fromUtf8(col->name));
                // Memo and OLE values are read through Pages from the reference in the row, and
                // the field is named in any error.
                const QByteArray data = m_pages->longValue(bytes, size, what);
                if (col->col_type == MDB_MEMO) {
                    v.kind = Value::Text;
                    v.text = decodeText(reinterpret_cast<const uchar *>(data.constData()), data.size());
                } else {
                    v.kind = Value::Binary;
                    v.bytes = data;
                }
                break;
            }
            case MDB_NUMERIC: {
                // A numeric field needs 17 bytes; libmdb formats it from the page buffer at
                // f.start with the column's scale and precision, and its string is freed with
                // g_free.
                needs(17);
                char *text = mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec);
                v.kind = Value::Text;
                v.text = QString::fromUtf8(text);
                g_free(text);
                break;
            }
            default:
                v.kind = Value::Binary;
                v.bytes = QByteArray(reinterpret_cast<const char *>(bytes), size);
                break;
            }
        }
        ++count;
        // A callback returning false ends the read early, and the rows so far are returned without
        // the declared-rows check.
        if (!each(row))
            return count;
    }
    // A full read must yield exactly the declared rows; fewer or more is damage.
    if (count != table->rows)
        damaged(m_path, QStringLiteral("表“%1”应有%2行，实际读到%3行").arg(table->name).arg(table->rows).arg(count));
    return count;
}

// Opens the file on its own libmdb handle and passes each row's fields as text to each, through
// texts and lengths that point into buffers reused for every row. Returns -1 when the file, the
// catalogue, the table or its columns cannot be read, else the rows fetched; unlike read, it
// checks neither pages nor row counts.
qint64 readWithLibrary(
    const QString &path, const QString &table,
    const std::function<void(const std::vector<const char *> &texts, const std::vector<int> &lengths)> &each)
{
    // As mdbtools' own export reads: its bind size, its date format.
    constexpr size_t kBindSize = 200000;
    const QByteArray name = QFile::encodeName(path);
    MdbHandle *mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!mdb)
        return -1;
    qint64 rows = -1;
    QByteArray tableName = table.toUtf8();
    MdbTableDef *def = nullptr;
    // Only MDB_TABLE entries are read, and the table is looked up by its UTF-8 name.
    if (mdb_read_catalog(mdb, MDB_TABLE) &&
        (def = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE)) != nullptr && mdb_read_columns(def)) {
        mdb_set_bind_size(mdb, kBindSize);
        mdb_set_date_fmt(mdb, "%Y-%m-%d");
        mdb_set_shortdate_fmt(mdb, "%Y-%m-%d");
        const size_t columns = def->num_cols;
        // One buffer of kBindSize bytes per column; libmdb numbers columns from 1.
        std::vector<std::vector<char>> buffers(columns, std::vector<char>(kBindSize));
        std::vector<int> lengths(columns);
        std::vector<const char *> texts(columns);
        for (size_t c = 0; c < columns; ++c) {
            mdb_bind_column(def, int(c + 1), buffers[c].data(), &lengths[c]);
            texts[c] = buffers[c].data();
        }
        mdb_rewind_table(def);
        rows = 0;
        while (mdb_fetch_row(def)) {
            each(texts, lengths);
            ++rows;
        }
    }
    // The definition is freed even when reading its columns failed.
    if (def)
        mdb_free_tabledef(def);
    mdb_close(mdb);
    return rows;
}

} // namespace jetfile
