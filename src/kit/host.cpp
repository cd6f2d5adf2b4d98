/*
 * Keeps what the shell and the features register at run time, so that a window can reach the
 * frame, a menu command's window or the trip report without linking to any of them. Registrations
 * live in three function-local statics, built at first use, so they may be made in any order. The
 * frame calls look up the current Host each time and do nothing, or give nullptr, while its
 * function is empty.
 */
#include "host.h"
#include "commandids.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"

#include <QHash>

namespace kit {

namespace {

Host& registered()
{
    static Host host;
    return host;
}

QHash<QString, Opener>& openers()
{
    static QHash<QString, Opener> table;
    return table;
}

TripReportOpener& tripReportOpener()
{
    static TripReportOpener open;
    return open;
}

}  // namespace

void setTripReportOpener(TripReportOpener open)
{
    tripReportOpener() = std::move(open);
}

// The question is asked even with no opener registered; Yes then does nothing. tripID goes on by
// reference, so the opener can empty it.
void offerTripReport(QWidget* caller, QString& tripID, const QString& question)
{
    gui::setWindowPointer(caller, gui::Pointer::Arrow);
    const auto answer =
        gui::MsgBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes && tripReportOpener())
        tripReportOpener()(caller, tripID);
}

void setHost(Host host)
{
    registered() = std::move(host);
}

QWidget* mainWindow()
{
    return registered().mainWindow ? registered().mainWindow() : nullptr;
}

QMdiSubWindow* addChild(QWidget* child)
{
    return registered().addChild ? registered().addChild(child) : nullptr;
}

void cascade()
{
    if (registered().cascade)
        registered().cascade();
}

void setOpener(const QString& actionName, Opener create)
{
    // An empty function removes the entry, so unmatchedOpeners() lists that command as lacking
    // one.
    if (create)
        openers().insert(actionName, std::move(create));
    else
        openers().remove(actionName);
}

Opener opener(const QString& actionName)
{
    return openers().value(actionName);
}

QStringList unmatchedOpeners()
{
    QStringList commands;
    QStringList unmatched;
    for (const char* command : cmd::WindowCommands) {
        commands << QString::fromLatin1(command);
        if (!openers().contains(commands.last()))
            unmatched << commands.last();
    }
    QStringList strays;
    for (auto it = openers().cbegin(); it != openers().cend(); ++it)
        if (!commands.contains(it.key()))
            strays << it.key();
    // QHash iterates in no fixed order; sorting keeps the result repeatable.
    strays.sort();
    return unmatched + strays;
}

}  // namespace kit
