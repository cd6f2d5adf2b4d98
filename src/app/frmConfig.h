// frmConfig: the owner information window, shown modally at first use and from the
// Utilities menu.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <optional>

class QLabel;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace kit {
class UnsavedWork;
}

class frmConfig : public QDialog {
    Q_OBJECT
public:
    // Shows the owner information window modally and releases it when it closes. At the first
    // use a line under the title says what the window is for.
    enum class Opening { Update, FirstUse };
    static void ShowModal(Opening opening = Opening::Update);

    static constexpr int kFieldCount = 10;
    // The notes column holds at most this many characters.
    static constexpr int kNotesLimit = 255;
    static constexpr int kCurrencyLimit = 8;  // tblConfig.Currency

protected:
    explicit frmConfig(QWidget* parent = nullptr);
    // The window has no frame to close it by; Escape presses eXit.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildWindow();
    void addCurrencyField(QGridLayout* grid, int row);
    void showFirstUseLine();
    void fitToContent();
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

    QWidget* m_form = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblPurpose = nullptr;
    std::optional<QPoint> m_dragFrom;
    QLineEdit* txtBox[kFieldCount] = {};
    // The currency the reports print amounts in; it starts as the region's.
    QLineEdit* txtCurrency = nullptr;
    QPlainTextEdit* rtBox = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdExit = nullptr;
    kit::UnsavedWork* m_unsaved = nullptr;
};
