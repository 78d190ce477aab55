#include "pdffile.h"

#include "store/savetarget.h"
#include "store/usererror.h"
#include "store/wholefile.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPdfWriter>

#include <exception>

namespace pdffile {
namespace {

// The writer's bytes into the file that is written whole, in blocks: the
// writer hands them over a few at a time. A failure to write is kept and
// raised once the writer is done, since no exception may pass through it.
class WholeFileDevice : public QIODevice
{
public:
    explicit WholeFileDevice(WholeFile &file)
        : m_file(file)
    {
        m_block.reserve(kBlock);
    }

    bool isSequential() const override { return true; }

    // Writes what is left in the block; raises the first failure.
    void finish()
    {
        flushBlock();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failure)
            return -1;
        m_block.append(data, size);
        if (m_block.size() >= kBlock)
            flushBlock();
        return m_failure ? -1 : size;
    }

private:
    static constexpr qsizetype kBlock = 256 * 1024;

    void flushBlock()
    {
        if (m_failure || m_block.isEmpty())
            return;
        try {
            m_file.write(m_block.constData(), m_block.size());
        } catch (...) {
            m_failure = std::current_exception();
        }
        m_block.clear();
    }

    WholeFile &m_file;
    QByteArray m_block;
    std::exception_ptr m_failure;
};

} // namespace

Written write(const QString &target, PrintLayout &layout, const QString &title, const QString &dataFile,
              const PrintLayout::Progress &progress)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    savetarget::check(path, QStringLiteral("PDF文件"), dataFile);
    WholeFile file(path, WholeFile::Streams::Written);
    WholeFileDevice device(file);
    device.open(QIODevice::WriteOnly);
    Written out;
    {
        QPdfWriter writer(&device);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quillmere个人版 2.0"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(layout.orientation());
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        try {
            out.done = layout.print(writer, progress);
        } catch (...) {
            // The file's own failure, when there is one, says more.
            device.finish();
            throw;
        }
    }
    device.finish();
    if (!out.done)
        return out;
    file.commit();
    out.pages = layout.pageCount();
    out.books = layout.books();
    return out;
}

} // namespace pdffile
