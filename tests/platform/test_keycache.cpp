// The database key is derived as the database library derives it from a password: PBKDF2 with
// HMAC-SHA1. A key derived differently opens nothing another tool wrote, so the derivation is
// held to the standard's own vectors and to OpenSSL's at the log's parameters.
#include "platform/keycache.h"
#include "platform/secretstring.h"

#include <QFile>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

TEST(KeyDerivation, GivesTheStandardVectors)
{
    struct Vector {
        QByteArray secret;
        QByteArray salt;
        int rounds;
        QByteArray hex;
    };
    // RFC 6070
    const Vector vectors[] = {
        {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(platform::pbkdf2HmacSha1(v.secret, v.salt, v.rounds, int(v.hex.size() / 2)).toHex(), v.hex)
            << v.secret.constData() << " " << v.rounds;
}

TEST(KeyDerivation, AgreesWithOpenSslForTheLogsKeys)
{
    const QByteArray salt = QByteArray::fromHex("05f67965c4b0e98e601dc7c4ae2d9ace");
    // Short, exactly one hash block, longer than a block (hashed first), and not ASCII.
    for (const QString& password : {QStringLiteral("kx7352"), QString(64, QLatin1Char('k')),
                                    QString(65, QLatin1Char('k')), QStringLiteral("Ünterwegs €")}) {
        const QByteArray secret = password.toUtf8();
        QByteArray expected(32, '\0');
        ASSERT_EQ(
            PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                              reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 64000,
                              EVP_sha1(), int(expected.size()), reinterpret_cast<unsigned char*>(expected.data())),
            1);
        EXPECT_EQ(platform::derivedKey(salt, password).toHex(), expected.toHex()) << password.toStdString();
    }
}

// A password's text is overwritten only where one string alone holds it: settings replaced or
// gone never blank the text a connection, or the caller, still holds.
TEST(Wipe, SparesTextAnotherStringStillHolds)
{
    const QString typed = QString::fromUtf8("Fixture-Password-2026");
    platform::SecretString connection;
    {
        platform::SecretString settings = typed;
        connection = settings;
        settings = QStringLiteral("replaced");
        EXPECT_EQ(settings, QStringLiteral("replaced"));
    }
    EXPECT_EQ(connection, QStringLiteral("Fixture-Password-2026"));
    EXPECT_EQ(typed, QStringLiteral("Fixture-Password-2026"));

    QByteArray utf8 = typed.toUtf8();
    QByteArray shared = utf8;
    platform::wipe(shared);
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_EQ(utf8, QByteArray("Fixture-Password-2026"));
}

// The derived key is kept where a core file does not reach: its page is marked not to be dumped.
TEST(KeyCache, KeysAreKeptOutOfCoreFiles)
{
    platform::derivedKey(QByteArray(platform::kSaltSize, 'k'), QStringLiteral("kept apart"));
    const auto address = reinterpret_cast<quintptr>(platform::keyStoreAddress());
    ASSERT_NE(address, 0u);
    QFile maps(QStringLiteral("/proc/self/smaps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    bool inside = false;
    QByteArray flags;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok = false;
            const quintptr from = line.left(dash).toULongLong(&ok, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            if (ok)
                inside = address >= from && address < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            flags = line;
            break;
        }
    }
    EXPECT_TRUE(flags.contains(" dd")) << flags.toStdString();
}

}  // namespace
