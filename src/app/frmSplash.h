// frmSplash: the start-up window that paces a progress bar.
#pragma once

#include <QWidget>

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Loads the splash window, runs its whole progress display, then unloads it.
    static void Run();

protected:
    explicit frmSplash(QWidget* parent = nullptr);

private:
    void Form_Load();
};
