// The Update User window.
#include "frmUpdateUser.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/recordlistmodel.h"
#include "kit/modGlobal.h"
#include "kit/unsaved.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "travel/travellog.h"
#include "userform.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeView>

namespace {
constexpr int kWindowWidth = 5295;
}

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;

namespace {

// lvUsers: column 0 is the identifier, columns 1 to 8 copy into txtBox_0 .. txtBox_6 and rtBox.
std::vector<gui::ListColumn> userColumns()
{
    return {
        {QStringLiteral("UserID"), QStringLiteral("CTL"), 800, Qt::AlignLeft, {}},
        {QStringLiteral("FName"), QStringLiteral("FIRST NAME"), 1800, Qt::AlignLeft, {}},
        {QStringLiteral("LName"), QStringLiteral("LAST NAME"), 2000, Qt::AlignLeft, {}},
        {QStringLiteral("Add1"), QStringLiteral("ADDRESS"), 2500, Qt::AlignLeft, {}},
        {QStringLiteral("City"), QStringLiteral("CITY"), 2000, Qt::AlignLeft, {}},
        {QStringLiteral("State"), QStringLiteral("ST / PROV"), 1200, Qt::AlignHCenter, {}},
        {QStringLiteral("Zip"), QStringLiteral("POST CODE"), 1500, Qt::AlignLeft, {}},
        {QStringLiteral("Phone1"), QStringLiteral("TELEPHONE"), 1500, Qt::AlignLeft, {}},
        {QStringLiteral("Notes"), QStringLiteral("NOTES"), 1500, Qt::AlignLeft, {}},
    };
}
constexpr int kNotesColumn = 8;

// The question of a rename: Yes carries the new name to the trips stored under the old one.
QString carryQuestion(const QString& oldName, const QString& newName, qint32 trips, bool shared)
{
    const bool one = trips == 1;
    QString text =
        QStringLiteral("%1 is now named %2.\r\n\r\nCarry the new name to %3 stored under %1?")
            .arg(oldName, newName, one ? QStringLiteral("the trip") : QStringLiteral("the %1 trips").arg(trips));
    if (shared)
        text += QStringLiteral(
                    " Another traveller is also named %1, and trips know their traveller by name only: "
                    "Yes renames that traveller's trips too.")
                    .arg(oldName);
    return text + QStringLiteral(
                      "\r\n\r\nYes: %1 listed under %2.\r\nNo: %3 the name %4.\r\n"
                      "Cancel: nothing is saved.")
                      .arg(one ? QStringLiteral("the trip is") : QStringLiteral("the trips are"), newName,
                           one ? QStringLiteral("the trip keeps") : QStringLiteral("the trips keep"), oldName);
}

bool isNoRecords(const std::exception& e)
{
    const int number = kit::asError(e).number();
    return number == platform::err::ObjectNotSet || number == platform::err::NoCurrentRecord;
}

}  // namespace

frmUpdateUser::frmUpdateUser(QWidget* parent) : QWidget(parent)
{
    kit::setUpWindow(this, "frmUpdateUser", kWindowWidth, 8655, 9.75);
    m_lblHeader = kit::makeHeader(this, kWindowWidth - 240);
    m_lvUsers = new QTreeView(this);
    m_lvUsers->setObjectName(QStringLiteral("lvUsers"));
    m_users = new gui::RecordListModel(userColumns(), QStringLiteral("UserID"), this);
    gui::setupListView(m_lvUsers, m_users);
    kit::setTwipsGeometry(m_lvUsers, 120, 720, 5055, 2055);
    m_form = new UserForm(this, 2880);
    m_lblID = new QLabel(this);
    m_lblID->setObjectName(QStringLiteral("lblID"));
    kit::setTwipsGeometry(m_lblID, 3360, 5280, 1815, 375);
    auto* save = kit::makeButton(this, "cmdSave", QStringLiteral("&Save"), 120, 8040, 1095, 495, 12);
    auto* remove = kit::makeButton(this, "cmdDelete", QStringLiteral("&Delete"), 1440, 8040, 1095, 495, 12);
    auto* clear = kit::makeButton(this, "cmdClear", QStringLiteral("&Clear"), 2760, 8040, 1095, 495, 12);
    auto* exit = kit::makeButton(this, "cmdExit", QStringLiteral("e&Xit"), 4080, 8040, 1095, 495, 12);
    // A click anywhere in the list counts, also below the last row or in an empty list.
    m_lvUsers->viewport()->installEventFilter(this);
    // A row selected by the arrows, Home, End, page keys or Space is the user to correct. The row
    // the list highlights by itself when it takes the focus is not picked until Enter.
    connect(m_lvUsers->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList picked = m_lvUsers->selectionModel()->selectedRows();
        if (!picked.isEmpty())
            pickRow(picked.first().row());
    });
    // Enter or a double click goes on to the form.
    connect(m_lvUsers, &QAbstractItemView::activated, this, [this] {
        lvUsers_Click();
        m_form->txtBox(0)->setFocus();
    });
    connect(save, &QPushButton::clicked, this, &frmUpdateUser::cmdSave_Click);
    connect(remove, &QPushButton::clicked, this, &frmUpdateUser::cmdDelete_Click);
    connect(clear, &QPushButton::clicked, this, &frmUpdateUser::cmdClear_Click);
    connect(exit, &QPushButton::clicked, this, &frmUpdateUser::cmdExit_Click);
    travelLog().followUsers(this, [this](const QObject* by) { followUserChanges(by); });
    Form_Load();
    // Only a user picked from the list can be saved; fields typed without one have nowhere to go.
    m_unsaved = new kit::UnsavedWork(
        this, QStringLiteral("the user"),
        [this] { return m_lblID->text().isEmpty() ? QStringList() : m_form->fieldTexts(); },
        [this] { return saveUser(); });
}

