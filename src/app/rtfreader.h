// A small reader for the rich text our own About file uses: paragraphs, alignment, bold,
// italic, underline, font names and sizes, colours, hex and Unicode escapes.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// Fills the document from RTF text. Unknown control words and destinations are skipped.
// Input that is no RTF, or whose groups do not close, leaves the document empty and
// returns false.
bool read(const QByteArray& text, QTextDocument* document);

// The same for a file; a missing or unreadable file leaves the document empty.
bool readFile(const QString& path, QTextDocument* document);

}  // namespace rtf
