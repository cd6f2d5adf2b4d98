// How the reports write a PDF: QPdfWriter draws it, and the Title and Author it carries are the
// name the program offers for the file and the owner. Qt 6.4's writer has a Title but no Author,
// so the Author is added as the PDF's own way of amending a written file: an incremental update
// that restates the document information, appended once the writer has ended.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QPdfWriter;

namespace report {

// What a written PDF says of itself in its document information.
struct PdfInfo {
    QString title;   // the name the program offers for the file, without folder and ".pdf"
    QString author;  // the owner's name; none when empty
};

// The device a QPdfWriter writes into: every byte goes on to `target` as it comes (a page at a
// time, nothing of the size of the document is kept), and finish() adds the Author.
class PdfOutput : public QIODevice {
public:
    PdfOutput(QIODevice& target, PdfInfo info);
    // Sets the writer's Title and Creator.
    void setUp(QPdfWriter& writer) const;
    // After the painter has ended: appends the document information with the Author. A file
    // whose ending it does not recognise is left as the writer made it.
    void finish();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& m_target;
    PdfInfo m_info;
    qint64 m_written = 0;
    QByteArray m_head;  // the file's beginning, where the writer puts the document information
    QByteArray m_tail;  // its end, with the trailer
};

}  // namespace report
