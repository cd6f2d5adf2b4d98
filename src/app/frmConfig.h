// frmConfig: the owner information window, shown modally at first use and from the
// Utilities menu.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace kit {
class UnsavedWork;
}

class frmConfig : public QDialog {
    Q_OBJECT
public:
    // Shows the owner information window modally and releases it when it closes.
    static void ShowModal();

    static constexpr int kFieldCount = 10;
    // The notes column holds at most this many characters.
    static constexpr int kNotesLimit = 255;

protected:
    explicit frmConfig(QWidget* parent = nullptr);
    // The window has no frame to close it by, and Escape does not close it either.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void FillOwnerFields();
    void cmdSave_Click();
    // Checks and stores the owner fields, reporting any failure; true when stored.
    bool saveOwner();
    bool CheckOwnerFields();
    QStringList fieldTexts() const;
    void cmdClear_Click();
    void cmdExit_Click();

    void focusField(QLineEdit* box);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtBox[kFieldCount] = {};
    QPlainTextEdit* rtBox = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdExit = nullptr;
    kit::UnsavedWork* m_unsaved = nullptr;
};
