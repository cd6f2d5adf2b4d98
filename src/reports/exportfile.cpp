// Exports go through the one safe writer of the platform. They hold the owner's trips (a trip PDF
// holds the receipts too) and are made private whatever the umask, as the database is.
#include "exportfile.h"

#include "gui/msgbox.h"
#include "platform/error.h"
#include "platform/safewriter.h"

#include <QDir>

namespace report {

void writeExport(const QString& file, const QByteArray& bytes)
{
    platform::refuseProtectedTarget(file);
    platform::writeFileAtomically(file, bytes, platform::FileAccess::OwnerOnly);
}

namespace {

constexpr qsizetype kWriteChunk = 1 << 16;

}  // namespace

ExportStream::ExportStream(const QString& file)
{
    platform::refuseProtectedTarget(file);
    m_file = std::make_unique<platform::AtomicFile>(file, platform::FileAccess::OwnerOnly);
    open(QIODevice::WriteOnly);
}

ExportStream::~ExportStream() = default;

qint64 ExportStream::writeData(const char* data, qint64 size)
{
    // Called from inside Qt's writers: a failure is kept for the caller rather than thrown here.
    if (m_failure)
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kWriteChunk)
        flushBuffer();
    return m_failure ? -1 : size;
}

void ExportStream::flushBuffer()
{
    try {
        m_file->write(m_buffer);
    } catch (const platform::Error& e) {
        m_failure = e;
    }
    m_buffer.clear();
}

void ExportStream::throwIfFailed() const
{
    if (m_failure)
        throw *m_failure;
}

void ExportStream::commit()
{
    flushBuffer();
    throwIfFailed();
    m_file->commit();
}

void showExportError(const platform::Error& error)
{
    gui::MsgBox(error.description(), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                QStringLiteral("Export Error"));
}

void showExported(const QString& what, const QString& file)
{
    gui::MsgBox(what + QStringLiteral(" exported to ") + QDir::toNativeSeparators(file) + QLatin1Char(' '),
                QMessageBox::Information);
}

}  // namespace report
