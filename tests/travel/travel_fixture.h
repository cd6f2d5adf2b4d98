// Fixture for the component's tests: a fresh program folder, a Travel object built in it, and
// a responder that answers and records the component's message boxes.
#pragma once

#include "common/responder.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "travel/travel.h"

#include <gtest/gtest.h>

class TravelTest : public ::testing::Test {
protected:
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
    Travel travel;
};
