// frmAbout: the About window with the version, the About text and the maker's address.
#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTextBrowser;

class frmAbout : public QWidget {
    Q_OBJECT
public:
    // Shows the About window, not modal; when it is open already, brings it forward.
    static frmAbout* ShowWindow();
    // The open About window, or nullptr.
    static frmAbout* instance();

    static QString makerName();
    static QString makerAddress();

protected:
    explicit frmAbout(QWidget* parent = nullptr);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void cmdOK_Click();

    QLabel* lblHeader = nullptr;
    QTextBrowser* rtBox = nullptr;  // the About text, text/about.html
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblDataFolder = nullptr;  // where the owner's records are kept
    QPushButton* cmdOK = nullptr;
};
