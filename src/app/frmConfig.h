// frmConfig: the owner information window.
#pragma once

#include <QDialog>

class frmConfig : public QDialog {
    Q_OBJECT
public:
    // Shows the owner information window modally and releases it when it closes.
    static void ShowModal();

protected:
    explicit frmConfig(QWidget* parent = nullptr);

private:
    void Form_Load();
};
