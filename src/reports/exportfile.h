// Writing an export for the owner: never onto the program's own files, never half a file.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/error.h"
#include "platform/safewriter.h"

#include <QIODevice>
#include <memory>
#include <optional>

namespace report {

// Writes the bytes to `file` through the safe writer, with the user's umask, after refusing the
// database, travel.ini and the program's own files. Error 75 with the reason when nothing was
// written; an existing file then stays as it was.
void writeExport(const QString& file, const QByteArray& bytes);

// An export written as it is made, for what is too large to hold whole: the same refusals as
// writeExport, the bytes gathered into a temporary file beside the target that replaces it at
// commit() only. A failed write is kept and thrown by throwIfFailed() or commit(); destroyed
// without commit(), the target stays as it was.
class ExportStream : public QIODevice {
public:
    explicit ExportStream(const QString& file);
    ~ExportStream() override;
    void throwIfFailed() const;
    void commit();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void flushBuffer();

    std::unique_ptr<platform::AtomicFile> m_file;
    QByteArray m_buffer;
    std::optional<platform::Error> m_failure;
};

// The program's box for a failed export: its reason, titled "Export Error".
void showExportError(const platform::Error& error);

// The program's box after an export that was written: "<what> exported to <file> ", where
// `what` says what went ("The report was", "2 Trip records were").
void showExported(const QString& what, const QString& file);

}  // namespace report
