/*
 * Hands the Travel component two callbacks that open the program's message boxes: one returns the
 * answer to a question, the other only shows a failure.
 */
#include "travelvoice.h"

#include "gui/msgbox.h"
#include "travel/travel.h"

namespace kit {

void giveTravelItsVoice()
{
    Travel::setVoice({
        [](const QString& question, const QString& title, bool cancel) {
            // The refusing button is the default, and only Yes gives true.
            const QMessageBox::StandardButton other = cancel ? QMessageBox::Cancel : QMessageBox::No;
            return gui::MsgBox(question, QMessageBox::Question, QMessageBox::Yes | other, other, title) ==
                   QMessageBox::Yes;
        },
        [](const QString& text, const QString& title) {
            gui::MsgBox(text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, title);
        },
    });
}

}  // namespace kit
