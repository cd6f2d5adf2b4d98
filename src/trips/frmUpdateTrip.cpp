// The Update Trip window.
#include "frmUpdateTrip.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/recordlistmodel.h"
#include "kit/host.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/unsaved.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "travel/travellog.h"
#include "tripform.h"
#include "trips/triplist.h"
#include "userpicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeView>
#include <cmath>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;
namespace box = trips::box;
namespace col = trips::col;

namespace {
constexpr int kWidth = 11175, kHeight = 10380;
constexpr int kFormTop = 720 + 2640;  // the Add Trip layout, lowered below the list
constexpr int kButtonsTop = 7080 + 2640;

// A listed date as the picker takes it; the pickers refuse dates outside their range. A cell
// that holds no date is read from its text, as the list shows it.
QDate pickerDate(const QVariant& value)
{
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else
        date = trips::DateFromText(trips::PlainText(value));
    if (!date.isValid())
        throw platform::Error(platform::err::TypeMismatch);
    if (date < QDate(2000, 1, 1) || date > QDate(9999, 12, 31))
        throw platform::Error(platform::err::InvalidPropertyValue);
    return date;
}

// The boxes take numbers as the owner types them, in plain digits with the regional separator,
// which is not how every region's list shows them; so numbers are written from the listed value.
QString wholeText(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return money::regionalUnitsText(value.toLongLong(), 0);
    return trips::PlainText(value);
}

QString amountText(const QVariant& value, QLatin1StringView pattern)
{
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    if (number && std::isfinite(value.toDouble()))
        return money::ApplyNumberPattern(value.toDouble(), pattern);
    return money::ApplyNumberPattern(trips::PlainText(value), pattern);
}

// Patterns of the expense boxes when a stored trip is shown: the first four narrower.
QLatin1StringView expensePattern(int k)
{
    return k < 4 ? money::AmountPattern : money::WideAmountPattern;
}
}  // namespace

frmUpdateTrip::frmUpdateTrip(QWidget* parent) : QWidget(parent)
{
    kit::setUpWindow(this, "frmUpdateTrip", kWidth, kHeight, 9.75);
    m_lblHeader = kit::makeHeader(this, kWidth - 240);
    m_lvTrips = new QTreeView(this);
    m_lvTrips->setObjectName(QStringLiteral("lvTrips"));
    m_lvTrips->setFont(look::arial(9.75));
    m_lvTrips->setToolTip(QStringLiteral(" Select the Trip record you want to update  "));
    m_trips = new gui::RecordListModel(trips::TripListColumns(), QStringLiteral("TripID"), this);
    gui::setupListView(m_lvTrips, m_trips);
    kit::setTwipsGeometry(m_lvTrips, 120, 720, 10935, 2535);
    trips::AddTripFinder(m_lvTrips, m_trips);
    // A click anywhere in the list counts, also below the last row or in an empty list.
    m_lvTrips->viewport()->installEventFilter(this);
    // The highlighted row is the trip being corrected, however it was highlighted: a click, the
    // arrow, Home, End and page keys, or the find box. Enter or a double click goes on to the form.
    connect(m_lvTrips->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    pickRow(current.row());
            });
    connect(m_lvTrips, &QAbstractItemView::activated, this, [this] {
        lvTrips_Click();
        m_form->cboBox()->setFocus();
    });
    m_form = new TripForm(this, kFormTop, 9.75);
    m_form->txtBox(box::FirstExpense + 9)->setMaxLength(32767);  // Rental Car has no limit here
    m_form->showReceiptsOf(QString());                           // no trip shown yet: no receipts
    m_lblID = new QLabel(this);
    m_lblID->setObjectName(QStringLiteral("lblID"));
    m_lblID->setFont(look::arial(8.25, false));
    m_lblID->setFrameStyle(QFrame::Box | QFrame::Plain);
    kit::setTwipsGeometry(m_lblID, 9720, kFormTop + 4800, 1335, 375);
    m_lblCorrecting = new QLabel(this);
    m_lblCorrecting->setObjectName(QStringLiteral("lblCorrecting"));
    m_lblCorrecting->setFont(look::arial(8.25));
    m_lblCorrecting->setAlignment(Qt::AlignCenter);
    kit::setTwipsGeometry(m_lblCorrecting, 9600, kFormTop + 4800, 1455, 375);
    auto* save = kit::makeButton(this, "cmdSave", QStringLiteral("&Save"), 120, kButtonsTop);
    auto* remove = kit::makeButton(this, "cmdDelete", QStringLiteral("&Delete"), 3160, kButtonsTop);
    auto* clear = kit::makeButton(this, "cmdClear", QStringLiteral("&Clear"), 6200, kButtonsTop);
    auto* exit = kit::makeButton(this, "cmdExit", QStringLiteral("e&Xit"), 9240, kButtonsTop);
    connect(save, &QPushButton::clicked, this, &frmUpdateTrip::cmdSave_Click);
    connect(remove, &QPushButton::clicked, this, &frmUpdateTrip::cmdDelete_Click);
    connect(clear, &QPushButton::clicked, this, &frmUpdateTrip::cmdClear_Click);
    connect(exit, &QPushButton::clicked, this, &frmUpdateTrip::cmdExit_Click);
    connect(trips::TripRowsOf(m_trips), &trips::TripRows::followed, this, &frmUpdateTrip::followTripChanges);
    kit::allowMaximize(this);
    kit::letListGrow(this, m_lvTrips);
    Form_Load();
    // Only a trip picked from the list can be saved; fields typed without one have nowhere to go.
    m_unsaved = new kit::UnsavedWork(
        this, QStringLiteral("the trip"),
        [this] { return m_lblID->text().isEmpty() ? QStringList() : m_form->fieldTexts(); },
        [this] {
            QString saved;
            return saveTrip(saved);
        });
}

