// Where the owner's copies go: the file dialogs of the backup commands and the folder the owner
// last wrote a backup to.
#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace backupfiles {

// Qt's own file dialog named `name` (so tests can drive it), opened at `suggested` (a folder, or
// a file in it). Empty when the owner cancels.
QString askFile(QWidget* parent, const char* name, const QString& title, QFileDialog::AcceptMode mode,
                const QString& suggested, const QString& filter, const QString& suffix);
QString databaseFilter();

// The folder of the owner's last backup while it exists, else the Documents folder, else the home
// folder; never the data folder or a folder inside it, which a lost disk takes with the log.
QString suggestedFolder();
// Where the database key goes: the Documents folder, else the home folder; never the folder of
// the owner's last backup (whoever finds the key beside a backup can read it) nor the data folder.
QString suggestedKeyFolder();
// "Roadfarer backup YYYY-MM-DD.mdb" with today's date, in the suggested folder.
QString suggestedBackupFile();
void rememberBackupFolder(const QString& writtenFile);

}  // namespace backupfiles
