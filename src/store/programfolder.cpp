/*
 * Works out the program, install and catalogue paths from two file-level strings. g_override
 * replaces the running program's folder, and g_dataFile holds the catalogue chosen for this run.
 * Every folder comes back absolute with a trailing '/', so callers can append file names directly.
 * setOverride clears the chosen catalogue, so it must be called before useDataFile when both are
 * set.
 */
#include "programfolder.h"

#include "connection.h"
#include "usererror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Where the installed data folder stands seen from the installed program
// (set by the build from its install folders).
#ifndef QM_DATA_FROM_PROGRAM
#define QM_DATA_FROM_PROGRAM "../share/quillmere"
#endif

namespace programfolder {
namespace {

QString g_override;
QString g_dataFile; // "" while the catalogue is the one beside the program

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString besideProgramFile()
{
    // path() already ends in '/', so the file name is appended directly.
    return path() + QString::fromLatin1(kDataFileName);
}

} // namespace

QString path()
{
    const QString folder = g_override.isEmpty() ? QCoreApplication::applicationDirPath() : g_override;
    return withSeparator(QFileInfo(folder).absoluteFilePath());
}

QString installedFolder()
{
    // cleanPath folds away the '..' of the relative data folder. For example, '/opt/qm/bin/' plus
    // '../share/quillmere' becomes '/opt/qm/share/quillmere', and the separator is then added
    // back.
    return withSeparator(QDir::cleanPath(path() + QStringLiteral(QM_DATA_FROM_PROGRAM)));
}

QString helpDocument()
{
    const QString name = QStringLiteral("qmp.html");
    const QString beside = path() + name;
    const QString installed = installedFolder() + name;
    // The installed copy wins only when none stands beside the program and the installed file
    // exists.
    if (!QFileInfo(beside).isFile() && QFileInfo(installed).isFile())
        return installed;
    return beside;
}

QString catalogueTemplate()
{
    return installedFolder() + QString::fromLatin1(kDataFileName);
}

QString dataFile()
{
    return g_dataFile.isEmpty() ? besideProgramFile() : g_dataFile;
}

QString catalogueFolder()
{
    return withSeparator(QFileInfo(dataFile()).absolutePath());
}

bool besideProgram()
{
    return isBesideProgram(dataFile());
}

bool isBesideProgram(const QString &file)
{
    // Both sides are compared as absolute paths, so a relative name of the same file matches. The
    // comparison of the texts is exact.
    return QFileInfo(file).absoluteFilePath() == besideProgramFile();
}

void useDataFile(const QString &file)
{
    // The path is stored absolute, so later changes of the current folder do not move it.
    g_dataFile = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

void enter()
{
    const QString folder = catalogueFolder();
    if (QDir::setCurrent(folder))
        return;
    // The message says which folder could not be entered, written with native separators.
    const QString text = besideProgram() ? QStringLiteral("无法进入程序文件夹“%1”。")
                                         : QStringLiteral("无法进入数据文件所在的文件夹“%1”。");
    throw UserError(text.arg(QDir::toNativeSeparators(folder)));
}

void enterQuietly() noexcept
{
    try {
        enter();
    } catch (...) {
    }
}

void setOverride(const QString &folder)
{
    g_override = folder;
    g_dataFile.clear();
}

} // namespace programfolder
