// The Restore Database window: the list of copies with their figures, Browse... for any other
// file, and the question that names the chosen copy and the current log before either changes.
#include "frmRestore.h"

#include "app/backupfiles.h"
#include "dbcare/backup.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/datebox.h"
#include "platform/datafolder.h"
#include "platform/datetext.h"
#include "platform/error.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using gui::Pointer;

namespace {

// Lets the user pick one copy of the log and hands back its path; no log is replaced here.
// Form_Load reads the password and fills m_copies, and showCopies makes one row for each copy in
// the same order. selectedCopy relies on that order to get from a row back to its copy, so rows
// must not be sorted or moved on their own. cmdRestore_Click asks for confirmation, then sets
// m_chosen and accepts, and ChooseBackup returns the path.
const QString kTitle = QStringLiteral("Restore Database");

// The order must match the header labels in buildWindow and the row texts in showCopies, which are
// both given by position. ColumnCount stays last: it sets the number of columns and ends the loop
// in fitColumns.
enum Column { File, Kind, Date, Size, Trips, Newest, ColumnCount };

QString dateText(const QDate& date)
{
    return QLocale().toString(date, platform::shortDateFormat());
}

QString timeText(const QDateTime& when)
{
    return dateText(when.date()) + QLatin1Char(' ') + QLocale().toString(when.time(), QLocale::ShortFormat);
}

QString sizeText(qint64 size)
{
    // Counts in steps of 1024 with one decimal: 1572864 bytes read as 1.5 MB in an English locale.
    return QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
}

QString tripsText(const dbcare::LogCopy& copy)
{
    if (!copy.readable)
        return QStringLiteral("cannot be read with this key");
    return copy.trips == 1 ? QStringLiteral("1 trip") : QStringLiteral("%1 trips").arg(copy.trips);
}

// Empty for an unreadable copy, as the Trips column already tells why. A readable copy without a
// valid newest date, including one with no trips, gives "none dated".
QString newestText(const dbcare::LogCopy& copy)
{
    if (!copy.readable)
        return {};
    return copy.newestTrip.isValid() ? dateText(copy.newestTrip) : QStringLiteral("none dated");
}

QString kindText(dbcare::CopyKind kind)
{
    // Without a default label, a compiler that warns about unhandled enum values can point out a
    // new CopyKind; until it gets a case it reads as a chosen file.
    switch (kind) {
    case dbcare::CopyKind::Automatic:
        return QStringLiteral("automatic backup");
    case dbcare::CopyKind::BeforeRestore:
        return QStringLiteral("kept before a restore");
    case dbcare::CopyKind::Other:
        break;
    }
    return QStringLiteral("chosen file");
}

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

bool sameFile(const QString& a, const QString& b)
{
    // Canonical paths resolve links and relative parts, so a listed copy reached by another
    // spelling is recognized and not listed twice.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

}  // namespace

// Returns an empty string unless the user confirmed a restore. The list is loaded before exec, so
// a message about a failed listing comes before the window shows.
QString frmRestore::ChooseBackup(QWidget* parent)
{
    frmRestore window(parent);
    window.Form_Load();
    if (window.exec() != QDialog::Accepted)
        return {};
    return window.m_chosen;
}

// Used for the chosen copy and for the current log alike. With 12 trips the text ends in "12
// trips, the newest of" and the date, or in "12 trips, none with a real date" when no date is
// valid; with no trips it stops after "0 trips".
QString frmRestore::figuresText(const dbcare::LogCopy& copy)
{
    QString text = timeText(copy.modified) + QStringLiteral(", ") + sizeText(copy.size) + QStringLiteral(", ");
    if (!copy.readable)
        return text + tripsText(copy);
    text += tripsText(copy);
    if (copy.trips > 0)
        text += copy.newestTrip.isValid() ? QStringLiteral(", the newest of %1").arg(dateText(copy.newestTrip))
                                          : QStringLiteral(", none with a real date");
    return text;
}

frmRestore::frmRestore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(kTitle);
    buildWindow();
}

