// A finding of the sanitizers fails the program that meets it, and so the test it runs in: a
// fault of each kind is planted in a program of its own, run with the environment every test
// gets from CTest, which the child inherits from this test.
#include "common/toolrun.h"

#include <gtest/gtest.h>

namespace {

struct Planted {
    const char* fault;
    bool fails;
    const char* report;  // what the sanitizer says, when it fails
};

void PrintTo(const Planted& p, std::ostream* os)
{
    *os << p.fault;
}

class PlantedFault : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, EndsTheProgramWithItsReport)
{
    const Planted& p = GetParam();
    const ToolRun run = runProcess(QStringLiteral(ROADFARER_PLANTED), {QString::fromLatin1(p.fault)});
    if (p.fails) {
        EXPECT_GT(run.exitCode, 0) << "ended normally, with a failing status";
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(p.report))) << run.err.toStdString();
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Sanitizer"))) << run.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sanitizers, PlantedFault,
    ::testing::Values(Planted{"signed-overflow", true, "runtime error: signed integer overflow"},
                      Planted{"misaligned-load", true, "runtime error: load of misaligned address"},
                      Planted{"heap-overflow", true, "AddressSanitizer: heap-buffer-overflow"},
                      // Found only with ASAN_OPTIONS's detect_stack_use_after_return.
                      Planted{"stack-use-after-return", true, "AddressSanitizer: stack-use-after-return"},
                      Planted{"leak", true, "LeakSanitizer: detected memory leaks"},
                      // Passes only with LSAN_OPTIONS's suppressions (tests/lsan.supp).
                      Planted{"system-library-leak", false, ""}, Planted{"none", false, ""}),
    [](const ::testing::TestParamInfo<Planted>& info) {
        std::string name = info.param.fault;
        for (char& c : name)
            c = c == '-' ? '_' : c;
        return name;
    });

// UBSAN_OPTIONS's print_stacktrace: the report says where the fault was met.
TEST(PlantedFault, UndefinedBehaviourIsReportedWithItsStack)
{
    const ToolRun run = runProcess(QStringLiteral(ROADFARER_PLANTED), {QStringLiteral("signed-overflow")});
    EXPECT_TRUE(run.err.contains(QStringLiteral("#0 "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("signedOverflow"))) << run.err.toStdString();
}

}  // namespace