void frmUpdateUser::Form_Load()
{
    try {
        users::loadWindow(this, m_lblHeader, QStringLiteral("Update User Records    "),
                          QStringLiteral("UPDATE  USER  RECORDS"));
        m_lblID->hide();
        setWindowPointer(this, Pointer::Arrow);
        FillUserList();
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
    }
}

void frmUpdateUser::FillUserList()
{
    setWindowPointer(this, Pointer::Hourglass);
    m_users->clear();
    try {
        std::unique_ptr<Recordset> users = travelLog().LoadUsers();
        if (users && users->recordCount() == 0)
            throw platform::Error(platform::err::NoCurrentRecord);
        // The list keeps the rows it shows instead of copying them.
        m_users->setRecordset(std::move(users));
    } catch (const std::exception& e) {
        if (isNoRecords(e))
            MsgBox(QStringLiteral("No records found! "), QMessageBox::Critical);
        else
            MsgBox(kit::errorText(QStringLiteral("LoadUsers Load Error "), e, QStringLiteral("  -  ")),
                   QMessageBox::Critical);
    }
    setWindowPointer(this, Pointer::Arrow);
    QCoreApplication::processEvents();
}

void frmUpdateUser::followUserChanges(const QObject* by)
{
    if (by == this)
        return;
    std::unique_ptr<Recordset> users;
    try {
        users = travelLog().LoadUsers();
    } catch (const std::exception&) {
        return;  // unreadable just now: the list stays as it was
    }
    if (!users)
        return;
    m_users->setRecordset(std::move(users));
    const int row = m_lblID->text().isEmpty() ? -1 : m_users->rowOfKey(m_lblID->text());
    if (row >= 0)
        m_lvUsers->setCurrentIndex(m_users->index(row, 0));
}

bool frmUpdateUser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lvUsers->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        lvUsers_Click();
    return QWidget::eventFilter(watched, event);
}

void frmUpdateUser::lvUsers_Click()
{
    const QModelIndex current = m_lvUsers->currentIndex();
    pickRow(current.isValid() ? current.row() : -1);
}

// The highlighted row is the user in the form, however it was highlighted: a click, the arrow,
// Home, End and page keys. A refused change of user highlights the user in the form again.
void frmUpdateUser::pickRow(int row)
{
    setWindowPointer(this, Pointer::Hourglass);
    try {
        if (row < 0)
            throw platform::Error(platform::err::ObjectNotSet);
        const QString userID = m_users->key(row);
        // The user already in the form keeps what was typed into it.
        if (userID != m_lblID->text()) {
            if (m_unsaved->confirmLeave())
                showUser(userID);
            highlightShownUser();
        }
    } catch (const std::exception& e) {
        if (isNoRecords(e))
            MsgBox(QStringLiteral("No records found! "), QMessageBox::Critical);
        else
            MsgBox(kit::errorText(QStringLiteral("LoadUsers Click Error "), e, QStringLiteral("  -  ")),
                   QMessageBox::Critical);
    }
    setWindowPointer(this, Pointer::Arrow);
}

void frmUpdateUser::showUser(const QString& userID)
{
    // A save just now may have read the list again.
    const int row = m_users->rowOfKey(userID);
    if (row < 0)
        throw platform::Error(platform::err::NoCurrentRecord);
    m_lblID->setText(userID);
    for (int i = 0; i < UserForm::FieldCount; ++i)
        m_form->txtBox(i)->setText(m_users->text(row, i + 1));
    m_form->rtBox()->setPlainText(m_users->text(row, kNotesColumn));
    m_unsaved->markSaved();
}

