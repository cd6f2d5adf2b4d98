// Exports go through the one safe writer of the platform.
#include "exportfile.h"

#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/safewriter.h"

#include <QDir>

namespace report {

void writeExport(const QString& file, const QByteArray& bytes)
{
    platform::refuseProtectedTarget(file);
    platform::writeFileAtomically(file, bytes, platform::FileAccess::UserUmask);
}

void showExportError(const platform::Error& error)
{
    platform::MsgBox(error.description(), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                     QStringLiteral("Export Error"));
}

void showExported(const QString& what, const QString& file)
{
    platform::MsgBox(what + QStringLiteral(" exported to ") + QDir::toNativeSeparators(file) + QLatin1Char(' '),
                     QMessageBox::Information);
}

}  // namespace report
