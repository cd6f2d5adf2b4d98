// Fixture for the component's tests: a fresh program folder, a Travel object built in it over a
// store, and a responder that answers and records the component's message boxes.
#pragma once

#include "common/responder.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "travel/travel.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A store the component's tests run over, made over the test's program folder.
struct StoreMaker {
    std::string name;
    std::function<std::unique_ptr<Travel>()> make;
};

// Every store: the encrypted file for now; a server store joins this list.
inline std::vector<StoreMaker> everyStore()
{
    return {{"File", [] { return std::make_unique<Travel>(); }}};
}

class TravelTest : public ::testing::Test {
protected:
    explicit TravelTest(const StoreMaker& store = everyStore().front()) : made(store.make()), travel(*made) {}

    std::vector<QString> user(const QString& first, const QString& last, const QString& id) const
    {
        return {first,
                last,
                QStringLiteral("1 Main St"),
                QStringLiteral("Springfield"),
                QStringLiteral("IL"),
                QStringLiteral("62701"),
                QString(),
                first + QLatin1Char(' ') + last,
                QString(),
                id};
    }
    int count(const char* table) const
    {
        return folder.scalar(QStringLiteral("SELECT count(*) FROM %1;").arg(QLatin1String(table))).toInt();
    }

    TestFolder folder;
    Responder responder;
    std::unique_ptr<Travel> made;
    Travel& travel;
};

// The component's operations, each run over every store.
class EveryStore : public TravelTest, public ::testing::WithParamInterface<StoreMaker> {
protected:
    EveryStore() : TravelTest(GetParam()) {}
};

#define ROADFARER_OVER_EVERY_STORE(Suite)                                      \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::ValuesIn(everyStore()), \
                             [](const ::testing::TestParamInfo<StoreMaker>& info) { return info.param.name; })
