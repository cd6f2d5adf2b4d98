// frmMain: the program's main window, a frame for the child windows.
#pragma once

#include <QMainWindow>

class QMdiArea;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Creates the one main window without showing it; its Load runs.
    static void Load();
    // The loaded main window, or nullptr.
    static frmMain* instance();

    QMdiArea* mdiArea() const { return m_mdiArea; }

protected:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

private:
    void Form_Load();

    QMdiArea* m_mdiArea = nullptr;
};
