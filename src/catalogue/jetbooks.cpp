/*
 * Reads the old program's Jet data file table by table and turns its values into the catalogue's
 * fields. The constructor checks the six tables and their required columns once, and it records
 * the columns it will not read. readBooks, names and password then look up column places by name
 * on each call and walk the rows through jetfile's callback reader. Every value passes through
 * toField, which records anything changed or dropped in m_notes; notes build up with each read and
 * are never cleared. bookImport replays readBooks into an in-memory CSV table in the program's
 * export layout and hands each book's new notes over as that book's warnings.
 */
#include "jetbooks.h"

#include "bookimport.h"
#include "formats/csvreader.h"
#include "formats/formulaguard.h"
#include "formats/jetfile.h"
#include "store/bookfields.h"
#include "store/datafile.h"
#include "store/usererror.h"

#include <cmath>
#include <set>

using bookcolumns::Kind;

namespace jetbooks {
namespace {

// The tables of the old file and the columns the program reads from each;
// a column in brackets may be missing (a number the program can give
// itself).
struct TableColumns
{
    QString table;
    // Columns whose absence makes the constructor throw.
    QStringList required;
    // Columns that may be absent without error; naming them only keeps them out of the unread
    // list.
    QStringList optional;
};

// The book table's column names in the catalogue's column order, so index 0 is the book number;
// readBooks and bookImport rely on that.
QStringList bookColumnNames()
{
    QStringList out;
    for (int c = 0; c < bookcolumns::kColumnCount; ++c)
        out << bookcolumns::columnName(c).toString();
    return out;
}

// Every book column is required, so readBooks can index each place without checking for -1. In the
// four lists only the name is required and the number may be missing.
std::vector<TableColumns> expectedTables()
{
    return {
        {QStringLiteral("book"), bookColumnNames(), {}},
        {QStringLiteral("category"), {QStringLiteral("cate_name")}, {QStringLiteral("cate_id")}},
        {QStringLiteral("pub"), {QStringLiteral("pub_name")}, {QStringLiteral("pub_id")}},
        {QStringLiteral("author"), {QStringLiteral("author_name")}, {QStringLiteral("author_id")}},
        {QStringLiteral("reader"), {QStringLiteral("reader_name")}, {QStringLiteral("reader_id")}},
        {QStringLiteral("reg"), {QStringLiteral("reg_passwd")}, {}},
    };
}

// The columns' places in the old table's rows, by name (letter case
// aside); -1 for a column it lacks.
std::vector<int> placesOf(const std::vector<jetfile::Column> &columns, const QStringList &names)
{
    std::vector<int> out;
    for (const QString &name : names) {
        int at = -1;
        // The first match wins: the loop stops once at is set, so a name found twice in the file
        // gives the earlier column.
        for (int i = 0; i < int(columns.size()) && at < 0; ++i)
            if (columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
                at = i;
        out.push_back(at);
    }
    return out;
}

QString isoDay(const QDate &day)
{
    // The text is built digit by digit with a four-digit year and a two-digit month and day: year
    // 2003, month 5, day 1 gives "2003-05-01".
    int y = 0, m = 0, d = 0;
    day.getDate(&y, &m, &d);
    const char16_t text[10] = {char16_t(u'0' + y / 1000 % 10),
                               char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),
                               u'-',
                               char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),
                               u'-',
                               char16_t(u'0' + d / 10),
                               char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString timeText(int seconds)
{
    // Seconds since midnight as hh:mm:ss. For 52200: 52200 / 3600 = 14, 870 % 60 = 30 and 0
    // seconds, giving 14:30:00.
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// A number as text: a whole one in digits, any other with up to 15
// significant digits (the way the program shows stored numbers).
QString numberText(double d)
{
    // The 'g' format drops trailing zeros, so 12.0 gives "12", and 0.1 + 0.2 gives "0.3" at
    // fifteen digits.
    return QString::number(d, 'g', 15);
}

// One value of the old file as the catalogue's column of this kind keeps
// it; what does not come across as it was is noted.
template <class Note> Field toField(Kind kind, const jetfile::Value &v, Note &&note)
{
    // A Null value stays a Null field; a Real in a date column and any binary value also come back
    // Null, but only after a note.
    Field f;
    switch (v.kind) {
    case jetfile::Value::Null:
        break;
    case jetfile::Value::Integer:
        // An integer in a text column becomes its digits, so 42 is kept as the text "42" and not
        // as a number.
        if (kind == Kind::Text) {
            f.kind = Field::Text;
            f.text = QString::number(v.integer);
        } else {
            f.kind = Field::Integer;
            f.integer = v.integer;
        }
        break;
    case jetfile::Value::Real:
        if (kind == Kind::Text) {
            f.kind = Field::Text;
            f.text = numberText(v.real);
        } else if (kind == Kind::Date) {
            // A day Jet itself cannot hold: no date.
            note(QStringLiteral("无法识别为日期"),
                 QStringLiteral("“%1”无法识别为日期，已留空").arg(numberText(v.real)));
        } else if (v.real == std::floor(v.real) && std::fabs(v.real) < 9.0e15) {
            // A whole real whose magnitude is below 9e15, which is under 2^53, converts to qint64
            // exactly and is kept as an integer: 12.0 becomes 12, while 12.5 stays a real.
            f.kind = Field::Integer;
            f.integer = qint64(v.real);
        } else {
            f.kind = Field::Real;
            f.real = v.real;
        }
        break;
    case jetfile::Value::Text:
        f.kind = Field::Text;
        f.text = v.text;
        break;
    case jetfile::Value::Date:
        // A date is kept as text with its day only; the seconds past midnight appear only in the
        // note, through timeText.
        f.kind = Field::Text;
        f.text = isoDay(v.date);
        if (v.seconds != 0)
            note(QStringLiteral("时间已舍去"), QStringLiteral("“%1 %2”的时间已舍去").arg(f.text, timeText(v.seconds)));
        break;
    case jetfile::Value::Binary:
        // Nothing of the bytes is kept; only their count reaches the note.
        note(QStringLiteral("二进制数据无法导入"),
             QStringLiteral("二进制数据（%1字节）无法导入，已留空").arg(v.bytes.size()));
        break;
    }
    return f;
}

// A number for a book or a name: a whole number above 0.
std::optional<qint64> numberOf(const jetfile::Value &v)
{
    // Only a positive Integer value counts. Zero, a negative number, a Real such as 3.0, or any
    // text gives no number.
    if (v.kind == jetfile::Value::Integer && v.integer > 0)
        return v.integer;
    return std::nullopt;
}

} // namespace

OldCatalogue::OldCatalogue(const QString &path)
    : m_path(path)
    , m_file(std::make_unique<jetfile::Database>(path))
{
    QStringList missingTables;
    QStringList missingColumns;
    // Every table is checked before anything is thrown, so one error names all the missing tables;
    // the columns of a missing table are not looked at.
    for (const TableColumns &t : expectedTables()) {
        if (!m_file->hasTable(t.table)) {
            missingTables << t.table;
            continue;
        }
        const std::vector<jetfile::Column> columns = m_file->columns(t.table);
        const std::vector<int> places = placesOf(columns, t.required);
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i] < 0)
                missingColumns << QStringLiteral("%1.%2").arg(t.table, t.required[int(i)]);
        // Columns outside required and optional, compared without letter case, are listed as
        // unread.
        const QStringList known = t.required + t.optional;
        for (const jetfile::Column &c : columns)
            if (!known.contains(c.name, Qt::CaseInsensitive))
                m_unread << QStringLiteral("%1.%2").arg(t.table, c.name);
    }
    // Missing tables are reported before missing columns, and that message lists the tables the
    // file does hold.
    if (!missingTables.isEmpty()) {
        QStringList present = m_file->tables();
        throw UserError(
            QStringLiteral("文件%1不是旧版的数据文件：它缺少表 %2。\n"
                           "旧版的数据文件有 book、category、pub、author、reader、reg 六个表；"
                           "这个文件中的表是：%3。")
                .arg(describeFile(path), missingTables.join(QStringLiteral("、")),
                     present.isEmpty() ? QStringLiteral("（没有表）") : present.join(QStringLiteral("、"))));
    }
    if (!missingColumns.isEmpty())
        throw UserError(QStringLiteral("文件%1不是完整的旧版数据文件：它的表中缺少列 %2。")
                            .arg(describeFile(path), missingColumns.join(QStringLiteral("、"))));
}

OldCatalogue::~OldCatalogue() = default;

qint64 OldCatalogue::bookCount() const
{
    // The row count the Jet file declares for book, not a count of rows read; write in jetconvert
    // uses it as the progress total.
    return m_file->declaredRows(QStringLiteral("book"));
}

qint64 OldCatalogue::nextBookNumber() const
{
    return m_file->nextCounter(QStringLiteral("book"));
}

void OldCatalogue::readBooks(const std::function<bool(const Book &)> &each)
{
    const QString table = QStringLiteral("book");
    // The constructor requires every book column, so each place here is a valid index into the
    // row.
    const std::vector<int> places = placesOf(m_file->columns(table), bookColumnNames());
    std::vector<QString> captions;
    std::vector<Kind> kinds;
    for (int c = 0; c < bookcolumns::kColumnCount; ++c) {
        captions.push_back(bookfields::caption(bookcolumns::columnName(c)));
        kinds.push_back(bookcolumns::kind(c));
    }
    // Numbers already seen in this read: the first book with a number keeps it, and a later one
    // with the same number loses it.
    std::set<qint64> numbers;
    // One Book is reused for every row; each row overwrites its number and every field before each
    // sees it.
    Book book;
    qint64 position = 0;
    m_file->read(table, [&](const jetfile::Row &row) {
        ++position;
        const jetfile::Value &number = row[size_t(places[0])];
        book.number = numberOf(number);
        // Where a note is told: by the book's number, or its place.
        const qint64 shownRow = book.number ? *book.number : position;
        // A duplicate is noted at the row's place, because its number no longer identifies it. The
        // field notes use shownRow, which was taken before the reset, so they still carry the
        // repeated number.
        if (book.number && !numbers.insert(*book.number).second) {
            m_notes.push_back({table, position, bookfields::caption(u"book_id"),
                               QStringLiteral("编号%1与前面的书重复，改用新的编号").arg(*book.number),
                               QStringLiteral("编号重复，改用新的编号")});
            book.number.reset();
        } else if (!book.number && number.kind != jetfile::Value::Null) {
            // A number that was present but is no positive integer is noted as well. A Null number
            // is dropped without a note, and the book simply gets a new number later.
            m_notes.push_back({table, position, bookfields::caption(u"book_id"),
                               QStringLiteral("编号无法使用，改用新的编号"),
                               QStringLiteral("编号无法使用，改用新的编号")});
        }
        // Column c of the table fills fields[c - 1], because column 0 is the number, held apart in
        // book.number.
        for (int c = 1; c < bookcolumns::kColumnCount; ++c) {
            const QString &caption = captions[size_t(c)];
            book.fields[size_t(c - 1)] =
                toField(kinds[size_t(c)], row[size_t(places[size_t(c)])], [&](const QString &h, const QString &d) {
                    m_notes.push_back({table, shownRow, caption, QStringLiteral("%1：%2").arg(caption, d),
                                       QStringLiteral("%1：%2").arg(caption, h)});
                });
        }
        // each's answer goes straight back to the reader, so false stops the walk over the table.
        return each(book);
    });
}

std::vector<Name> OldCatalogue::names(const QString &table, const QString &numberColumn, const QString &nameColumn)
{
    // The number column may be missing (place -1); it is then skipped and every name stays
    // numberless. The name column is always present because the constructor requires it.
    const std::vector<int> places = placesOf(m_file->columns(table), {numberColumn, nameColumn});
    std::vector<Name> out;
    std::set<qint64> numbers;
    qint64 position = 0;
    m_file->read(table, [&](const jetfile::Row &row) {
        ++position;
        Name name;
        if (places[0] >= 0) {
            name.number = numberOf(row[size_t(places[0])]);
            // As with books, the first holder of a number keeps it and a repeat loses it, but here
            // without a note.
            if (name.number && !numbers.insert(*name.number).second)
                name.number.reset();
        }
        name.name = toField(Kind::Text, row[size_t(places[1])], [&](const QString &h, const QString &d) {
            // Notes for names carry the row's place and the raw column name rather than a caption.
            m_notes.push_back({table, position, nameColumn, QStringLiteral("%1：%2").arg(nameColumn, d),
                               QStringLiteral("%1：%2").arg(nameColumn, h)});
        });
        out.push_back(std::move(name));
        // Every row of a list is read; the walk is never stopped early.
        return true;
    });
    return out;
}

std::vector<Name> OldCatalogue::categories()
{
    return names(QStringLiteral("category"), QStringLiteral("cate_id"), QStringLiteral("cate_name"));
}

std::vector<Name> OldCatalogue::publishers()
{
    return names(QStringLiteral("pub"), QStringLiteral("pub_id"), QStringLiteral("pub_name"));
}

std::vector<Name> OldCatalogue::authors()
{
    return names(QStringLiteral("author"), QStringLiteral("author_id"), QStringLiteral("author_name"));
}

std::vector<Name> OldCatalogue::readers()
{
    return names(QStringLiteral("reader"), QStringLiteral("reader_id"), QStringLiteral("reader_name"));
}

importwriter::ListNames OldCatalogue::listNames()
{
    // Only non-empty texts go into the lists; a name stored as Null, as a number or as an empty
    // text is left out.
    const auto texts = [](const std::vector<Name> &names) {
        QStringList out;
        for (const Name &n : names)
            if (n.name.kind == Field::Text && !n.name.text.isEmpty())
                out << n.name.text;
        return out;
    };
    importwriter::ListNames out;
    // Each of these reads its table anew through names, so the notes made there are added to
    // m_notes on every call.
    out.categories = texts(categories());
    out.publishers = texts(publishers());
    out.authors = texts(authors());
    out.readers = texts(readers());
    return out;
}

std::optional<Field> OldCatalogue::password()
{
    const QString table = QStringLiteral("reg");
    const std::vector<int> places = placesOf(m_file->columns(table), {QStringLiteral("reg_passwd")});
    // Stays empty when reg has no rows.
    std::optional<Field> out;
    m_file->read(table, [&](const jetfile::Row &row) {
        // Notes on this value are dropped by the empty callback, and returning false stops the
        // read after the first row.
        out = toField(Kind::Text, row[size_t(places[0])], [](const QString &, const QString &) {});
        return false;
    });
    return out;
}

std::unique_ptr<BookImport> OldCatalogue::bookImport()
{
    CsvTableBuilder table;
    // The header of the program's own export: every value is then taken as
    // it is stored, also what no reading of other files understands.
    for (int c = 0; c < bookcolumns::kColumnCount; ++c)
        table.addField(bookfields::caption(bookcolumns::columnName(c)), false);
    // The header is record 0; the books are ended as records 1, 2, and so on.
    table.endRecord(0);
    // Each book's notes, made while it was read, by its place in the table.
    std::vector<std::pair<int, BookImport::Warning>> warnings;
    // Notes already in m_notes from earlier reads are not handed over; only those made from here
    // on are.
    size_t told = m_notes.size();
    int record = 0;
    readBooks([&](const Book &book) {
        // Notes pushed while this book was read are paired with record, which still holds the
        // count of books before it. The first book's notes therefore carry 0, while its record is
        // ended as 1.
        for (; told < m_notes.size(); ++told)
            warnings.push_back({record, {m_notes[told].heading, m_notes[told].detail}});
        // The old number is written as text, though the import gives the books new numbers anyway.
        table.addField(book.number ? QString::number(*book.number) : QString(), false);
        for (const Field &f : book.fields) {
            switch (f.kind) {
            case Field::Null:
                table.addField(QStringView(), false);
                break;
            case Field::Integer:
                table.addField(QString::number(f.integer), false);
                break;
            case Field::Real:
                // Reals use the same fifteen-digit text as toField.
                table.addField(numberText(f.real), false);
                break;
            case Field::Text:
                // As the export writes a text: the reading takes the guard off.
                table.addField(formulaguard::guarded(f.text), true);
                break;
            }
        }
        table.endRecord(++record);
        return true;
    });
    // Checked after the walk: a book table with no rows gives no import.
    if (record == 0)
        throw UserError(QStringLiteral("旧版数据文件%1中没有书籍。").arg(describeFile(m_path)));
    auto books = std::make_unique<BookImport>(table.take(), m_path);
    // Warnings are attached only once BookImport exists over the finished table.
    for (auto &[at, warning] : warnings)
        books->addWarning(at, std::move(warning));
    return books;
}

} // namespace jetbooks
