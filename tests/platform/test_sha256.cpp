// The digest receipts and backups are checked by: the standard SHA-256 of the bytes, whether
// given at once, in pieces or read from a file.
#include "platform/sha256.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

TEST(Sha256, GivesTheStandardDigestHoweverTheBytesArrive)
{
    const QByteArray big(3 * 1024 * 1024 + 17, 'x');  // more than the file reader's buffer
    for (const QByteArray& bytes : {QByteArray(), QByteArray("abc"), big}) {
        const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        EXPECT_EQ(platform::Sha256::hash(bytes), expected);
        EXPECT_EQ(platform::Sha256::hexHash(bytes), expected.toHex());

        platform::Sha256 pieces;
        pieces.addData(QByteArrayView(bytes).first(bytes.size() / 2));
        pieces.addData(QByteArrayView(bytes).sliced(bytes.size() / 2));
        EXPECT_EQ(pieces.result(), expected);

        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        platform::Sha256 read;
        EXPECT_TRUE(read.addData(device));
        EXPECT_EQ(read.result(), expected);
    }
    EXPECT_EQ(platform::Sha256::hexHash("abc"),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Sha256, ADeviceThatCannotBeReadIsNoDigest)
{
    QBuffer closed;
    platform::Sha256 sha;
    EXPECT_FALSE(sha.addData(closed));
}

}  // namespace
