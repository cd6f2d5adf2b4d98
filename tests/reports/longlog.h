// A log of a few thousand trips for the report tests that need many pages: most trips to two
// travellers, so their groups run over many pages, amounts with half cents, destinations long
// enough to lengthen their rows, and a few rows as an older program left them.
#pragma once

#include "tripdata.h"

constexpr int kLongLogTrips = 3000;
constexpr int kLongLogTripsPages = 300;  // the trips summary of every trip on US Letter

// The log is made once for the test suite and is the current directory during each test.
class LongLogFixture : public ReportFixture {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    static const TestFolder& log() { return *s_log; }

private:
    static TestFolder* s_log;
};