void frmUpdateTrip::Form_Load()
{
    try {
        travelLog().renew();
        setWindowPointer(this, Pointer::Hourglass);
        for (int i = 0; i < 2; ++i)
            m_form->datBox(i)->setDate(QDate::currentDate());
        setWindowIcon(look::loadIcon(QStringLiteral("images/mossferry.ico")));
        setWindowTitle(QStringLiteral("Update Trip Records    ") + look::titleWithVersion());
        m_lblHeader->setText(QStringLiteral("UPDATE  TRIP  EXPENSE  RECORD"));
        m_lblID->hide();
        setWindowPointer(this, Pointer::Arrow);
        m_form->cboBox()->LoadUserList();
        trips::ShowTripList(this, m_trips);
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
    }
}

void frmUpdateTrip::LoadTripList()
{
    trips::LoadTripList(this, m_trips);
}

void frmUpdateTrip::followTripChanges(const QObject* by)
{
    if (by == this || m_lblID->text().isEmpty())
        return;
    // Saving the correction must not take the trip back to a name its traveller left. Following
    // the stored name is no edit of the owner's: a form that held none still holds none.
    const int row = m_trips->rowOfKey(m_lblID->text());
    if (row < 0)
        return;
    const bool untouched = m_unsaved && !m_unsaved->changed();
    m_form->cboBox()->followStoredUser(m_trips->text(row, col::UserName));
    if (untouched)
        m_unsaved->markSaved();
}

