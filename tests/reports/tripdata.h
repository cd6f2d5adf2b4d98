// Report tests: trips seeded into a test folder's database (TripRow), and a fixture that makes
// that folder the current directory.
#pragma once

#include "common/seed.h"
#include "common/testfolder.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>
#include <sys/resource.h>

// A test folder with a fresh database, made the current directory as the program does at
// start-up; report instances and the data source are released afterwards.
// Print sends its pages to this PDF file instead of a printer, from the next Print on.
void printIntoPdf(const QString& file);

// A field of a PDF's document information as pdfinfo prints it ("Title", "Author", "Page size");
// empty when it prints none.
QString pdfInfoField(const QString& file, const QString& field);

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs roadfarer-report with the arguments; its exit code and what it said on stderr.
    struct ToolRun {
        int code;
        QString err;
    };
    static ToolRun runTool(const QStringList& args);
    // The same with the file size limit set in the tool's own process only.
    static ToolRun runLimited(const QStringList& args, rlim_t limit);

    TestFolder folder;
};
