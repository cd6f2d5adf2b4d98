// frmUpdateUser: the window that lists every user and corrects or deletes the one picked.
#pragma once

#include <QWidget>

class QLabel;
class QModelIndex;
class QTreeView;
class UserForm;
namespace kit {
class UnsavedWork;
}
namespace gui {
class RecordListModel;
}

class frmUpdateUser : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window, not yet shown; works alone or framed by an MDI sub-window.
    explicit frmUpdateUser(QWidget* parent = nullptr);

    // Fills lvUsers with every user, in the component's order.
    void FillUserList();
    // Reads the list again after another window changed the users, without a word; the user
    // being corrected stays picked while listed, and the fields keep what was typed.
    void followUserChanges(const QObject* by);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a save does with the trips stored under the picked user's name.
    enum class TripsOfUser { Untouched, Carried, Kept, Cancelled, Uncounted };

    void Form_Load();
    void lvUsers_Click();
    void pickRow(int row);
    void showUser(const QString& userID);
    void highlightShownUser();
    void cmdSave_Click();
    // Checks and stores the fields over the user shown, reporting any failure; true when stored.
    bool saveUser();
    void cmdDelete_Click();
    void cmdClear_Click();
    void cmdExit_Click();
    // Asks, when the save renames a user who has trips, whether the trips take the new name.
    TripsOfUser askAboutTrips(const QString& newName);

    QLabel* m_lblHeader = nullptr;
    QTreeView* m_lvUsers = nullptr;
    gui::RecordListModel* m_users = nullptr;
    UserForm* m_form = nullptr;
    kit::UnsavedWork* m_unsaved = nullptr;
    QLabel* m_lblID = nullptr;
};
