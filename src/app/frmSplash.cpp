// The splash window.
#include "frmSplash.h"

#include "app/modGlobal.h"

#include <memory>

void frmSplash::Run()
{
    std::unique_ptr<frmSplash> splash(new frmSplash);
    splash->Form_Load();
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
}

void frmSplash::Form_Load()
{
    RenewTravel();
    show();
}
