// The owner information window.
#include "frmConfig.h"

#include "app/modGlobal.h"

#include <memory>

void frmConfig::ShowModal()
{
    std::unique_ptr<frmConfig> window(new frmConfig);
    window->exec();
}

frmConfig::frmConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    Form_Load();
}

void frmConfig::Form_Load()
{
    RenewTravel();
}