bool frmUpdateTrip::eventFilter(QObject* watched, QEvent* event)
{
    // A click below the last row picks nothing, and says nothing.
    if (watched == m_lvTrips->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_lvTrips->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
        lvTrips_Click();
    return QWidget::eventFilter(watched, event);
}

void frmUpdateTrip::lvTrips_Click()
{
    // A row that could not be shown a moment ago (the press that picked it) is no longer current.
    if (const QModelIndex current = m_lvTrips->currentIndex(); current.isValid())
        pickRow(current.row());
}

void frmUpdateTrip::pickRow(int row)
{
    setWindowPointer(this, Pointer::Hourglass);
    try {
        if (row < 0)
            throw platform::Error(platform::err::ObjectNotSet);
        const QString tripID = m_trips->key(row);
        // The trip already in the form keeps what was typed into it.
        if (tripID == m_lblID->text())
            return setWindowPointer(this, Pointer::Arrow);
        if (!m_unsaved || m_unsaved->confirmLeave())
            showTrip(tripID);
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        trips::ReportListError(QStringLiteral("LoadTrips Click Error "), e);
    }
    // Kept, refused or shown: the highlighted row is the trip in the form, also once a mouse
    // press that is still being handled has selected the row it pressed.
    if (row >= 0) {
        highlightShownTrip();
        QMetaObject::invokeMethod(this, &frmUpdateTrip::highlightShownTrip, Qt::QueuedConnection);
    }
    setWindowPointer(this, Pointer::Arrow);
}

// The owner kept the trip in the form: its row is highlighted again.
void frmUpdateTrip::highlightShownTrip()
{
    const int row = m_lblID->text().isEmpty() ? -1 : m_trips->rowOfKey(m_lblID->text());
    const QSignalBlocker quiet(m_lvTrips->selectionModel());
    if (row < 0)
        m_lvTrips->selectionModel()->clear();
    else
        m_lvTrips->selectionModel()->setCurrentIndex(m_trips->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lvTrips->viewport()->update();
}

void frmUpdateTrip::showTrip(const QString& tripID)
{
    const int row = m_trips->rowOfKey(tripID);
    if (row < 0)
        throw platform::Error(platform::err::NoCurrentRecord);
    try {
        fillFromRow(row);
    } catch (const std::exception& e) {
        // The user must know which trip is the damaged one; the form still shows the last.
        const platform::Error error = kit::asError(e);
        throw platform::Error(error.number(), error.description() + QStringLiteral("\r\n\r\nTrip ") + tripID +
                                                  QStringLiteral(" could not be shown; the form was left as it was."));
    }
    showCorrecting();
}

// The label that tells the owner which trip the form corrects, and the question's subject.
void frmUpdateTrip::showCorrecting()
{
    const QString tripID = m_lblID->text();
    m_lblCorrecting->setText(tripID.isEmpty() ? QString() : QStringLiteral("Correcting ") + tripID);
    m_form->showReceiptsOf(tripID);
    if (m_unsaved) {
        m_unsaved->setSubject(tripID.isEmpty() ? QStringLiteral("the trip") : QStringLiteral("trip ") + tripID);
        m_unsaved->markSaved();
    }
}

// Copies one listed trip into the fields. Every value is made ready first, so a row that
// cannot be shown leaves the form exactly as it was.
void frmUpdateTrip::fillFromRow(int row)
{
    const auto cell = [&](int column) { return m_trips->text(row, column); };
    const auto value = [&](int column) { return m_trips->field(row, m_trips->listColumns()[size_t(column)].field); };
    const QDate start = pickerDate(value(col::StartDate));
    const QDate end = pickerDate(value(col::EndDate));
    const QString rate = amountText(value(col::Rate), money::RatePattern);
    const QString mileage = amountText(value(col::Mileage), money::AmountPattern);
    QStringList expenses;
    for (int k = 0; k < trips::ExpenseCount; ++k)
        expenses << amountText(value(col::FirstExpense + 2 * k), expensePattern(k));
    const QString totalExpense = amountText(value(col::TotalExpense), money::AmountPattern);
    const QString grandTotal = amountText(value(col::GrandTotal), money::WideAmountPattern);

    m_lblID->setText(m_trips->key(row));
    m_form->cboBox()->chooseStoredUser(cell(col::UserName));
    m_form->datBox(0)->setDate(start);
    m_form->datBox(1)->setDate(end);
    m_form->destination()->setPlainText(cell(col::Destination));
    m_form->txtBox(box::OdometerStart)->setText(wholeText(value(col::OdometerStart)));
    m_form->txtBox(box::OdometerEnd)->setText(wholeText(value(col::OdometerEnd)));
    m_form->txtBox(box::TotalMiles)->setText(wholeText(value(col::TotalMiles)));
    m_form->txtBox(box::RatePerMile)->setText(rate);
    m_form->txtBox(box::TotalMileage)->setText(mileage);
    for (int k = 0; k < trips::ExpenseCount; ++k) {
        m_form->txtBox(box::FirstExpense + k)->setText(expenses[k]);
        m_form->chkBox(k)->setCheckState(trips::ReceiptState(cell(col::FirstExpense + 2 * k + 1)));
    }
    m_form->txtBox(box::TotalExpense)->setText(totalExpense);
    m_form->txtBox(box::GrandTotal)->setText(grandTotal);
    m_form->rtBox()->setPlainText(cell(col::Notes));
}

void frmUpdateTrip::cmdSave_Click()
{
    QString strSavedTripID;
    if (!saveTrip(strSavedTripID))
        return;
    const QString question = QStringLiteral("Do you want to review or print this Travel Report?");
    if (kit::askAnother(QStringLiteral("Trip Record updated. Do you want to update another Trip record? "))) {
        cmdClear_Click();
        trips::ShowTripList(this, m_trips);  // already showing the trip as stored
        m_lvTrips->setFocus();
        kit::offerTripReport(this, strSavedTripID, question);
    } else {
        kit::offerTripReport(this, strSavedTripID, question);
        kit::closeWindow(this);
    }
}

bool frmUpdateTrip::saveTrip(QString& savedTripID)
{
    // With no trip picked the update would change nothing and still report success.
    if (m_lblID->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select a Trip record to update. "), QMessageBox::Warning);
        return false;
    }
    try {
        TrimTextBoxes(this);
        if (!m_form->CheckBeforeSave())
            return false;
        const QString tripID = m_lblID->text();
        trips::TripRecord record = trips::BuildTripRecord(m_form->entry(), [&] { return tripID; });
        m_form->showStoredTotals(record);
        savedTripID = tripID;
        const bool updated =
            travelLog().UpdateTrip(record.strText, record.sngCosts, record.datDate, record.lngMiles, this);
        setWindowPointer(this, Pointer::Arrow);
        if (!updated) {
            MsgBox(QStringLiteral("Trip Record was NOT updated! "), QMessageBox::Critical);
            return false;
        }
        m_unsaved->markSaved();
        return true;
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("UPDATE ERROR: "), e, QStringLiteral("   ")));
        return false;
    }
}

