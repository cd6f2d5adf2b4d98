// frmRestore: the Restore Database window. It lists every copy of the log the program keeps (the
// automatic backups and the databases earlier restores kept aside) with what each holds, takes
// any other file through Browse..., and asks before the chosen one replaces the log.
#pragma once

#include "dbcare/backupcatalog.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;

class frmRestore : public QDialog {
    Q_OBJECT
public:
    // Shows the window modally; the file the owner chose and confirmed, or empty.
    static QString ChooseBackup(QWidget* parent);

    // "<date>, <size>, <n> trips, the newest of <date>": how the list and the question describe
    // a copy; a copy the key does not open says so instead of figures.
    static QString figuresText(const dbcare::LogCopy& copy);

protected:
    explicit frmRestore(QWidget* parent);

private:
    void buildWindow();
    void Form_Load();
    void showCopies(const QString& selected);
    void fitColumns();
    const dbcare::LogCopy* selectedCopy() const;
    QString confirmationText(const dbcare::LogCopy& chosen) const;

    void lvwBackups_SelectionChanged();
    void cmdBrowse_Click();
    void cmdRestore_Click();

    QList<dbcare::LogCopy> m_copies;
    QString m_password;  // opens the copies; never shown
    QString m_chosen;

    QLabel* lblPrompt = nullptr;
    QTreeWidget* lvwBackups = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdCancel = nullptr;
};
