// The small procedures every window shares.
#pragma once

#include <QString>

class QWidget;

// The owner's city line: City, ", ", State, " ", Zip, leaving out what is empty.
QString OwnerCityLine(const QString& city, const QString& state, const QString& zip);
// Trims the blanks (only the blank character) at both ends of every text field of a window.
void TrimTextBoxes(QWidget* window);
// Waits until more than `seconds` whole seconds have passed, letting window events run.
bool WaitSeconds(qint16 seconds);
