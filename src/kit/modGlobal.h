// Program-wide state and the procedures every window shares.
#pragma once

#include "travel/travel.h"

#include <QString>
#include <memory>

class QWidget;

// The data-access object every window calls; windows replace it when they load.
extern std::unique_ptr<Travel> objTravel;
// The one record set in use; filled by a read, walked, then released with CloseRecordset.
extern std::unique_ptr<Recordset> rsShared;
// Owner values read at start-up for the splash window.
extern QString strOwnerName;
extern QString strOwnerCity;
// The help file recorded at start-up.
extern QString strHelpFile;

// Replaces objTravel with a newly created object, releasing the previous one.
void RenewTravel();

// The owner's city line: City, ", ", State, " ", Zip, leaving out what is empty.
QString OwnerCityLine(const QString& city, const QString& state, const QString& zip);
void CloseRecordset();
// Trims the blanks (only the blank character) at both ends of every text field of a window.
void TrimTextBoxes(QWidget* window);
// Waits until more than `seconds` whole seconds have passed, letting window events run.
bool WaitSeconds(qint16 seconds);