void frmRestore::buildWindow()
{
    lblPrompt = new QLabel(QStringLiteral("Choose the copy of the log to put back. The current log is kept beside "
                                          "it, so a restore can itself be undone."),
                           this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);

    lvwBackups = new QTreeWidget(this);
    lvwBackups->setObjectName(QStringLiteral("lvwBackups"));
    lvwBackups->setColumnCount(ColumnCount);
    lvwBackups->setHeaderLabels({QStringLiteral("Copy"), QStringLiteral("Kind"), QStringLiteral("Date"),
                                 QStringLiteral("Size"), QStringLiteral("Trips"), QStringLiteral("Newest trip")});
    lvwBackups->setRootIsDecorated(false);
    lvwBackups->setUniformRowHeights(true);
    lvwBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwBackups->header()->setStretchLastSection(false);
    lvwBackups->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(lvwBackups, &QTreeWidget::itemSelectionChanged, this, [this] { lvwBackups_SelectionChanged(); });
    connect(lvwBackups, &QTreeWidget::itemActivated, this, [this] { cmdRestore_Click(); });

    cmdBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdRestore = new QPushButton(QStringLiteral("Restore"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the list chooses the row; the buttons are pressed, never pressed for the owner.
    for (QPushButton* button : {cmdBrowse, cmdRestore, cmdCancel})
        button->setAutoDefault(false);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBrowse);
    buttons->addStretch();
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(lvwBackups, 1);
    layout->addLayout(buttons);
    // A starting size only: fitColumns sets the width once the rows are in and keeps this height.
    resize(760, 360);
}

void frmRestore::Form_Load()
{
    gui::setAppPointer(Pointer::Hourglass);
    try {
        // Kept in a member because Browse... and the confirmation read further logs with the same
        // password.
        m_password = platform::readDatabaseSettings(platform::dataFolder()).password;
        m_copies = dbcare::restorableCopies(platform::dataFolder(), m_password);
    } catch (const platform::Error& e) {
        // A failure does not end the dialog. m_copies is still empty at this point, so the window
        // opens with an empty list after the message.
        gui::setAppPointer(Pointer::Arrow);
        gui::MsgBox(QStringLiteral("The copies of the log could not be listed.\r\n\r\n") + e.description(),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, kTitle);
    }
    gui::setAppPointer(Pointer::Arrow);
    // The newest copy that can be restored is chosen to begin with.
    const auto first =
        std::find_if(m_copies.cbegin(), m_copies.cend(), [](const dbcare::LogCopy& copy) { return copy.readable; });
    // When no copy is readable, no row is selected to begin with and Restore stays disabled.
    showCopies(first == m_copies.cend() ? QString() : first->file);
    if (m_copies.isEmpty())
        lblPrompt->setText(
            QStringLiteral("The program keeps no copy of the log yet (an automatic backup is written "
                           "when a session that saved anything ends). Browse... for a backup file."));
}

void frmRestore::showCopies(const QString& selected)
{
    lvwBackups->clear();
    for (const dbcare::LogCopy& copy : m_copies) {
        auto* row = new QTreeWidgetItem(lvwBackups,
                                        {QFileInfo(copy.file).fileName(), kindText(copy.kind), timeText(copy.modified),
                                         sizeText(copy.size), tripsText(copy), newestText(copy)});
        row->setToolTip(File, native(copy.file));
        row->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);
        // Compares the whole path, since copies in different folders can share the file name shown
        // in the row. Making the row current also selects it.
        if (copy.file == selected)
            lvwBackups->setCurrentItem(row);
    }
    fitColumns();
    // Called outright because rebuilding the list need not signal a selection change, for instance
    // when no row ends up selected, and the button would then keep its earlier state.
    lvwBackups_SelectionChanged();
}

