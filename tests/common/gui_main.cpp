// Test main: one QApplication for the whole binary, offscreen unless told otherwise.
#include "kit/travelvoice.h"

#include <QApplication>
#include <gtest/gtest.h>

// Leaks inside libraries we cannot fix, as tests/lsan.supp lists them, built in so that they
// hold however a test binary is started.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           // Qt PDF keeps the loader of a document that fails to load.
           "leak:QPdfDocumentPrivate\n";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::giveTravelItsVoice();  // the data layer asks and tells through the message boxes, as in the program
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
