/*
 * Runs the catalogue's CSV export and its two imports from a terminal, without a window. Each
 * command body runs inside guarded, which turns a thrown error into one message on the error
 * output and exit status 1. Both imports share runImport: it checks the catalogue's lock, asks for
 * the password if one is set, reads the source through the Source callback, takes the lock only
 * for a real write, then prints each notable record and a one-line summary. The password is read
 * with echo off through QuietTerminal, which keeps the terminal's settings in file-level globals
 * so that a signal handler can restore them before the program ends.
 */
#include "csvcommand.h"

#include "bookimport.h"
#include "catalogue.h"
#include "importwriter.h"
#include "jetbooks.h"
#include "store/cataloguelock.h"
#include "store/connection.h"
#include "store/usererror.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <functional>
#include <memory>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <termios.h>

namespace csvcommand {

void say(std::FILE *to, const QString &text)
{
    // Converted to the system's encoding; the flush makes each line appear at once, in order with
    // the other stream.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fputc('\n', to);
    std::fflush(to);
}

namespace {

void complain(const Terminal &terminal, const QString &text)
{
    // Every complaint starts with the program's name.
    say(terminal.err, QStringLiteral("quillmere: ") + text);
}

// The terminal and its settings while its echo is off, for a signal that
// ends the program in the middle of the password.
int g_quietTerminal = -1;
// The settings read by tcgetattr; both the destructor and the signal handler restore them.
// g_quietTerminal is -1 whenever no terminal has its echo off.
termios g_echoing{};
// The signals that would end the program while the echo is off; m_before keeps one earlier action
// per entry, at the same index.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

// Restores the echo, puts the signal back to its default action and raises it again, so the
// program still ends as that signal would have ended it.
extern "C" void echoAgainAndEnd(int signal)
{
    if (g_quietTerminal >= 0)
        ::tcsetattr(g_quietTerminal, TCSANOW, &g_echoing);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Turns the terminal's echo off for its lifetime; the echo comes back
// however the reading ends, Ctrl+C included.
class QuietTerminal
{
public:
    // If tcgetattr fails, nothing is changed and g_quietTerminal stays -1, so the destructor does
    // nothing. The handlers are installed before the echo is turned off, so a signal arriving
    // after that point always finds one.
    explicit QuietTerminal(int fd)
    {
        if (::tcgetattr(fd, &g_echoing) != 0)
            return;
        struct sigaction ending
        {
        };
        ending.sa_handler = echoAgainAndEnd;
        sigemptyset(&ending.sa_mask);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &ending, &m_before[i]);
        g_quietTerminal = fd;
        termios quiet = g_echoing;
        quiet.c_lflag &= tcflag_t(~ECHO);
        // Canonical mode stays on: read returns after a whole line, and the user can still correct
        // what is typed.
        quiet.c_lflag |= ICANON;
        ::tcsetattr(fd, TCSANOW, &quiet);
    }
    // Restores the echo first, then gives each signal back the action it had before.
    ~QuietTerminal()
    {
        if (g_quietTerminal < 0)
            return;
        ::tcsetattr(g_quietTerminal, TCSANOW, &g_echoing);
        g_quietTerminal = -1;
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &m_before[i], nullptr);
    }
    QuietTerminal(const QuietTerminal &) = delete;
    QuietTerminal &operator=(const QuietTerminal &) = delete;

private:
    struct sigaction m_before[std::size(kEndingSignals)] = {};
};

// One line from the terminal, its echo off.
QByteArray readHidden(int fd)
{
    // Lives until the function returns, so the echo comes back on every way out of the loop.
    const QuietTerminal quiet(fd);
    QByteArray line;
    char c = 0;
    // One byte per read, at most 4096 bytes; a longer line is cut there and the rest stays unread.
    // An interrupted read is retried; end of input, an error or a newline ends the line.
    while (line.size() < 4096) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        line.append(c);
    }
    // A terminal that sends CR LF leaves a CR before the newline; it is not part of the password.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Returns work's own status when it finishes; a UserError, running out of memory or any other
// std::exception prints a message and gives 1. Exceptions of any other type pass through.
template <class Work> int guarded(const Terminal &terminal, Work &&work)
{
    try {
        return work();
    } catch (const UserError &e) {
        complain(terminal, e.message());
    } catch (const std::bad_alloc &) {
        complain(terminal, QStringLiteral("内存不足，操作没有完成。"));
    } catch (const std::exception &e) {
        complain(terminal, QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

} // namespace

bool passwordAccepted(const Catalogue &catalogue, const Terminal &terminal, const QString &command)
{
    // Without a password the terminal is not touched at all.
    if (!catalogue.hasPassword())
        return true;
    // A hidden read needs a terminal; piped input is refused rather than read as the password.
    if (!::isatty(terminal.input)) {
        complain(terminal, QStringLiteral("数据文件%1设有数据库密码，只能在终端中输入密码后%2。")
                               .arg(describeFile(catalogue.path()), command));
        return false;
    }
    // The prompt goes to the error output so the standard output keeps only the command's result.
    std::fputs(QStringLiteral("请输入数据库密码：").toLocal8Bit().constData(), terminal.err);
    std::fflush(terminal.err);
    const QString typed = QString::fromLocal8Bit(readHidden(terminal.input));
    // The user's Enter was not echoed, so the line ends here.
    std::fputc('\n', terminal.err);
    // The check the login makes.
    if (catalogue.passwordMatches(typed))
        return true;
    complain(terminal, QStringLiteral("密码输入有误，没有%1。").arg(command));
    return false;
}

int exportBooks(Catalogue &catalogue, const QString &csvFile, const Terminal &terminal)
{
    return guarded(terminal, [&] {
        if (!passwordAccepted(catalogue, terminal, QStringLiteral("导出")))
            return 1;
        const qint64 books = catalogue.exportBooks(csvFile);
        // Written to a stream (the command's own output, a pipe), the
        // summary keeps out of the books: it goes to the error output.
        const QFileInfo written(csvFile);
        // A plain file receives the books, so the summary goes to the standard output; a target
        // such as a pipe is no regular file, so the summary goes to the error output instead.
        say(written.isFile() ? terminal.out : terminal.err,
            QStringLiteral("已导出 %1 本书到文件%2。").arg(books).arg(describeFile(written.absoluteFilePath())));
        return 0;
    });
}

namespace {

QString plainHeader(QStringView header)
{
    // Trimmed and case-folded: a header " Title " and a mapping "title" match.
    return header.trimmed().toString().toCaseFolded();
}

// The target a field's caption or name stands for, as --map names it.
std::optional<bookcolumns::Target> targetNamed(const QString &name)
{
    // Tried in order: a field's caption, ignoring case; then the word none, the only way to send a
    // column nowhere; then targetOf, whose None answer means the name is unknown, giving nullopt.
    const QString wanted = name.trimmed();
    for (int t = 0; t < bookcolumns::kTargetCount; ++t)
        if (bookcolumns::caption(bookcolumns::Target(t)).compare(wanted, Qt::CaseInsensitive) == 0)
            return bookcolumns::Target(t);
    if (wanted.compare(u"none", Qt::CaseInsensitive) == 0)
        return bookcolumns::Target::None;
    const bookcolumns::Target t = bookcolumns::targetOf(wanted);
    if (t != bookcolumns::Target::None)
        return t;
    return std::nullopt;
}

QString fieldChoices()
{
    QStringList names;
    for (int t = 0; t < bookcolumns::kTargetCount; ++t)
        names << bookcolumns::caption(bookcolumns::Target(t));
    // Only used to list the captions in the error for an unknown field.
    return names.join(QStringLiteral("、"));
}

} // namespace

void applyMapping(BookImport &books, const ImportOptions &options)
{
    // Every column whose header matches gets the target, so duplicate headers all follow the same
    // pair. An unknown field or a header that is in no column throws at once, with the pairs
    // before it already applied.
    for (const auto &[header, fieldName] : options.mapping) {
        const std::optional<bookcolumns::Target> target = targetNamed(fieldName);
        if (!target)
            throw UserError(
                QStringLiteral("“--map”中的字段“%1”无法识别。可以用的字段：%2。").arg(fieldName, fieldChoices()));
        bool found = false;
        for (int c = 0; c < books.table().columnCount(); ++c) {
            if (plainHeader(books.table().header(c)) == plainHeader(header)) {
                books.setTarget(c, *target);
                found = true;
            }
        }
        if (!found)
            throw UserError(
                QStringLiteral("文件%1中没有名为“%2”的列（“--map”）。").arg(describeFile(books.path()), header));
    }
}

namespace {

// A lock of no Quillmere running on this computer: says what it is and how
// to take it over; true when there is one.
bool refusedForeignLock(const Catalogue &catalogue, const Terminal &terminal)
{
    // Only the Unattributed outcome is refused here; every other outcome returns false and leaves
    // the decision to runImport.
    CatalogueLock probe(catalogue.path());
    if (probe.tryLock() != CatalogueLock::Outcome::Unattributed)
        return false;
    complain(terminal, QStringLiteral("数据文件%1被锁定，没有导入：%2。\n"
                                      "这个锁不属于这台计算机上正在运行的Quillmere。如果确实没有别的计算机"
                                      "（例如通过共享文件夹）在使用这个数据文件，请加上 --force-unlock 再运行一次。")
                           .arg(describeFile(catalogue.path()), probe.describeHolder()));
    return true;
}

} // namespace

namespace {

// What an import reads: its books (and names for the lists), and how it
// speaks of them.
struct Source
{
    QString command; // the window's command, for the message when a window holds the catalogue
    // True makes the record messages name books by number and the summary use the old file's
    // wording.
    bool oldDataFile = false;
    // Reads the file into books and lists; throws UserError naming it.
    std::function<std::unique_ptr<BookImport>(importwriter::ListNames &)> read;
};

int runImport(Catalogue &catalogue, const QString &file, const ImportOptions &options, const Terminal &terminal,
              const Source &source)
{
    return guarded(terminal, [&] {
        const QString &dataFile = catalogue.path();
        const QString heldText = QStringLiteral("数据文件%1已在一个Quillmere窗口中打开，没有导入。"
                                                "请在那个窗口中用“%2”导入，或者先关闭它。")
                                     .arg(describeFile(dataFile), source.command);
        // Refused at once while a window holds it; not held while the
        // password is asked for and the file is read.
        if (CatalogueLock::isHeldElsewhere(dataFile)) {
            complain(terminal, heldText);
            return 1;
        }
        // Checked before the password is asked for, so the user does not type it for nothing.
        // Skipped for a dry run, which takes no lock, and with --force-unlock, where the lock is
        // taken over below.
        if (!options.dryRun && !options.forceUnlock && refusedForeignLock(catalogue, terminal))
            return 1;
        if (!passwordAccepted(catalogue, terminal, QStringLiteral("导入")))
            return 1;
        const QString path = QFileInfo(file).absoluteFilePath();
        importwriter::ListNames lists;
        // May throw UserError naming the file; guarded reports it before any lock is taken.
        const std::unique_ptr<BookImport> read = source.read(lists);
        BookImport &books = *read;

        // Taken only to write, and given back when the command ends.
        const bool lockedBefore = catalogue.isLocked();
        const auto giveBack = qScopeGuard([&] {
            if (!lockedBefore)
                catalogue.releaseLock();
        });
        if (!options.dryRun) {
            // With --force-unlock, an Unattributed lock is taken over, its holder read first so
            // the message names who held it. HeldElsewhere and a lock still Unattributed both
            // refuse; the second runs refusedForeignLock again only for its explanation.
            CatalogueLock::Outcome taken = catalogue.takeLock();
            if (taken == CatalogueLock::Outcome::Unattributed && options.forceUnlock) {
                const QString holder = catalogue.lockHolder();
                taken = catalogue.takeOverLock();
                if (taken == CatalogueLock::Outcome::Locked)
                    say(terminal.err,
                        QStringLiteral("已解除数据文件%1的锁（%2）。").arg(describeFile(dataFile), holder));
            }
            if (taken == CatalogueLock::Outcome::HeldElsewhere) {
                complain(terminal, heldText);
                return 1;
            }
            if (taken == CatalogueLock::Outcome::Unattributed) {
                refusedForeignLock(catalogue, terminal);
                return 1;
            }
        }
        // A dry run writes nothing, not even the indexes: it holds no lock.
        books.judge(catalogue.importKeys(!options.dryRun));
        // plan only counts; importBooks writes. Both take withDuplicates, so the numbers match the
        // run that writes.
        importwriter::Summary summary = options.dryRun
                                            ? importwriter::plan(books, options.withDuplicates)
                                            : catalogue.importBooks(books, options.withDuplicates, {}, lists);
        summary.oldFile = source.oldDataFile;
        // Said only when the order is unsettled and the user has not chosen dmy or mdy, the two
        // orders that settle it.
        if (books.dateOrderUnsettled() && books.dateOrder() != bookvalues::DateOrder::Dmy &&
            books.dateOrder() != bookvalues::DateOrder::Mdy)
            say(terminal.err, QStringLiteral("文件中的日期（例如“%1”）的日和月无法确定先后，这样的日期已留空；"
                                             "可以用“--date-order dmy”或“--date-order mdy”说明。")
                                  .arg(books.unsettledDateExample()));
        // Duplicates imported anyway are not mentioned. Good records are reported as imported with
        // a note, the others as not imported.
        for (const int r : books.notableRecords()) {
            const BookImport::Status status = books.judgement(r).status;
            if (status == BookImport::Status::Duplicate && options.withDuplicates)
                continue;
            const QString what =
                status == BookImport::Status::Good ? QStringLiteral("已导入，但") : QStringLiteral("没有导入：");
            // A book of an old data file is known by its old number.
            const QStringView number = books.table().field(r, 0);
            // CSV records by line; an old file's records by the number in their first field, or by
            // their line when that is empty.
            const QString where = !source.oldDataFile ? QStringLiteral("第%1行").arg(books.table().line(r))
                                  : number.isEmpty()  ? QStringLiteral("第%1本书").arg(books.table().line(r))
                                                      : QStringLiteral("编号%1的书").arg(number.toString());
            say(terminal.err, where + what + books.reason(r));
        }
        // Only a CSV file has an encoding, a separator and a column mapping to report; only
        // columns sent somewhere are listed.
        if (options.dryRun && !source.oldDataFile) {
            QStringList mapping;
            for (int c = 0; c < books.table().columnCount(); ++c)
                if (books.target(c) != bookcolumns::Target::None)
                    mapping << QStringLiteral("%1 → %2").arg(books.table().header(c).trimmed().toString(),
                                                             bookcolumns::caption(books.target(c)));
            say(terminal.out, QStringLiteral("试运行，数据文件没有改动。文件的编码：%1，分隔符：%2。各列导入到：%3。")
                                  .arg(books.table().encodingName(), books.table().separatorName(),
                                       mapping.join(QStringLiteral("；"))));
        } else if (options.dryRun) {
            say(terminal.out, QStringLiteral("试运行，数据文件没有改动。"));
        }
        // The last line, on the standard output, starts with the source file's name.
        say(terminal.out, QFileInfo(path).fileName() + QStringLiteral("：") + summary.line());
        return 0;
    });
}

} // namespace

int importBooks(Catalogue &catalogue, const QString &csvFile, const ImportOptions &options, const Terminal &terminal)
{
    Source source;
    source.command = QStringLiteral("从CSV文件导入书籍");
    // The parameter is unused: a CSV file carries no list names. The encoding, mapping and date
    // order are applied here, after the lock and password checks.
    source.read = [&](importwriter::ListNames &) {
        const QString path = QFileInfo(csvFile).absoluteFilePath();
        CsvOptions reading;
        if (!options.encoding.isEmpty()) {
            reading.encoding = csvreader::encodingFromName(QString::fromLatin1(options.encoding));
            // An empty result means the name is unknown; the message lists the names accepted.
            if (reading.encoding.isEmpty())
                throw UserError(QStringLiteral("“--encoding %1”无法识别：可以是 utf-8、gb18030、big5、windows-1252、"
                                               "latin1、utf-16le、utf-16be 或 shift_jis。")
                                    .arg(QString::fromLatin1(options.encoding)));
        }
        reading.separator = options.separator;
        auto books = std::make_unique<BookImport>(csvreader::readFile(path, reading), path);
        applyMapping(*books, options);
        books->setDateOrder(options.dateOrder);
        return books;
    };
    return runImport(catalogue, csvFile, options, terminal, source);
}

int importOldDataFile(Catalogue &catalogue, const QString &oldFile, const ImportOptions &options,
                      const Terminal &terminal)
{
    Source source;
    source.command = QStringLiteral("从旧版数据文件导入");
    source.oldDataFile = true;
    source.read = [&](importwriter::ListNames &lists) {
        const QString path = QFileInfo(oldFile).absoluteFilePath();
        // Refuses when the old file is the catalogue's own data file, before the old file is
        // opened.
        if (QFileInfo(path) == QFileInfo(catalogue.path()))
            throw UserError(QStringLiteral("文件%1就是要导入到的数据文件。").arg(describeFile(path)));
        jetbooks::OldCatalogue old(path);
        std::unique_ptr<BookImport> books = old.bookImport();
        // Handed to runImport, which passes them to importBooks so their names are added to the
        // lists.
        lists = old.listNames();
        return books;
    };
    return runImport(catalogue, oldFile, options, terminal, source);
}

} // namespace csvcommand