void frmUpdateTrip::cmdDelete_Click()
{
    if (m_lblID->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select a Trip record to delete. "), QMessageBox::Warning);
        return;
    }
    try {
        QString strID = m_lblID->text();
        if (!travelLog().DeleteTrip(strID, this)) {
            MsgBox(QStringLiteral("Trip record was NOT deleted. "), QMessageBox::Warning);
            return;
        }
        m_unsaved->markSaved();  // what was typed into a deleted trip has nowhere to go
        if (kit::askAnother(QStringLiteral("Trip record deleted. Do you want to delete another Trip ") +
                            QStringLiteral("record? "))) {
            cmdClear_Click();
            trips::ShowTripList(this, m_trips);  // already without the trip; says so when none is left
            m_lvTrips->setFocus();
        } else {
            kit::closeWindow(this);
        }
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        if (kit::asError(e).number() != platform::err::InvalidUseOfNull)
            trips::ReportListError(QStringLiteral("DeleteTrips Load Error "), e);
    }
}

void frmUpdateTrip::cmdClear_Click()
{
    m_form->clearEntry();
    m_form->cboBox()->chooseFirstUser();
    m_lblID->clear();
    showCorrecting();
    m_lvTrips->setFocus();
}

void frmUpdateTrip::cmdExit_Click()
{
    QCoreApplication::processEvents();
    kit::closeWindow(this);
}
