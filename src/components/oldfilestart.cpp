/*
 * Handles a start on a data file that is a Jet database. The file is recognised quietly, and an
 * old one is explained with the conversion offered, mentioning any lock file beside it. On yes,
 * jetconvert runs in place with a progress window made only for large catalogues, and the summary
 * is shown. A no returns before takeLock is asked, and UserError from the Jet reader or the
 * conversion passes to the caller.
 */
#include "oldfilestart.h"

#include "catalogue/jetconvert.h"
#include "components/apptitle.h"
#include "components/messages.h"
#include "formats/jetfile.h"
#include "store/datafile.h"
#include "store/usererror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <cstdio>
#include <memory>

namespace oldfilestart {
namespace {

// A conversion of at least this many books shows its progress.
constexpr qint64 kShownFrom = 2000;

} // namespace

// Tries both lock suffixes on the full base name in turn: for /d/data.qmd it looks for
// /d/data.ldb, then /d/data.laccdb, and returns the first that exists.
QString jetLockBeside(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    for (const char *suffix : {".ldb", ".laccdb"}) {
        const QString lock = QDir(info.absolutePath()).filePath(info.completeBaseName() + QLatin1String(suffix));
        if (QFileInfo::exists(lock))
            return lock;
    }
    return QString();
}

Outcome offer(const QString &dataFile, const std::function<bool()> &takeLock)
{
    // A file that cannot be opened or read comes back as NotJet here, so the start goes on as for
    // any other file.
    const jetfile::Format format = jetfile::recogniseQuietly(dataFile);
    if (format == jetfile::Format::NotJet)
        return Outcome::NotOld;
    // For Jet 3 and ACCDB the reader's constructor throws UserError, which leaves offer with the
    // file untouched.
    if (format != jetfile::Format::Jet4)
        jetfile::Database refused(dataFile); // says what it is, and that it cannot be read

    const QString keep = QFileInfo(jetconvert::keepingName(dataFile)).fileName();
    QString question = QStringLiteral("数据文件%1是旧版程序的数据文件（Jet 4.0数据库），本程序不能直接使用它。\n\n"
                                      "可以把它转换为本程序的数据文件：全部书籍、分类、出版社、作者、书友、"
                                      "借阅情况和启动密码都会转换过来。原来的文件改名为“%2”，"
                                      "保存在同一个文件夹中，不会改动，也不会删除。")
                           .arg(describeFile(dataFile), keep);
    const QString jetLock = jetLockBeside(dataFile);
    if (!jetLock.isEmpty())
        question += QStringLiteral("\n\n注意：旁边有锁文件“%1”，旧版程序可能还在使用这个数据文件。"
                                   "请先关闭旧版程序；如果在它打开的时候转换，最后的修改可能转换不过来。")
                        .arg(QFileInfo(jetLock).fileName());
    question += QStringLiteral("\n\n现在转换吗？选择“否”将退出程序，不改动任何文件。");
    if (!msg::questionZh(nullptr, question))
        return Outcome::Declined;
    if (!takeLock())
        return Outcome::Declined;

    std::unique_ptr<QProgressDialog> shown;
    // The window is made on the first report whose total reaches kShownFrom, so small catalogues
    // convert without one. Returning false asks the conversion to stop; with 500 of 4000 done the
    // bar shows 12.
    const jetconvert::Summary summary = jetconvert::convertInPlace(dataFile, [&](qint64 done, qint64 total) {
        if (!shown && total >= kShownFrom) {
            shown = std::make_unique<QProgressDialog>(QStringLiteral("正在转换旧版数据文件……"), QStringLiteral("取消"),
                                                      0, 100);
            shown->setWindowTitle(app::title());
            shown->setMinimumDuration(0);
            shown->setAutoClose(false);
            shown->setAutoReset(false);
            shown->show();
        }
        if (shown) {
            // A zero total shows 0 instead of dividing by it, and the value is capped at 100.
            shown->setValue(total > 0 ? int(qMin<qint64>(100, done * 100 / total)) : 0);
            QCoreApplication::processEvents();
            return !shown->wasCanceled();
        }
        return true;
    });
    // The progress window is closed before any message box, so the summary never sits beneath it.
    shown.reset();
    if (summary.cancelled) {
        // A cancelled run still shows its summary; Declined then ends the program as a no would.
        msg::plain(nullptr, summary.text(dataFile));
        return Outcome::Declined;
    }
    const QString text = summary.text(dataFile);
    // The same summary also goes to standard error, prefixed with the program's name.
    std::fprintf(stderr, "quillmere: %s\n", qPrintable(text));
    msg::plain(nullptr, text, QStringLiteral("转换旧版数据文件"));
    return Outcome::Converted;
}

} // namespace oldfilestart
