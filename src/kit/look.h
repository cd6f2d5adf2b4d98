// The look the program's windows share (fonts, the dark blue, the framed header) and the
// pictures they load from the program folder.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace look {

// Dark blue of the headers and field labels: red 0, green 0, blue 192.
QColor darkBlue();

QFont arial(qreal points, bool bold = true);
// Arial Black where it is installed, otherwise Arial at Black weight.
QFont arialBlack(qreal points);
QFont arialNarrow(qreal points, bool bold = true);

// White label, dark blue text, single border, centered, Arial Black 14.25 bold.
void styleHeader(QLabel* label);
// White label, dark blue text, Arial Black 9.75 bold.
void styleFieldLabel(QLabel* label);
// Arial Black 14.25 bold.
void styleButton(QAbstractButton* button);
// White window background.
void whiteBackground(QWidget* window);

// "Roadfarer  1.0.0": the title, two blanks and the version.
QString titleWithVersion();

// A picture below the program folder ("images/trip.jpg"). Error 53 when the file is missing,
// error 481 when it is no picture Qt can read.
QPixmap loadPicture(const QString& relative);
QIcon loadIcon(const QString& relative);

}  // namespace look
