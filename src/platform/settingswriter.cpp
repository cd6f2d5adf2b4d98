// travel.ini holds the database key, so it is written whole or not at all, and only the owner
// may read it.
#include "settingswriter.h"

#include "error.h"
#include "safewriter.h"
#include "settings.h"

#include <openssl/rand.h>

namespace platform {

namespace {
constexpr int kKeyBytes = 32;

bool fitsOnOneLine(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) &&
           !value.contains(QChar(0));
}
}  // namespace

bool isShippedPassword(const QString& password)
{
    return password == QLatin1String(kShippedPassword);
}

QString newDatabaseKey()
{
    QByteArray bytes(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kKeyBytes) != 1)
        throw Error(err::InvalidProcedureCall, QStringLiteral("no random key could be made"));
    return QString::fromLatin1(bytes.toHex());
}

QByteArray databaseSettingsText(const DatabaseSettings& settings)
{
    if (!fitsOnOneLine(settings.path) || !fitsOnOneLine(settings.password))
        throw Error(err::InvalidProcedureCall,
                    QStringLiteral("a setting of travel.ini cannot hold a line break"));
    QByteArray text;
    text += "; Settings of the Travel component and the report data source.\n";
    text += "; Path is below the program folder. Password is the database key: a backup of the\n";
    text += "; database is of no use without it. Change it only with roadfarer-db rekey.\n";
    text += "[Database]\n";
    text += "Path=" + settings.path.toUtf8() + "\n";
    text += "Password=" + settings.password.toUtf8() + "\n";
    return text;
}

void writeDatabaseSettings(const QString& folder, const DatabaseSettings& settings)
{
    writeFileAtomically(folder + QLatin1Char('/') + settingsFileName(), databaseSettingsText(settings),
                        FileAccess::OwnerOnly);
}

}  // namespace platform
