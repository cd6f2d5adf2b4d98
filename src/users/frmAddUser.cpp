// The Add User window.
#include "frmAddUser.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/modGlobal.h"
#include "kit/unsaved.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "travel/travellog.h"
#include "userform.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <limits>

namespace {
// Takes a new user's details from the form, gives the user the next free number and stores the
// record in the log. The Save button and the unsaved-work guard share saveUser, which trims,
// checks, numbers and writes in that order and returns true only once the record is stored. Only
// the button then asks whether to add another user, and either clears the form or closes the
// window. Saving and clearing both mark the form as saved.
constexpr int kWindowWidth = 5295;
}

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;

frmAddUser::frmAddUser(QWidget* parent) : QWidget(parent)
{
    kit::setUpWindow(this, "frmAddUser", kWindowWidth, 6495, 11.25);
    m_lblHeader = kit::makeHeader(this, kWindowWidth - 240);
    m_form = new UserForm(this, 720);
    auto* save = kit::makeButton(this, "cmdSave", QStringLiteral("&Save"), 120, 5880, 1335, 495, 14.25);
    auto* clear = kit::makeButton(this, "cmdClear", QStringLiteral("&Clear"), 1920, 5880, 1455, 495, 14.25);
    auto* exit = kit::makeButton(this, "cmdExit", QStringLiteral("e&Xit"), 3840, 5880, 1335, 495, 14.25);
    connect(save, &QPushButton::clicked, this, &frmAddUser::cmdSave_Click);
    connect(clear, &QPushButton::clicked, this, &frmAddUser::cmdClear_Click);
    connect(exit, &QPushButton::clicked, this, &frmAddUser::cmdExit_Click);
    Form_Load();
    // Made after the form its callbacks read. saveUser and cmdClear_Click use m_unsaved without a
    // null check, so neither may run before this line.
    m_unsaved = new kit::UnsavedWork(
        this, QStringLiteral("the new user"), [this] { return m_form->fieldTexts(); }, [this] { return saveUser(); });
}

void frmAddUser::Form_Load()
{
    try {
        users::loadWindow(this, m_lblHeader, QStringLiteral("Add New User  "),
                          QStringLiteral("ADD  NEW  USER  RECORD"));
        setWindowPointer(this, Pointer::Arrow);
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
    }
}

void frmAddUser::cmdSave_Click()
{
    if (!saveUser())
        return;
    if (kit::askAnother(QStringLiteral("User Record Saved. Do you want to add another User record? ")))
        cmdClear_Click();
    else
        kit::closeWindow(this);
}

bool frmAddUser::saveUser()
{
    try {
        // Trimming comes first so that the check and the stored record see the same texts.
        TrimTextBoxes(this);
        if (!m_form->CheckUserFields())
            return false;
        setWindowPointer(this, Pointer::Hourglass);
        qint32 lngUserNumber = 0;
        const QString userID = NextUserID(lngUserNumber);
        // Stays false when no ID could be formed, so that case ends in the same message as a
        // refused AddUser.
        bool saved = false;
        if (!userID.isEmpty()) {
            std::vector<QString> strText = m_form->UserRecord(userID);
            saved = travelLog().AddUser(strText, this);
        }
        setWindowPointer(this, Pointer::Arrow);
        if (!saved) {
            MsgBox(QStringLiteral("User Record was NOT saved! "), QMessageBox::Critical);
            return false;
        }
        // Reached only after the log took the record; after a failed save the fields still count
        // as unsaved.
        m_unsaved->markSaved();
        return true;
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("SAVE ERROR: "), e, QStringLiteral("   ")));
        return false;
    }
}

// Adds one to the largest number in use: 41 sets lngUserNumber to 42 and returns "U-42", while
// null or 0 gives "U-1". A negative number, a text that is no number or a failed read returns an
// empty string and leaves lngUserNumber as the caller set it.
QString frmAddUser::NextUserID(qint32& lngUserNumber)
{
    bool readable = false;
    try {
        const std::unique_ptr<Recordset> largestID = travelLog().FetchUserID();
        if (largestID) {
            const QVariant largest = largestID->field(QStringLiteral("NewUserID"));
            bool isNumber = false;
            const qlonglong id = largest.toLongLong(&isNumber);
            // toLongLong also returns 0 for a value it cannot convert, so isNumber keeps such a
            // value from restarting the numbering at 1.
            if (largest.isNull() || (isNumber && id == 0)) {
                lngUserNumber = 1;
                readable = true;
            } else if (isNumber && id > 0 && id < std::numeric_limits<qint32>::max()) {
                // The upper bound leaves room for the added one: 2147483646 still gives
                // 2147483647, but 2147483647 itself is turned down because the next number would
                // not fit a qint32.
                lngUserNumber = static_cast<qint32>(id + 1);
                readable = true;
            }
        }
    } catch (const std::exception&) {
        // An unreadable largest ID leaves the number unset; Save then refuses to form one.
    }
    return readable ? QStringLiteral("U-") + QString::number(lngUserNumber) : QString();
}

void frmAddUser::cmdClear_Click()
{
    // Drops what was typed without asking; marking follows the clearing so that the emptied fields
    // are what counts as saved.
    m_form->clear();
    m_unsaved->markSaved();
}

void frmAddUser::cmdExit_Click()
{
    QCoreApplication::processEvents();
    kit::closeWindow(this);
}
