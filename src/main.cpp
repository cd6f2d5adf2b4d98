// The program: one QApplication, Main, and the event loop unless start-up ended the program.
#include "kit/modGlobal.h"
#include "app/modMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Main();
    if (ProgramEnded())
        return 0;
    return QApplication::exec();
}
