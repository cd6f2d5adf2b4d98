// The small procedures every window shares.
#include "modGlobal.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <chrono>

namespace {
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

}  // namespace

QString OwnerCityLine(const QString& city, const QString& state, const QString& zip)
{
    QString line = city;
    if (!state.isEmpty())
        line += QStringLiteral(", ") + state;
    if (!zip.isEmpty())
        line += QStringLiteral(" ") + zip;
    return line;
}

void TrimTextBoxes(QWidget* window)
{
    if (!window)
        return;
    for (QTextEdit* box : window->findChildren<QTextEdit*>()) {
        const QString text = box->toPlainText();
        if (trimBlanks(text) != text)
            box->setPlainText(trimBlanks(text));
    }
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) {
        const QString text = box->toPlainText();
        if (trimBlanks(text) != text)
            box->setPlainText(trimBlanks(text));
    }
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        // The edit fields inside date pickers and drop-down lists belong to those controls.
        if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || qobject_cast<QComboBox*>(box->parentWidget()))
            continue;
        const QString trimmed = trimBlanks(box->text());
        if (trimmed != box->text())
            box->setText(trimmed);
    }
}

bool WaitSeconds(qint16 seconds)
{
    // The wait ends as the clock turns to the whole second after `seconds` more, wherever in
    // its second it started, as the splash's steps are paced. A precise timer set for that
    // moment wakes it then, not on the next of a coarser tick; events that come first run and
    // the timer is set again for what is left, in case the clock was changed meanwhile.
    const qint64 deadline = (QDateTime::currentSecsSinceEpoch() + seconds + 1) * 1000;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (qint64 now = QDateTime::currentMSecsSinceEpoch(); now < deadline; now = QDateTime::currentMSecsSinceEpoch()) {
        wake.start(std::chrono::milliseconds(deadline - now));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
