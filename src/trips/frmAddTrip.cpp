// The Add Trip window.
#include "frmAddTrip.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/host.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/unsaved.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "travel/travellog.h"
#include "tripform.h"
#include "trips/receiptbasket.h"
#include "userpicker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <limits>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;

namespace {
// These measures belong together: the form has the 6360 units between 720 and 7080, and the
// buttons have the 660 below that. A taller form means moving kButtonsTop and kHeight with it.
constexpr int kWidth = 11175, kHeight = 7740;
constexpr int kFormTop = 720;
constexpr int kButtonsTop = 7080;
}  // namespace

frmAddTrip::frmAddTrip(QWidget* parent) : QWidget(parent)
{
    kit::setUpWindow(this, "frmAddTrip", kWidth, kHeight, 11.25);
    m_lblHeader = kit::makeHeader(this, kWidth - 240);
    m_form = new TripForm(this, kFormTop, 11.25);
    m_form->showReceiptsOf(QString(), true);
    auto* save = kit::makeButton(this, "cmdSave", QStringLiteral("&Save"), 120, kButtonsTop);
    auto* clear = kit::makeButton(this, "cmdClear", QStringLiteral("&Clear"), 4680, kButtonsTop);
    auto* exit = kit::makeButton(this, "cmdExit", QStringLiteral("e&Xit"), 9240, kButtonsTop);
    connect(save, &QPushButton::clicked, this, &frmAddTrip::cmdSave_Click);
    connect(clear, &QPushButton::clicked, this, &frmAddTrip::cmdClear_Click);
    connect(exit, &QPushButton::clicked, this, &frmAddTrip::cmdExit_Click);
    // This must follow the creation of the header and the form, both of which it fills in.
    Form_Load();
    // What Form_Load put in the fields is a new trip not yet begun.
    m_unsaved = new kit::UnsavedWork(
        this, QStringLiteral("the new trip"), [this] { return m_form->fieldTexts(); },
        [this] {
            // The unsaved-work prompt needs only success or failure, so the ID is dropped and no
            // report is offered on this path.
            QString saved;
            return saveTrip(saved);
        });
}

void frmAddTrip::Form_Load()
{
    try {
        travelLog().renew();
        setWindowPointer(this, Pointer::Hourglass);
        setWindowTitle(QStringLiteral("Add Trip Records    ") + look::titleWithVersion());
        for (int i = 0; i < 2; ++i)
            m_form->datBox(i)->setDate(QDate::currentDate());
        m_lblHeader->setText(QStringLiteral("ADD  NEW  TRIP  EXPENSE  RECORD"));
        setWindowPointer(this, Pointer::Arrow);
        // The list is loaded last, so if it fails the title, heading and dates are already set and
        // the window still opens.
        m_form->cboBox()->LoadUserList();
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
    }
}

void frmAddTrip::cmdSave_Click()
{
    QString strSavedTripID;
    if (!saveTrip(strSavedTripID))
        return;
    const QString question = QStringLiteral("Do you want to review or print this Trip Record?");
    if (kit::askAnother(QStringLiteral("Trip Record Saved. Do you want to add another Trip record? "))) {
        // The window can be cleared before the report is offered because the saved trip's ID is
        // held in a local, not read back from the fields.
        cmdClear_Click();
        kit::offerTripReport(this, strSavedTripID, question);
    } else {
        // Here the report comes before the close, as this window is passed to it as its parent.
        kit::offerTripReport(this, strSavedTripID, question);
        kit::closeWindow(this);
    }
}

bool frmAddTrip::saveTrip(QString& savedTripID)
{
    try {
        // Trimming comes first so that the check and the record both see the texts as they will be
        // stored.
        TrimTextBoxes(this);
        if (!m_form->CheckBeforeSave())
            return false;
        setWindowPointer(this, Pointer::Hourglass);
        // The identifier is asked for inside the build, so a build that fails uses none up.
        trips::TripRecord record = trips::BuildTripRecord(m_form->entry(), [this] { return NextTripID(); });
        m_form->showStoredTotals(record);
        // The ID is set before the write is attempted, so a caller may use it only when this
        // method returns true.
        savedTripID = record.strText[3];
        const bool saved = travelLog().AddTrip(record.strText, record.sngCosts, record.datDate, record.lngMiles, this);
        setWindowPointer(this, Pointer::Arrow);
        if (!saved) {
            MsgBox(QStringLiteral("Trip Record was NOT saved! "), QMessageBox::Critical);
            return false;
        }
        // By now the trip is committed. A platform::Error over the receipts is reported inside
        // this call and does not turn the result into false, which would invite saving the same
        // trip twice.
        storeWaitingReceipts(savedTripID);
        // This makes the present field texts the baseline, so closing the window now does not ask
        // about the new trip again.
        m_unsaved->markSaved();
        return true;
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("SAVE ERROR: "), e, QStringLiteral("   ")));
        return false;
    }
}

// The receipts added before the trip had its number go with it now. The trip stays saved
// when they cannot; the owner hears why, and they stay in the panel to be added again.
void frmAddTrip::storeWaitingReceipts(const QString& tripID)
{
    try {
        m_form->receiptBasket()->storeWaiting(tripID);
    } catch (const platform::Error& e) {
        MsgBox(QStringLiteral("Trip %1 was saved, but its receipts could not be kept with it: %2")
                   .arg(tripID, e.description()),
               QMessageBox::Critical);
    }
}

// Derives the next ID from the largest stored number: 41 gives T-42, while a null (no trips yet)
// or 0 gives T-1. A value that is negative or not a number raises TypeMismatch. Nothing is
// reserved here; the number counts as used only once the trip is stored.
QString frmAddTrip::NextTripID()
{
    const std::unique_ptr<Recordset> largestID = travelLog().FetchTripID();
    if (!largestID)
        throw platform::Error(platform::err::ObjectNotSet);
    const QVariant largest = largestID->field(QStringLiteral("NewTripID"));
    qint32 lngTripNumber = 1;
    if (!largest.isNull()) {
        bool isNumber = false;
        const qlonglong id = largest.toLongLong(&isNumber);
        if (!isNumber || id < 0)
            throw platform::Error(platform::err::TypeMismatch);
        // Tested in 64 bits before the narrowing cast: 2147483646 still gives T-2147483647, but
        // 2147483647 has no successor in a qint32 and raises Overflow.
        if (id >= std::numeric_limits<qint32>::max())
            throw platform::Error(platform::err::Overflow);
        lngTripNumber = id == 0 ? 1 : static_cast<qint32>(id + 1);
    }
    return QStringLiteral("T-") + QString::number(lngTripNumber);
}

void frmAddTrip::cmdClear_Click()
{
    m_form->clearEntry();
    m_form->showReceiptsOf(QString(), true);  // the next new trip starts without receipts
    // This has to come after the fields are emptied, so that the blank entry becomes the baseline
    // and an untouched form does not count as unsaved work.
    m_unsaved->markSaved();
    m_form->cboBox()->setFocus();
}

void frmAddTrip::cmdExit_Click()
{
    // Events already queued are handled while the window still exists, before the close begins.
    QCoreApplication::processEvents();
    kit::closeWindow(this);
}
