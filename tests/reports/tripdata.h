// Trips for report tests: a full trip with every value set, written straight into a test
// folder's database, and a fixture that makes that folder the current directory.
#pragma once

#include "common/testfolder.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <gtest/gtest.h>

struct TripRow {
    QString tripID = QStringLiteral("T-1");
    QString userName = QStringLiteral("Pat Traveler");
    QString destination = QStringLiteral("Springfield");
    QDate start{2024, 3, 4};
    QDate end{2024, 3, 8};
    qint32 odometerStart = 12000, odometerEnd = 13234, totalMiles = 1234;
    double rate = 0.445, mileage = 549.13;
    double expenses[10] = {1234.5, 210.25, 180, 12.5, 99.99, 45, 20, 35.75, 8.1, 320};  // Lodging .. Rental
    QString flags[10] = {QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("NO"),
                         QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("NO"),
                         QStringLiteral("YES"), QStringLiteral("NO")};
    double totalExpense = 2166.09, grandTotal = 2715.22;
    QString notes = QStringLiteral("Client visit; receipts attached.");
};

void insertTrip(const TestFolder& folder, const TripRow& trip);

// A test folder with a fresh database, made the current directory as the program does at
// start-up; report instances and the data source are released afterwards.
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

    TestFolder folder;
};
