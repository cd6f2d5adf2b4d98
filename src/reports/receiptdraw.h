// Drawing a trip's receipts for printing one at a time: the bytes checked against the SHA-256
// stored with them, a picture decoded straight at the size it prints, a PDF looked into without
// being drawn. Nothing here keeps a receipt once it is handed back.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QPdfDocument;

namespace platform {
class Connection;
}

namespace receipts {
struct Receipt;
}

namespace report::receiptdraw {

// A receipt's bytes as stored, or why they cannot be used (gone, or not the bytes added).
struct Bytes {
    QByteArray bytes;
    QString problem;
};
Bytes checkedBytes(platform::Connection& db, const receipts::Receipt& receipt);

// What a receipt holds, found without decoding a picture or drawing a page.
struct Look {
    QString problem;        // why it cannot be drawn; empty when it can
    int pdfPages = 0;       // a PDF's pages; 0 for a picture
    QSize size;             // a picture's pixels as it shows, turned as its camera says
    bool lossless = false;  // a picture kept exact (PNG, TIFF, lossless WebP)
};
Look look(const QString& mediaType, const QByteArray& bytes);

// The picture at no more than `most` pixels, its sides kept in proportion; smaller pictures keep
// their own size. Null, with the reason in `why`, when it cannot be decoded.
QImage picture(const QByteArray& bytes, const QSize& most, QString* why);

// One page of a PDF drawn at no more than `most` pixels (for the screen and printers: a PDF
// file written by the report takes the receipt's own pages instead). Null when it cannot be.
QImage pdfPage(QPdfDocument& pdf, int page, const QSize& most);

}  // namespace report::receiptdraw
