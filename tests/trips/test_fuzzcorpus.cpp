// Every saved fuzz input goes through the fuzz target's checks, so CI keeps what fuzzing found.
#include "fuzz/invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs each regular file of the corpus folder as a test of its own, passing its raw bytes to the
// invariant check, where an empty text means success. The folder is listed when the tests are
// registered, so a new file needs no code.
std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ROADFARER_TRIP_CORPUS))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    return files;
}

QByteArray ReadFile(const std::string& file)
{
    // Binary mode keeps line-end bytes unchanged on Windows.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QByteArray::fromStdString(bytes);
}

class FuzzCorpus : public testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, KeepsEveryPromise)
{
    EXPECT_EQ(tripfuzz::CheckInvariants(ReadFile(GetParam())), "");
}

std::string FileName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = std::filesystem::path(info.param).filename().string();
    // Test names allow only letters, digits and underscores, and must be unique: "a-1" and "a.1"
    // would both become "a_1".
    std::replace_if(
        name.begin(), name.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Saved, FuzzCorpus, testing::ValuesIn(CorpusFiles()), FileName);

TEST(FuzzCorpusFolder, HoldsTheSeeds)
{
    EXPECT_GE(CorpusFiles().size(), 5u);
}

}  // namespace
