// Start-up: Main and its error handling, with the start-up error log.
#pragma once

#include <QString>

// Prepares the program and shows the main window, or ends the program (see ProgramEnded).
void Main();

// Appends one start-up failure to error.log in the program folder (creating it with its
// header on the first failure). Returns false when the log could not be written.
bool WriteErrorLog(int number, const QString& description);
