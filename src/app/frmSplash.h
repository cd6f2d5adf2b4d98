// frmSplash: the start-up window with the owner, the product and a paced progress bar.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Loads the splash window, runs its whole progress display, then unloads it. A key or a
    // click while it shows skips the steps still to come.
    static void Run();

    // The wait between progress steps; WaitSeconds unless a test paces it faster.
    using Pace = std::function<bool(qint16)>;
    static Pace setPace(Pace pace);

protected:
    explicit frmSplash(QWidget* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void RunProgress();
    void takeKeys();

    QProgressBar* proBar = nullptr;
    QLabel* lblLicenseTo = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCity = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblWarning = nullptr;
    bool m_skipped = false;
};
