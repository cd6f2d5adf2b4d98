// Error numbers and their descriptions.
#include "error.h"

namespace platform {

// The texts are looked up by number alone and nothing is thrown here. A number outside the
// catalogue gives an empty string, so Error(7) still works, with an empty description.
QString describeError(int number)
{
    switch (number) {
    case err::InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow:
        return QStringLiteral("Overflow");
    case err::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case err::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case err::FileNotFound:
        return QStringLiteral("File not found");
    case err::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case err::ObjectNotSet:
        return QStringLiteral("Object variable not set");
    case err::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case err::InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case err::NotInList:
        return QStringLiteral("Text is not in the list");
    case err::PrinterError:
        return QStringLiteral("Printer error");
    case err::PrinterInfoMissing:
        return QStringLiteral("Printer information is missing");
    case err::ObjectClosed:
        return QStringLiteral("Operation is not allowed when the object is closed.");
    case err::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted.");
    default:
        return {};
    }
}

// Delegates to the constructor below, so that the what() text is put together in one place:
// Error(53) gives "Error 53: File not found".
Error::Error(int number) : Error(number, describeError(number))
{
}

// The parameter is moved into m_description first, and m_what is then formatted from the member,
// since the parameter may be empty by that time. This relies on the class declaring m_description
// before m_what, because members are initialised in declaration order. what() points into m_what,
// so its pointer lasts no longer than the Error.
Error::Error(int number, QString description)
    : m_number(number),
      m_description(std::move(description)),
      m_what(QStringLiteral("Error %1: %2").arg(number).arg(m_description).toStdString())
{
}

}  // namespace platform
