// frmMain: the program's main window, a frame for the child windows, with the menu bar
// through which everything else is reached. Its start and end are in frmMain.cpp, its menus and
// their commands in frmMainMenus.cpp, its child windows in frmMainChildren.cpp.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Creates the one main window without showing it; its Load runs.
    static void Load();
    // The loaded main window, or nullptr.
    static frmMain* instance();

    // The menu commands whose window a feature builds (kit::cmd::WindowCommands; every command's
    // name is in kit/commandids.h) open the window of the opener filed under that name
    // (kit::setOpener) once their guard has passed. The frame adds the returned widget as a child
    // window, shows it and cascades; a widget already among the children is brought forward instead.

    // Makes a widget a child window of the frame (or brings it forward when it is one already),
    // shows it, cascades the child windows and activates it.
    QMdiSubWindow* addChild(QWidget* child);
    // The frame's cascade arrangement, as the Windows menu's Cascade.
    void cascadeChildren();

    QMdiArea* mdiArea() const { return m_mdiArea; }

    ~frmMain() override;

protected:
    explicit frmMain(QWidget* parent = nullptr);
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Guarded;

    // frmMain.cpp
    void Form_Load();
    void mnuFileExit_Click();

    // frmMainMenus.cpp
    void buildMenus();
    void addShortcuts();
    QMenu* addMenu(const char* name, const QString& caption);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void mnuFileAddUser_Click();
    void mnuUtilsUpdateOwner_Click();
    void runGuarded(const Guarded& command);
    bool recordsExist(quint8 bytType);
    void openWith(const QString& actionName);

    void MnuHelpUserInstructions_Click();
    void mnuHelpAbout_Click();

    // frmMainChildren.cpp
    void mnuWindowsResetLayout_Click();
    void placeFrameAtDefault();
    void fitChild(QMdiSubWindow* sub, QSize size);
    static void leaveCloseKeyToFrame(QMdiSubWindow* sub);
    QAction* frontWindowAction(const QString& name) const;

    void refreshWindowList();
    void paintBackground();

    QMdiArea* m_mdiArea = nullptr;
    QMenu* m_windowsMenu = nullptr;
    QList<QAction*> m_windowList;
    QPixmap m_background;
};
