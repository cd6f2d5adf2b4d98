// SHA-256 through the system's crypto library, which uses the processor's hashing instructions:
// a receipt of 25 MB, or a whole backup, is hashed in milliseconds.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

class QIODevice;

namespace platform {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView bytes);
    // Everything the device has left; false when it cannot be read to its end.
    bool addData(QIODevice& device);
    // The 32-byte digest of all data added; the hash cannot take more after it.
    QByteArray result();

    static QByteArray hash(QByteArrayView bytes);
    // The digest as 64 lower-case hex digits, as the receipts table keeps it.
    static QByteArray hexHash(QByteArrayView bytes) { return hash(bytes).toHex(); }

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

}  // namespace platform
