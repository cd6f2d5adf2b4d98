// Helpers of the journey test.
#include "journeyhelpers.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

bool answerFileDialog(const QString& file, const std::function<void()>& action)
{
    bool answered = false;
    QTimer poll;
    // The dialog runs its own modal loop inside `action`; the timer answers it from there.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before accept(), which can open a message box with a loop of its own; a live
        // timer would keep firing in there.
        poll.stop();
        answered = true;
        dialog->selectFile(file);
        // QFileDialog declares accept() protected while QDialog has it public, so the call goes
        // through the base class and still reaches the dialog's own override.
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own Save: it checks the name
    });
    poll.start(5);
    action();
    poll.stop();
    return answered;
}

std::optional<QString> pdfText(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // A failed or overlong run gives an empty text, which a caller can tell from the empty
    // optional that means the tool is absent.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool showsPhrase(const QString& text, const QString& phrase)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
    QString flat = text;
    flat.replace(blanks, QStringLiteral(" "));
    // The phrase is escaped, so its dots and brackets are literal. "Trip 12" is found in "Trip 12
    // Ames" but not in "Trip 120".
    const QRegularExpression word(QStringLiteral("(^|[\\s\\f])") + QRegularExpression::escape(phrase) +
                                  QStringLiteral("($|[\\s\\f])"));
    return word.match(flat).hasMatch();
}
