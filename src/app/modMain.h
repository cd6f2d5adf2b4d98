// Start-up and end of the program: Main and its error handling, with the start-up error log,
// the owner profile it reads, and ShutDown.
#pragma once

#include <QString>

class QWidget;

// The owner's name and city line for the splash window: read at start-up, and again whenever the
// owner row changes while the main window is open.
extern QString strOwnerName;
extern QString strOwnerCity;
// The help file recorded at start-up.
extern QString strHelpFile;

// Prepares the program and shows the main window, or ends the program (see ProgramEnded).
void Main();

// True when the program folder holds mdb/travel.mdb as an ordinary file; makes the program
// folder the current directory first.
bool DatabaseFound();
// Reads the owner row; asks for the owner information when it was never saved.
void LoadOwnerProfile();
// Reads the owner's name and city line again, without a word when the row cannot be read.
void ReadOwnerLines();
// A log made by an older version gains what this one keeps (the receipts table), after an
// automatic backup; a failure is shown and leaves the log as it was. At start-up and after a restore.
void UpgradeDatabase();
// Ends the program: every window closed, every object released.
void ShutDown();
// A window ShutDown hides but leaves to its owner to delete: the code showing it is still on the
// stack when a shutdown or logout arrives (the splash, while it paces the start).
void KeepThroughShutDown(QWidget* window);
// Whether ShutDown has run; main() then enters no event loop.
bool ProgramEnded();

// Appends one start-up failure to error.log in the program folder (creating it with its
// header on the first failure). Returns false when the log could not be written.
bool WriteErrorLog(int number, const QString& description);
