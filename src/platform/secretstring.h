// A QString holding a password for as long as its owner lives (the settings read from
// travel.ini, a connection): its text is wiped when it is replaced and when it goes.
#pragma once

#include "keycache.h"

#include <QString>
#include <utility>

namespace platform {

// Reads as the QString it is. A copy shares the text with the string it came from, as every
// QString copy does; wipe() overwrites only text no other string shares, so the last holder of a
// password's text wipes it, provided that holder is a SecretString too (or wipes it itself).
class SecretString : public QString {
public:
    SecretString() = default;
    SecretString(const QString& text) : QString(text) {}
    SecretString(QString&& text) noexcept : QString(std::move(text)) {}
    SecretString(const SecretString&) = default;
    SecretString(SecretString&&) noexcept = default;
    ~SecretString() { wipe(*this); }

    SecretString& operator=(QString text) noexcept
    {
        wipe(*this);
        swap(text);
        return *this;
    }
    SecretString& operator=(const SecretString& other) { return *this = QString(other); }
    SecretString& operator=(SecretString&& other) noexcept { return *this = QString(std::move(other)); }
};

}  // namespace platform
