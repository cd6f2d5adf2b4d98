// A small reader for the rich text our own About file uses: paragraphs, alignment, bold,
// italic, underline, font names and sizes, colours, hex and Unicode escapes.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// The largest file readFile accepts. Our About file is well under a kilobyte. The text box
// lays out about a megabyte of short formatted runs or one-letter paragraphs a second, so a
// larger file would hold the About window back.
inline constexpr qint64 kLargestFile = 128 * 1024;

// Fills the document from RTF text. Unknown control words and destinations are skipped.
// Input that is no RTF, or whose groups do not close, leaves the document empty and
// returns false.
bool read(const QByteArray& text, QTextDocument* document);

// The same for a file; a missing, unreadable or larger file leaves the document empty.
bool readFile(const QString& path, QTextDocument* document);

}  // namespace rtf
