// travel.ini holds the database key, so it is written whole or not at all, and only the owner
// may read it.
#include "settingswriter.h"

#include "error.h"
#include "safewriter.h"
#include "settings.h"

#include <QList>
#include <openssl/rand.h>

namespace platform {

namespace {
constexpr int kKeyBytes = 32;

// The reader in settings.cpp splits the file at line feeds and drops a carriage return before one,
// so a value holding either could come back cut short or spill into a line of its own.
bool fitsOnOneLine(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) && !value.contains(QChar(0));
}
}  // namespace

bool isShippedPassword(const QString& password)
{
    return password == QLatin1String(kShippedPassword);
}

QString newDatabaseKey()
{
    QByteArray bytes(kKeyBytes, '\0');
    // RAND_bytes returns 1 only on success; without the check the zero-filled buffer could become
    // the key.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kKeyBytes) != 1)
        throw Error(err::InvalidProcedureCall, QStringLiteral("no random key could be made"));
    return QString::fromLatin1(bytes.toHex());
}

QByteArray databaseSettingsText(const DatabaseSettings& settings)
{
    if (!fitsOnOneLine(settings.path) || !fitsOnOneLine(settings.password))
        throw Error(err::InvalidProcedureCall, QStringLiteral("a setting of travel.ini cannot hold a line break"));
    QByteArray text;
    // resources/travel.ini, the template installed and copied into new data folders, carries the
    // same lines (tests/dbtool/test_travelini.cpp holds the two alike).
    text += "; Settings of the Travel component and the report data source.\n";
    text += "; Path is the database file, below the folder that holds this file.\n";
    text += "; Password is the database key: a backup of the database is of no use without it.\n";
    text += "; Change it only with roadfarer-db rekey, which changes the database and this file together.\n";
    text += "[Database]\n";
    // No space or quotes around the value: the reader takes everything after the first '='
    // literally, so they would become part of it. A password such as a=b survives for the same
    // reason.
    text += "Path=" + settings.path.toUtf8() + "\n";
    text += "Password=" + settings.password.toUtf8() + "\n";
    return text;
}

// Tries three places in turn: the first Password line under [Database], a new line below the last
// [Database] header, or a new section at the end of the text.
QByteArray settingsTextWithPassword(const QByteArray& original, const QString& password)
{
    if (!fitsOnOneLine(password))
        throw Error(err::InvalidProcedureCall, QStringLiteral("a setting of travel.ini cannot hold a line break"));
    const QByteArray setting = "Password=" + password.toUtf8();
    QList<QByteArray> lines = original.split('\n');
    bool inDatabase = false;
    qsizetype header = -1;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray& line = lines[n];
        const QByteArray bare = line.trimmed();
        if (bare.startsWith('[')) {
            inDatabase = bare.mid(1, bare.size() - 2).trimmed().toLower() == "database";
            if (inDatabase)
                header = n;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A commented-out "; Password=x" has the key "; password" and so is passed over without a
        // test for comments.
        if (inDatabase && equals > 0 && line.left(equals).trimmed().toLower() == "password") {
            // Only the value changes: the line keeps its own line end.
            line = setting + (line.endsWith('\r') ? "\r" : "");
            return lines.join('\n');
        }
    }
    if (header >= 0) {
        // Splitting at LF leaves the CR on each line, so the new line copies the header's ending
        // and a CR LF file stays uniform.
        lines.insert(header + 1, setting + (lines[header].endsWith('\r') ? "\r" : ""));
        return lines.join('\n');
    }
    QByteArray text = original;
    // Without this line end, [Database] would be glued to the last line and not be read as a
    // section.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    return text + "[Database]\n" + setting + "\n";
}

// The text is built before the writer is called, so a refused value throws while the old file is
// still untouched.
void writeDatabaseSettings(const QString& folder, const DatabaseSettings& settings)
{
    writeFileAtomically(folder + QLatin1Char('/') + settingsFileName(), databaseSettingsText(settings),
                        FileAccess::OwnerOnly);
}

}  // namespace platform
