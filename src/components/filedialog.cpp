/*
 * Asks for a file to open or save through Qt's own (non-native) file dialog or, when scripted,
 * answers from a queue of names set in advance and records each request's options for takeAsked.
 * The Path forms also call programfolder::enter() and make the choice absolute.
 */
#include "filedialog.h"

#include "store/programfolder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

namespace filedialog {
namespace {

bool g_scripted = false;
QQueue<QString> g_names;
QList<Options> g_asked;

QString run(QWidget *parent, const Options &options, QFileDialog::AcceptMode mode)
{
    // Each request is recorded; an empty queue answers "", the same as a cancel.
    if (g_scripted) {
        g_asked.append(options);
        return g_names.isEmpty() ? QString() : g_names.dequeue();
    }
    QFileDialog box(parent);
    box.setAcceptMode(mode);
    // Saving may name a new file; opening accepts only an existing one.
    box.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    box.setNameFilter(options.filter);
    box.setDefaultSuffix(options.defaultSuffix);
    if (!options.proposedName.isEmpty())
        box.selectFile(options.proposedName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return QString();
    return box.selectedFiles().constFirst();
}

} // namespace

QString saveFileName(QWidget *parent, const Options &options)
{
    return run(parent, options, QFileDialog::AcceptSave);
}

QString openFileName(QWidget *parent, const Options &options)
{
    return run(parent, options, QFileDialog::AcceptOpen);
}

namespace {

QString absoluteAfterEntering(const QString &chosen)
{
    // Called even when the choice is empty; absoluteFilePath resolves a relative name against the
    // current folder as it is after this call.
    programfolder::enter();
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
}

} // namespace

QString savePath(QWidget *parent, const Options &options)
{
    return absoluteAfterEntering(saveFileName(parent, options));
}

QString openPath(QWidget *parent, const Options &options)
{
    return absoluteAfterEntering(openFileName(parent, options));
}

void setScripted(bool scripted)
{
    // Switching either way drops queued names and recorded requests.
    g_scripted = scripted;
    g_names.clear();
    g_asked.clear();
}

void setNextFileName(const QString &path)
{
    g_names.enqueue(path);
}

QList<Options> takeAsked()
{
    // Hands over the recorded requests and leaves the list empty.
    return std::exchange(g_asked, {});
}

} // namespace filedialog
