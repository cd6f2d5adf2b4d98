// The scanned receipts kept with their trips, inside the encrypted database (tblReceipts): what
// is accepted, and adding, listing, reading out and removing them. Lists never read the bytes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Connection;
}

namespace receipts {

constexpr qint64 kMostBytes = 25LL * 1024 * 1024;
constexpr qint64 kMostPixels = 100'000'000;
constexpr int kThumbnailSide = 160;

// The expense a receipt belongs to: 0-9 in the trip form's order, or none for the whole trip.
using Expense = std::optional<int>;

// The expense names as the trip form labels them ("Lodging" .. "Rental Car").
const QStringList& expenseNames();
// "Lodging", "lodging" or "rental car" as typed on a command line, or "trip"; nothing when the
// name is none of these.
std::optional<Expense> expenseFromName(const QString& name);
// The name of an expense, "Trip" for the whole trip.
QString expenseName(Expense expense);

// What a file holds once it is recognised by its content.
struct Examined {
    QString mediaType;  // image/jpeg, image/png, image/webp, image/tiff or application/pdf
    int pages = 1;
    QByteArray thumbnail;  // a JPEG at most kThumbnailSide on its longer side
};
// Recognises a receipt by its content, whatever its name. Error 13 (type mismatch) with the
// reason when it is none of the accepted kinds, damaged or cut off (a JPEG is read through to the
// end of its main picture), larger than kMostBytes or, as an image, larger than kMostPixels;
// nothing is decoded beyond those limits. WebP and TIFF need Qt's decoders for them: without,
// the reason names the package that brings them.
Examined examine(const QByteArray& bytes);

// Reads a file picked to be kept as a receipt, `path` as the file system spells it. What is not a
// regular file (a named pipe, a device, a folder, also behind a symbolic link) is refused before
// anything is read, and nothing past kMostBytes is read, whatever size the file reports. Throws
// platform::Error with a message that names the file: 13 when it is refused (not a file, more
// than 25 MB), 53 with the system's reason when it cannot be opened or read.
QByteArray readReceiptFile(const QByteArray& path);
// The same for a path as Qt spells it (from a file dialog or a dropped URL).
QByteArray readReceiptFile(const QString& path);

// The last part of a path as a receipt's name is kept and shown: valid UTF-8 on one line. Bytes
// that are no UTF-8 are written as \xE9, control characters (a newline, a tab) as \x0A.
QString storedFileName(const QByteArray& path);
QString storedFileName(const QString& path);
// A whole path as a message shows it, written the same way.
QString shownPath(const QByteArray& path);

// The log of the data folder in use, opened as the program opens it for one piece of work.
std::unique_ptr<platform::Connection> openLog(bool readOnly = false);

// The pages of a receipt as pictures: one for an image (turned as its camera says), each page of
// a PDF drawn at `pdfDpi`. Decoding keeps to the limits a receipt was accepted under.
std::vector<QImage> pictures(const QString& mediaType, const QByteArray& bytes, double pdfDpi = 150.0);

struct Receipt {
    qint64 id = 0;
    QString tripID;
    Expense expense;
    QString fileName;
    QString mediaType;
    qint64 size = 0;
    QString sha256;
    int pages = 1;
    QString added;
    QByteArray thumbnail;  // a small JPEG
};

// Stores a receipt with its trip, which must exist; returns its id. The file name keeps only its
// last part, as storedFileName() writes it. Throws platform::Error (the reason named) and stores nothing when it is
// refused.
qint64 add(platform::Connection& db, const QString& tripID, Expense expense, const QString& fileName,
           const QByteArray& bytes, const QDateTime& now = QDateTime::currentDateTime());
// The trip's receipts by expense (the trip's own last) and then as added, without their bytes.
std::vector<Receipt> list(platform::Connection& db, const QString& tripID);
// One receipt with its bytes as stored; nothing when there is no such receipt.
std::optional<std::pair<Receipt, QByteArray>> read(platform::Connection& db, qint64 id);
// The same, the bytes checked against the SHA-256 kept when the receipt was added: bytes that no
// longer match throw platform::Error 13 ("Receipt 3 (hotel.jpg) is damaged: ...") and are not
// handed out.
std::optional<std::pair<Receipt, QByteArray>> readChecked(platform::Connection& db, qint64 id);
// Puts a receipt under another expense (or the whole trip); false when there was none.
bool move(platform::Connection& db, qint64 id, Expense expense);
// Removes one receipt; false when there was none.
bool remove(platform::Connection& db, qint64 id);
// The trip a receipt is kept with, so a change to it can name the trip; empty when there is none.
QString tripOf(platform::Connection& db, qint64 id);
// How many receipts each expense of the trip holds (index 10: the whole trip's).
std::vector<int> countsByExpense(platform::Connection& db, const QString& tripID);
// How many receipts each trip holds, by TripID; trips without any are left out.
QHash<QString, int> countsByTrip(platform::Connection& db);
// Whether the database has the receipts table (an older database may not, yet).
bool available(platform::Connection& db);

}  // namespace receipts
