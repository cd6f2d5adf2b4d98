// UserForm: the fields of one user that the Add User and Update User windows share, with the
// required-field check; and the look and habits that both user windows have in common.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class Travel;
namespace platform {
class Error;
}

class UserForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int FieldCount = 7;     // txtBox_0 .. txtBox_6
    static constexpr int NotesLength = 255;  // what the Notes column holds

    // Places the captions, fields and notes inside `window`, the first field at `topTwips`.
    UserForm(QWidget* window, int topTwips);

    QLineEdit* txtBox(int index) const;
    QTextEdit* rtBox() const { return m_rtBox; }

    // Whether the six required fields are filled. The first empty one is named in a message
    // and gets the focus with its whole text selected.
    bool CheckUserFields();
    // The UserRecord of what the fields hold: State / Prov in capitals, the user name, the
    // notes, and `userID` at index 9.
    std::vector<QString> UserRecord(const QString& userID) const;
    // Everything the fields hold, as texts: what the windows compare to know whether the owner
    // typed anything since the user was loaded or saved.
    QStringList fieldTexts() const;
    // Empties every field and the notes and puts the focus into the first name.
    void clear();

private:
    void limitNotes();

    QWidget* m_window;
    std::vector<QLineEdit*> m_txtBox;
    QTextEdit* m_rtBox = nullptr;
};

namespace users {

// The steps every user window's Load shares: a fresh component for the log, the icon from the program
// folder (error 53 when it is missing), the title and the heading.
void loadWindow(QWidget* window, QLabel* header, const QString& title, const QString& headerText);

}  // namespace users
