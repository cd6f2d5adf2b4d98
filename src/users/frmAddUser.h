// frmAddUser: the window in which the owner enters a new user.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class UserForm;
namespace kit {
class UnsavedWork;
}

class frmAddUser : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window, not yet shown; works alone or framed by an MDI sub-window.
    explicit frmAddUser(QWidget* parent = nullptr);

    // The new UserID, its number left in lngUserNumber; empty when the largest ID in use
    // cannot be read, so that no identifier already in use is formed.
    QString NextUserID(qint32& lngUserNumber);

private:
    void Form_Load();
    void cmdSave_Click();
    // Checks and stores the fields as a new user, reporting any failure; true when stored.
    bool saveUser();
    void cmdClear_Click();
    void cmdExit_Click();

    QLabel* m_lblHeader = nullptr;
    UserForm* m_form = nullptr;
    kit::UnsavedWork* m_unsaved = nullptr;
};