void frmUpdateUser::highlightShownUser()
{
    const int row = m_lblID->text().isEmpty() ? -1 : m_users->rowOfKey(m_lblID->text());
    const QSignalBlocker quiet(m_lvUsers->selectionModel());
    if (row < 0)
        m_lvUsers->clearSelection();
    else
        m_lvUsers->setCurrentIndex(m_users->index(row, 0));
    m_lvUsers->viewport()->update();
}

void frmUpdateUser::cmdSave_Click()
{
    if (!saveUser())
        return;
    if (kit::askAnother(QStringLiteral("User Record Updated. Do you want to update another User record? "))) {
        cmdClear_Click();
        FillUserList();
    } else {
        kit::closeWindow(this);
    }
}

bool frmUpdateUser::saveUser()
{
    // With nothing picked the update would match no row and still report success.
    if (m_lblID->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select a User record to update. "), QMessageBox::Warning);
        return false;
    }
    try {
        TrimTextBoxes(this);
        if (!m_form->CheckUserFields())
            return false;
        setWindowPointer(this, Pointer::Hourglass);
        std::vector<QString> strText = m_form->UserRecord(m_lblID->text());
        const TripsOfUser trips = askAboutTrips(strText[7]);
        if (trips == TripsOfUser::Cancelled) {
            setWindowPointer(this, Pointer::Arrow);
            return false;  // the fields keep what was typed
        }
        setWindowPointer(this, Pointer::Hourglass);
        // Trips that could not be counted might be left under a name nobody can pick.
        const bool updated = trips != TripsOfUser::Uncounted &&
                             (trips == TripsOfUser::Carried ? travelLog().UpdateUserAndTrips(strText, this)
                                                            : travelLog().UpdateUser(strText, this));
        setWindowPointer(this, Pointer::Arrow);
        if (!updated) {
            MsgBox(QStringLiteral("User Record was NOT updated! "), QMessageBox::Critical);
            return false;
        }
        m_unsaved->markSaved();
        followUserChanges(nullptr);  // the list shows what was stored; the user stays picked
        return true;
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("UPDATE ERROR: "), e, QStringLiteral("   ")));
        return false;
    }
}

frmUpdateUser::TripsOfUser frmUpdateUser::askAboutTrips(const QString& newName)
{
    // The name the user row holds now, which the trips were saved with.
    const int row = m_users->rowOfKey(m_lblID->text());
    const QString oldName = m_users->field(row, QStringLiteral("UserName")).toString();
    if (oldName.isEmpty() || oldName == newName)
        return TripsOfUser::Untouched;
    const qint32 trips = travelLog().CountUserTrips(oldName);
    if (trips <= 0)
        return trips == 0 ? TripsOfUser::Untouched : TripsOfUser::Uncounted;
    bool shared = false;
    for (int other = 0; other < m_users->rowCount(); ++other)
        shared = shared || (other != row && m_users->field(other, QStringLiteral("UserName")).toString() == oldName);
    setWindowPointer(this, Pointer::Arrow);
    // With the name shared, carrying is not the safe answer.
    switch (MsgBox(carryQuestion(oldName, newName, trips, shared), QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                   shared ? QMessageBox::No : QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return TripsOfUser::Carried;
    case QMessageBox::No:
        return TripsOfUser::Kept;
    default:
        return TripsOfUser::Cancelled;
    }
}

void frmUpdateUser::cmdDelete_Click()
{
    if (m_lblID->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select a User record to delete. "), QMessageBox::Warning);
        return;
    }
    try {
        QString strID = m_lblID->text();
        if (!travelLog().DeleteUserKeepingTrips(strID, this)) {
            MsgBox(QStringLiteral("User record was NOT deleted. "), QMessageBox::Warning);
            return;
        }
        m_unsaved->markSaved();  // what was typed into a deleted user has nowhere to go
        if (kit::askAnother(QStringLiteral("User record deleted. Do you want to delete another User ") +
                            QStringLiteral("record? "))) {
            cmdClear_Click();
            FillUserList();
            m_lvUsers->setFocus();
        } else {
            kit::closeWindow(this);
        }
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        if (kit::asError(e).number() == platform::err::InvalidUseOfNull)
            return;
        if (isNoRecords(e))
            MsgBox(QStringLiteral("No records found! "), QMessageBox::Critical);
        else
            MsgBox(kit::errorText(QStringLiteral("DeleteUsers Load Error "), e, QStringLiteral("  -  ")),
                   QMessageBox::Critical);
    }
}

void frmUpdateUser::cmdClear_Click()
{
    m_lblID->clear();
    m_form->clear();
    m_unsaved->markSaved();
}

void frmUpdateUser::cmdExit_Click()
{
    QCoreApplication::processEvents();
    kit::closeWindow(this);
}
