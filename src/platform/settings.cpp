// travel.ini: two settings of the component and the report data source, read by our own small
// reader so that a password or a folder name means exactly what was typed.
#include "settings.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

namespace platform {

namespace {
[[noreturn]] void refuse(int number, const QString& text)
{
    throw Error(number, text);
}

[[noreturn]] void refuseLine(int line, const QString& text)
{
    refuse(err::PathFileAccess, QStringLiteral("%1, line %2: %3").arg(settingsFileName()).arg(line).arg(text));
}

struct Setting {
    QString value;
    int line = 0;  // 0 while not set
};

// The text of the file, one entry per line, CR LF or LF; a UTF-8 byte order mark is no part of it.
QStringList linesOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        refuse(err::FileNotFound, QStringLiteral("%1 could not be read: %2 (%3).")
                                      .arg(settingsFileName(), f.errorString(), QDir::toNativeSeparators(file)));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines;
    const QByteArrayList raw = bytes.split('\n');
    for (qsizetype n = 0; n < raw.size(); ++n) {
        // A line in another encoding (Latin-1 "café") would be read with replacement characters,
        // and the database keyed with a password that is not the one in the file.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(raw[n]);
        if (utf8.hasError())
            refuseLine(int(n + 1), QStringLiteral("the line is not UTF-8 text; save the file as UTF-8."));
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

// Path as the folder sees it: backslashes are folder separators, a leading one is implied, and
// the file must stay below the folder.
QString checkedPath(const QString& folder, const Setting& path)
{
    QString p = path.value;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    const QString base = QDir::cleanPath(folder);
    const QString file = QDir::cleanPath(base + p);
    const QString inside = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (p.contains(QChar(0)) || !file.startsWith(inside) || file.size() == inside.size())
        refuseLine(path.line,
                   QStringLiteral("Path must name a file below the folder %1.").arg(QDir::toNativeSeparators(base)));
    return p;
}
}  // namespace

QString settingsFileName()
{
    return QStringLiteral("travel.ini");
}

QString defaultDatabasePath()
{
    return QStringLiteral("/mdb/travel.mdb");
}

DatabaseSettings readDatabaseSettings(const QString& folder, const QString& fileName)
{
    const QStringList lines = linesOf(folder + QLatin1Char('/') + fileName);
    Setting path, password;
    QString section;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const QString bare = line.trimmed();
        if (bare.isEmpty() || bare.startsWith(QLatin1Char(';')) || bare.startsWith(QLatin1Char('#')))
            continue;
        if (bare.startsWith(QLatin1Char('['))) {
            if (!bare.endsWith(QLatin1Char(']')))
                refuseLine(n + 1, QStringLiteral("a section name must end with ]."));
            section = bare.mid(1, bare.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            refuseLine(n + 1, QStringLiteral("the line is neither a [section] nor a Name=value setting."));
        const QString key = line.left(equals).trimmed();
        Setting* setting = key.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0       ? &path
                           : key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ? &password
                                                                                              : nullptr;
        if (!setting)
            continue;
        // Read anywhere else, a key meant for the database would be ignored and the shipped
        // password used without a word.
        if (section.compare(QLatin1String("Database"), Qt::CaseInsensitive) != 0)
            refuseLine(n + 1, QStringLiteral("%1 belongs in the [Database] section.").arg(key));
        if (setting->line != 0)
            refuseLine(n + 1,
                       QStringLiteral("%1 is set a second time (first on line %2).").arg(key).arg(setting->line));
        *setting = {line.mid(equals + 1), n + 1};
    }
    DatabaseSettings s;
    s.path = path.line ? checkedPath(folder, path) : defaultDatabasePath();
    s.password = password.line ? password.value : QString::fromLatin1(kShippedPassword);
    return s;
}

QString databaseFile(const QString& folder)
{
    return QDir::cleanPath(folder + readDatabaseSettings(folder).path);
}

void refuseOddDatabaseFile(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return;
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a named pipe (FIFO)"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    refuse(err::PathFileAccess, QStringLiteral("%1 is %2, not a database file; correct Path in %3.")
                                    .arg(QDir::toNativeSeparators(file), QLatin1String(kind), settingsFileName()));
}

QString wrongKeyMessage(const QString& databaseFile, const QString& gap)
{
    return QStringLiteral("The database could not be opened with the configured password.") + gap +
           QStringLiteral("Nothing was changed. Check the Password in %1 and the database file %2.")
               .arg(settingsFileName(), QDir::toNativeSeparators(databaseFile));
}

QString wrongKeyMessageIn(const QString& folder)
{
    try {
        return wrongKeyMessage(databaseFile(folder));
    } catch (const Error&) {
        return wrongKeyMessage(folder + defaultDatabasePath());
    }
}

}  // namespace platform
