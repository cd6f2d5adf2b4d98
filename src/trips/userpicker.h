// UserPicker: the trip form's list of users ("cboBox"). It lists the users the Travel component
// loads, follows changes other windows make to them, and keeps the name a stored trip carries
// choosable while that trip is corrected, even when no user has that name any more.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class UserPicker : public QComboBox {
    Q_OBJECT
public:
    // `window` is the trip window whose mouse pointer shows the list being read.
    UserPicker(QWidget* window, QWidget* parent);

    // Fills the list from the log's LoadUsers and chooses its first entry; reports its own
    // failures ("Add Trip LoadUsers Error: ").
    void LoadUserList();
    // Chooses a listed user; error 383 when the name is not in the list (the choice stays).
    void chooseUser(const QString& userName);
    // Chooses the user a stored trip names. A user deleted or renamed since is added to the
    // list for this trip only, so that saving a correction never moves the trip to someone else.
    void chooseStoredUser(const QString& userName);
    // The trip being corrected is stored under `userName` now, saved so by another window (a
    // traveller renamed together with their trips): the list offers that name as the trip's,
    // and chooses it unless another user was chosen here.
    void followStoredUser(const QString& userName);
    // Chooses the first user; a stored name added for the trip last shown leaves the list.
    void chooseFirstUser();
    // Reads the list again after another window changed the users, without a word: the chosen
    // user stays chosen while listed, and the trip being corrected keeps its user.
    void followUserChanges();

private:
    void forgetStoredUser();
    // The names of the users LoadUsers lists; error 3021 when there is none.
    QStringList readUserNames();

    QWidget* m_window;
    QString m_storedOnlyUser;  // in the list only for the trip being corrected
    QString m_tripUser;        // the user the trip being corrected was stored with
};
