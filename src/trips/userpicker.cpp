// The trip form's user list.
#include "userpicker.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "platform/recordset.h"
#include "travel/travellog.h"

#include <QCoreApplication>

using gui::Pointer;
using gui::setWindowPointer;

// Fills a combo box with user names from the log and remembers which name the trip being corrected
// was stored with, and whether that name had to be added as an extra entry. Both loading and
// refreshing read through readUserNames, which throws when there is no user; LoadUserList shows
// that as an error, while followUserChanges takes it as an empty list. chooseStoredUser adds a
// missing name before chooseUser looks it up, and chooseFirstUser drops the stored trip's name
// again.
UserPicker::UserPicker(QWidget* window, QWidget* parent) : QComboBox(parent), m_window(window)
{
    setObjectName(QStringLiteral("cboBox"));
    setEditable(false);
}

QStringList UserPicker::readUserNames()
{
    QStringList names;
    const std::unique_ptr<platform::Recordset> users = travelLog().LoadUsers();
    if (!users)
        throw platform::Error(platform::err::ObjectNotSet);
    users->moveFirst();
    if (users->eof())
        throw platform::Error(platform::err::NoCurrentRecord);
    while (!users->eof()) {
        // A user without a name cannot be chosen; it is left out of the list.
        const QVariant name = users->field(QStringLiteral("UserName"));
        if (!name.isNull())
            names << name.toString();
        users->moveNext();
    }
    return names;
}

void UserPicker::LoadUserList()
{
    setWindowPointer(m_window, Pointer::Hourglass);
    try {
        // The names are appended to what the list already holds, so this expects an empty list;
        // followUserChanges clears before it refills.
        addItems(readUserNames());
        setWindowPointer(m_window, Pointer::Arrow);
        chooseFirstUser();
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        setWindowPointer(m_window, Pointer::Arrow);
        gui::MsgBox(kit::errorText(QStringLiteral("Add Trip LoadUsers Error: "), e, QStringLiteral("  ")),
                    QMessageBox::Critical);
    }
}

void UserPicker::followUserChanges()
{
    QStringList names;
    try {
        names = readUserNames();
    } catch (const platform::Error& e) {
        // No users at all is a valid answer: names stays empty and the list is emptied below.
        if (e.number() != platform::err::NoCurrentRecord)
            return;  // unreadable just now: the list stays as it was
    } catch (const std::exception&) {
        return;
    }
    // The choice has to be read before clear(), which drops it.
    const QString chosen = currentText();
    const QString tripUser = m_tripUser;
    clear();
    // The added entry went with clear(). Were its name still remembered, forgetStoredUser could
    // later remove a real user who now has that name.
    m_storedOnlyUser.clear();
    addItems(names);
    if (names.contains(chosen))
        chooseUser(chosen);
    else if (!tripUser.isEmpty())
        chooseStoredUser(tripUser);
    else
        chooseFirstUser();
}

void UserPicker::chooseUser(const QString& userName)
{
    const int index = findText(userName, Qt::MatchExactly);
    if (index < 0)
        throw platform::Error(platform::err::NotInList);
    setCurrentIndex(index);
}

void UserPicker::chooseStoredUser(const QString& userName)
{
    forgetStoredUser();
    m_tripUser = userName;
    if (findText(userName, Qt::MatchExactly) < 0) {
        addItem(userName);
        setItemData(count() - 1, QStringLiteral(" The name stored with this trip; there is no such user now  "),
                    Qt::ToolTipRole);
        m_storedOnlyUser = userName;
    }
    chooseUser(userName);
}

void UserPicker::followStoredUser(const QString& userName)
{
    if (m_tripUser.isEmpty() || userName == m_tripUser)
        return;
    const QString chosen = currentText();
    // Compared before chooseStoredUser overwrites m_tripUser with the new name.
    const bool storedWasChosen = chosen == m_tripUser;
    chooseStoredUser(userName);
    // The earlier choice is looked up again by name, because removing or adding the stored entry
    // can shift the indexes.
    if (const int index = findText(chosen, Qt::MatchExactly); !storedWasChosen && index >= 0)
        setCurrentIndex(index);
}

// A name that belongs to no user is offered only while the trip that carries it is corrected.
void UserPicker::forgetStoredUser()
{
    if (m_storedOnlyUser.isEmpty())
        return;
    const int index = findText(m_storedOnlyUser, Qt::MatchExactly);
    if (index >= 0)
        removeItem(index);
    m_storedOnlyUser.clear();
}

void UserPicker::chooseFirstUser()
{
    // The added name goes first; with no users it would otherwise be entry 0 and be chosen.
    forgetStoredUser();
    m_tripUser.clear();
    // An empty list has no first entry; the list then stays without a choice.
    if (count() > 0)
        setCurrentIndex(0);
}