// Widens the window, within the screen, until every column shows whole.
void frmRestore::fitColumns()
{
    // Adds up what the columns need around them: the frame on both sides, room for the scroll bar
    // even while it is hidden, and the layout's margins.
    int wanted = 2 * lvwBackups->frameWidth() + lvwBackups->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column) {
        lvwBackups->resizeColumnToContents(column);
        wanted += lvwBackups->columnWidth(column);
    }
    const QMargins margins = layout()->contentsMargins();
    wanted += margins.left() + margins.right();
    const int most = screen() ? screen()->availableGeometry().width() * 9 / 10 : wanted;
    // On a screen 1920 wide, most is 1728. A window 760 wide then becomes 900 if 900 is wanted,
    // stays 760 if 600 is wanted, and stops at 1728 if 2000 is wanted. The inner min keeps the
    // lower bound from passing the upper one, which std::clamp requires.
    resize(std::clamp(wanted, std::min(width(), most), most), height());
}

// The pointer leads into m_copies and holds only until that list changes, as cmdBrowse_Click does
// by inserting; fetch it anew instead of keeping it.
const dbcare::LogCopy* frmRestore::selectedCopy() const
{
    QTreeWidgetItem* row = lvwBackups->currentItem();
    // A row can be current without being selected, for example when the list merely takes the
    // focus, so being current is not enough.
    if (!row || !row->isSelected())
        return nullptr;
    const int index = lvwBackups->indexOfTopLevelItem(row);
    return index >= 0 && index < m_copies.size() ? &m_copies[index] : nullptr;
}

void frmRestore::lvwBackups_SelectionChanged()
{
    const dbcare::LogCopy* copy = selectedCopy();
    // A copy this key does not open cannot be restored; the restore would refuse it.
    cmdRestore->setEnabled(copy && copy->readable);
}

void frmRestore::cmdBrowse_Click()
{
    const QString file = backupfiles::askFile(this, "dlgRestoreFile", kTitle, QFileDialog::AcceptOpen,
                                              backupfiles::suggestedFolder(), backupfiles::databaseFilter(), {});
    if (file.isEmpty())
        return;
    const auto known = std::find_if(m_copies.cbegin(), m_copies.cend(),
                                    [&file](const dbcare::LogCopy& copy) { return sameFile(copy.file, file); });
    if (known != m_copies.cend()) {
        showCopies(known->file);
        return;
    }
    gui::setAppPointer(Pointer::Hourglass);
    const dbcare::LogCopy added = dbcare::describeLog(file, m_password);
    gui::setAppPointer(Pointer::Arrow);
    // Finds the first copy older than the added one, which keeps a newest-first list in order.
    // Between copies of 10:00 and 8:00, a file of 9:00 goes in the middle; one older than all goes
    // to the end.
    const auto at = std::find_if(m_copies.begin(), m_copies.end(),
                                 [&added](const dbcare::LogCopy& copy) { return copy.modified < added.modified; });
    m_copies.insert(at, added);
    showCopies(added.file);
}

QString frmRestore::confirmationText(const dbcare::LogCopy& chosen) const
{
    const QString current = dbcare::databaseFile(platform::dataFolder());
    const dbcare::LogCopy log = dbcare::describeLog(current, m_password);
    // The four texts are filled in by a single arg call, so a percent sign and digit in a file
    // path are not taken for a later placeholder.
    return QStringLiteral(
               "Replace the current log with this copy?\r\n\r\n"
               "The copy: %1\r\n%2\r\n\r\n"
               "The current log: %3\r\n%4\r\n\r\n"
               "Every change made since that copy was taken is replaced; the current log is kept "
               "beside it.")
        .arg(native(chosen.file), figuresText(chosen), native(current), figuresText(log));
}

void frmRestore::cmdRestore_Click()
{
    const dbcare::LogCopy* copy = selectedCopy();
    // Checked again here because activating a row, by double-click or Enter, calls this method
    // without passing through the button that is disabled for unreadable copies.
    if (!copy || !copy->readable)
        return;
    QString question;
    try {
        question = confirmationText(*copy);
    } catch (const platform::Error& e) {
        gui::MsgBox(e.description(), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, kTitle);
        return;
    }
    // No is the default button, so pressing Enter alone does not agree to the restore.
    if (gui::MsgBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kTitle) !=
        QMessageBox::Yes)
        return;
    // Set before accept, since ChooseBackup reads it as soon as exec returns.
    m_chosen = copy->file;
    accept();
}
