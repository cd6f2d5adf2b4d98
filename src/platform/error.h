// platform::Error: the error number and description that every failure carries, and the
// small catalogue of numbers the windows treat specially.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace platform {

// Numbers with a meaning of their own to the program's handlers.
namespace err {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;
constexpr int ObjectNotSet = 91;
constexpr int InvalidUseOfNull = 94;
constexpr int InvalidPropertyValue = 380;
constexpr int NotInList = 383;
constexpr int PrinterError = 482;
constexpr int PrinterInfoMissing = 484;
constexpr int ObjectClosed = 3704;
constexpr int NoCurrentRecord = 3021;
}  // namespace err

// Our own short description of a catalogued number; empty for an unknown one.
QString describeError(int number);

class Error : public std::exception {
public:
    // An error with the catalogue's description of its number.
    explicit Error(int number);
    Error(int number, QString description);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

// Element i of an array, or error 9 when the array is too short.
template <typename Vector>
const auto& element(const Vector& v, size_t i)
{
    if (i >= v.size())
        throw Error(err::SubscriptOutOfRange);
    return v[i];
}

}  // namespace platform
