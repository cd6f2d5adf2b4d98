// Shared procedures of the program.
#include "modGlobal.h"

#include "app/frmConfig.h"
#include "platform/appinfo.h"
#include "platform/error.h"
#include "platform/pointer.h"
#include "reports/reportobjects.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

using platform::Pointer;
using platform::setAppPointer;

// Holds the state the program shares, namely one Travel object, one recordset and the owner texts,
// with the procedures that fill and release it. LoadOwnerProfile asks the object made by
// RenewTravel for the owner row and opens the owner window when there is none. The row passes
// through rsShared, which fieldText reads and CloseRecordset releases, into strOwnerName and
// strOwnerCity. ShutDown drops the object and the recordset and sets the flag that ProgramEnded
// reports.
std::unique_ptr<Travel> objTravel;
std::unique_ptr<Recordset> rsShared;
QString strOwnerName;
QString strOwnerCity;
QString strHelpFile;

namespace {
bool g_programEnded = false;

// Strips spaces only, so tabs and line breaks at the ends stay. For "  a b " first stops at 2 and
// last at 5, which gives "a b"; a text of blanks alone gives an empty string.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Needs a non-null rsShared. A Null value and a failed read both come back as empty text, so
// callers cannot tell them apart.
QString fieldText(const QString& column)
{
    try {
        const QVariant v = rsShared->field(column);
        return v.isNull() ? QString() : v.toString();
    } catch (const platform::Error&) {
        return {};
    }
}
}  // namespace

void RenewTravel()
{
    // Destroys the old object before the new one is built; the assignment alone would let both
    // exist for a moment.
    objTravel.reset();
    objTravel = std::make_unique<Travel>();
}

bool DatabaseFound()
{
    setAppPointer(Pointer::Hourglass);
    const QString folder = platform::dataFolder();
    if (QDir::cleanPath(QDir::currentPath()) != QDir::cleanPath(folder))
        QDir::setCurrent(folder);
    const QFileInfo file(folder + QStringLiteral("/mdb/travel.mdb"));
    // A hidden file (a dot file here) does not count, as on the original platform.
    const bool found = file.exists() && file.isFile() && !file.isHidden();
    setAppPointer(Pointer::Arrow);
    return found;
}

QString OwnerCityLine(const QString& city, const QString& state, const QString& zip)
{
    QString line = city;
    if (!state.isEmpty())
        line += QStringLiteral(", ") + state;
    if (!zip.isEmpty())
        line += QStringLiteral(" ") + zip;
    return line;
}

void LoadOwnerProfile()
{
    rsShared = objTravel ? objTravel->LoadConfig() : nullptr;
    // Starts as true so that an error while testing the row opens the owner window, as a missing
    // row does.
    bool empty = true;
    try {
        empty = !rsShared || (rsShared->bof() && rsShared->eof());
    } catch (const platform::Error&) {
    }
    if (empty) {
        setAppPointer(Pointer::Arrow);
        frmConfig::ShowModal();
        CloseRecordset();
        return;
    }
    setAppPointer(Pointer::Arrow);
    bool ok = false;
    const uint oneUse = fieldText(QStringLiteral("OneUse")).toUInt(&ok);
    // Empty or non-numeric text fails the conversion, so a Null value opens the owner window just
    // as 0 or 256 does.
    if (!ok || oneUse > 255 || oneUse == 0) {
        frmConfig::ShowModal();
        // The owner window's own reads released the set; read the row again so the splash
        // shows what was just saved.
        rsShared = objTravel ? objTravel->LoadConfig() : nullptr;
    }
    if (rsShared && rsShared->isOpen() && !rsShared->eof()) {
        strOwnerName = fieldText(QStringLiteral("FullName"));
        strOwnerCity = OwnerCityLine(fieldText(QStringLiteral("City")), fieldText(QStringLiteral("State")),
                                     fieldText(QStringLiteral("Zip")));
    }
    CloseRecordset();
    setAppPointer(Pointer::Hourglass);
}

void CloseRecordset()
{
    if (!rsShared)
        return;
    try {
        if (rsShared->isOpen())
            rsShared->close();
    } catch (const platform::Error&) {
    }
    rsShared.reset();
}

void TrimTextBoxes(QWidget* window)
{
    if (!window)
        return;
    for (QTextEdit* box : window->findChildren<QTextEdit*>()) {
        const QString text = box->toPlainText();
        // Writing back only changed text spares the other boxes a change signal and a lost undo
        // history.
        if (trimBlanks(text) != text)
            box->setPlainText(trimBlanks(text));
    }
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) {
        const QString text = box->toPlainText();
        if (trimBlanks(text) != text)
            box->setPlainText(trimBlanks(text));
    }
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        // The edit fields inside date pickers and drop-down lists belong to those controls.
        if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || qobject_cast<QComboBox*>(box->parentWidget()))
            continue;
        const QString trimmed = trimBlanks(box->text());
        if (trimmed != box->text())
            box->setText(trimmed);
    }
}

bool WaitSeconds(qint16 seconds)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // A timer wakes the wait a few times a second, so events run without a busy core.
    QTimer tick;
    tick.start(50);
    // The clock counts whole seconds, so the wait ends between seconds and seconds + 1: with 0, a
    // start at 10.7 ends at about 11.0.
    while (QDateTime::currentSecsSinceEpoch() - start <= seconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

void ShutDown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
        // Deletion waits for the event loop, so a window whose own handler led here is not
        // destroyed beneath it.
        window->deleteLater();
    }
    releaseAllReports();
    objTravel.reset();
    CloseRecordset();
    QDir::setCurrent(platform::dataFolder());
    setAppPointer(Pointer::Default);
    g_programEnded = true;
    QCoreApplication::exit(0);
}

bool ProgramEnded()
{
    return g_programEnded;
}
