// The File menu's Back Up Database..., Restore Database... and Save Key..., and the backup a
// session that saved anything leaves behind when the program ends.
#pragma once

class frmMain;
class QWidget;

// Asks where to write a copy of the database (the folder of the last one, else Documents) and
// writes it; the message that names it offers Save Key... at once.
void BackUpDatabase(QWidget* parent);
// Asks first, since the key is written in the clear, then writes the key to a file of the
// owner's choosing, readable by the owner only.
void SaveDatabaseKey(QWidget* parent);
// Closes the child windows, shows frmRestore (every copy of the log the program keeps, any other
// file, and the question naming both logs), puts the chosen one in place and reloads the
// program's data from it.
void RestoreDatabase(frmMain* main);

// Notes the database as it is now; when the program ends normally, by SIGTERM or SIGHUP, or at
// the session manager's logout, and the database has changed since, a backup goes into the
// automatic backups.
void WatchSessionForBackup();
// The end-of-session backup itself; true when one was written. A failure is shown, or with
// ErrorLogOnly (nobody may be there to answer) written to error.log.
enum class Tell { Owner, ErrorLogOnly };
bool BackUpAfterSession(Tell tell = Tell::Owner);
