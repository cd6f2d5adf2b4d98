// The shared trip form and the frame of the trip windows.
#include "tripform.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/recordlistmodel.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "travel/travellog.h"
#include "trips/frmReceipts.h"
#include "trips/receiptbasket.h"
#include "trips/triplist.h"
#include "trips/userpicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using gui::Pointer;
using gui::setWindowPointer;
using kit::setTwipsGeometry;
namespace box = trips::box;

namespace {

// Positions inside the form, in twips from its top left corner.
constexpr int kRowStep = 480;
constexpr int kBoxHeight = 390;
// Used for the NOTES heading alone; the other captions take the box height, 390 twips, to sit
// level with their boxes.
constexpr int kLabelHeight = 375;
constexpr int kLeftLabel = 120, kLeftLabelWidth = 1980;
constexpr int kLeftBox = 2160, kWideBoxWidth = 3255, kNumberBoxWidth = 1575;
constexpr int kDividerLeft = 5520;
constexpr int kRightLabel = 5700, kRightLabelWidth = 2055;
constexpr int kRightBox = 7800, kRightBoxWidth = 1695;
constexpr int kReceipts = 9600, kReceiptsWidth = 1455;
// Ten expense rows of 480 twips end at 4800, so Total Expense stands there and the grand total one
// row lower, at 5280.
constexpr int kTotalsTop = trips::ExpenseCount * kRowStep;  // below Rental Car

// The default that addNumberBox sets. The expense rows raise it to kExpenseLength afterwards, and
// addTotalBox lifts it for the totals.
constexpr int kNumberBoxLength = 10;
constexpr int kExpenseLength = 35;
const QDate kFirstDate(2000, 1, 1);
const QDate kLastDate(9999, 12, 31);

QLabel* addLabel(QWidget* parent, const QString& caption, int left, int top, int width)
{
    auto* label = new QLabel(caption, parent);
    look::styleFieldLabel(label);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // As high as the box beside it, so that the caption sits level with the box's text.
    setTwipsGeometry(label, left, top, width, kBoxHeight);
    return label;
}

// Cuts a multi-line box back to `limit` characters, as a one-line box's maximum length would.
template <typename Edit>
void limitLength(Edit* edit, int limit)
{
    // Runs from the box's own textChanged signal. The setPlainText below fires that signal again,
    // and the nested call ends at the size test because the text now fits; without that test the
    // two would call each other forever.
    const QString text = edit->toPlainText();
    if (text.size() <= limit)
        return;
    // The cut falls at the end of the text, wherever the typing was: a character typed at position
    // 20 of a full box stays and the last one drops off.
    int keep = limit;
    // A character outside the basic plane takes two QChars. With a limit of 100, a high surrogate
    // at index 99 would be kept without its partner, so 99 are kept instead. The limit must be at
    // least 1 for this index to exist.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    // setPlainText sends the cursor back to the start, so its place is noted first and restored
    // after, pulled in to the new end if the cut went past it.
    const int position = edit->textCursor().position();
    edit->setPlainText(text.left(keep));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(qMin(position, keep));
    edit->setTextCursor(cursor);
}

// Setting the text again would move the cursor to the start, drop the undo history and fire
// textChanged, so an unchanged box is left alone.
template <typename Edit>
void setTextIfChanged(Edit* edit, const QString& text)
{
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
}

// Keeps the MDI sub-window that frames a trip window to a fixed border without maximize.

}  // namespace

// Builds both halves before the loop at the end, which relies on them: it tells the totals by the
// read-only flag addTotalBox sets. Slot 0 of m_txtBox stays null, since the destination is a
// multi-line box held in m_destination, hence the null test there.
TripForm::TripForm(QWidget* window, int topTwips, qreal textPoints) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("TripForm"));
    setTwipsGeometry(this, 0, topTwips, 11175, HeightTwips);
    // Qt's default tab order follows creation, so the left half is built first and Tab runs down
    // it before it enters the expenses.
    buildLeftHalf(textPoints);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("Line1"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setLineWidth(2);
    setTwipsGeometry(divider, kDividerLeft, 0, 60, HeightTwips - 45);
    buildRightHalf(textPoints);
    travelLog().followUsers(m_cboBox, [picker = m_cboBox](const QObject*) { picker->followUserChanges(); });
    // The totals are the buttons' to fill: Tab passes them by, a click still reaches them to copy.
    for (QLineEdit* edit : m_txtBox)
        if (edit && edit->isReadOnly())
            edit->setFocusPolicy(Qt::ClickFocus);
}

// Top to bottom: user, dates, destination, odometer, miles, rate, mileage, notes.
void TripForm::buildLeftHalf(qreal textPoints)
{
    addLabel(this, QStringLiteral("Roadfarer's Name"), kLeftLabel, 0, kLeftLabelWidth);
    m_cboBox = new UserPicker(m_window, this);
    m_cboBox->setFont(look::arial(11.25));
    m_cboBox->setToolTip(QStringLiteral(" Select the Roadfarer's name from the drop-down list  "));
    setTwipsGeometry(m_cboBox, kLeftBox, 0, kWideBoxWidth, kBoxHeight);

    const QString dateCaptions[] = {QStringLiteral("Start Date"), QStringLiteral("End Date")};
    // Row 0 is the user name, so the dates stand in rows 1 and 2, at 480 and 960 twips.
    for (int i = 0; i < 2; ++i) {
        const int top = (i + 1) * kRowStep;
        addLabel(this, dateCaptions[i], kLeftLabel, top, kLeftLabelWidth);
        auto* picker = new kit::DateBox(dateCaptions[i], this);
        picker->setObjectName(QStringLiteral("datBox_%1").arg(i));
        picker->setFont(look::arial(textPoints));
        picker->setDateRange(kFirstDate, kLastDate);
        picker->setCalendarPopup(true);
        setTwipsGeometry(picker, kLeftBox, top, 1935, kBoxHeight);
        m_datBox[static_cast<size_t>(i)] = picker;
    }

    const int destinationTop = 3 * kRowStep;
    addLabel(this, QStringLiteral("Destination"), kLeftLabel, destinationTop, kLeftLabelWidth);
    // This box stands for txtBox 0 but is kept apart from m_txtBox, whose elements are one-line
    // edits. Code that walks m_txtBox therefore starts at 1 or tests for null.
    m_destination = new QPlainTextEdit(this);
    m_destination->setObjectName(QStringLiteral("txtBox_0"));
    m_destination->setFont(look::arial(textPoints));
    m_destination->setToolTip(QStringLiteral("100 chaaracters maximum in this field  "));
    m_destination->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_destination->setTabChangesFocus(true);
    setTwipsGeometry(m_destination, kLeftBox, destinationTop, kWideBoxWidth, 735);
    connect(m_destination, &QPlainTextEdit::textChanged, this,
            [this] { limitLength(m_destination, DestinationLength); });

    // The destination box is 735 twips high, more than one row, so the next row starts 840 below
    // it instead of 480: 1440 + 840 = 2280. The rows after it count on from there and the notes
    // heading lands at 4680.
    const int odometerTop = destinationTop + 840;
    addLabel(this, QStringLiteral("Odometer Start"), kLeftLabel, odometerTop, kLeftLabelWidth);
    addNumberBox(box::OdometerStart, kLeftBox, odometerTop, kNumberBoxWidth, textPoints)
        ->setToolTip(QStringLiteral(" Enter the Odometer reading at the start of your trip  "));
    addLabel(this, QStringLiteral("Odometer End"), kLeftLabel, odometerTop + kRowStep, kLeftLabelWidth);
    addNumberBox(box::OdometerEnd, kLeftBox, odometerTop + kRowStep, kNumberBoxWidth, textPoints)
        ->setToolTip(QStringLiteral(" Enter the Odometer reading at the end of your trip  "));
    const int milesTop = odometerTop + 2 * kRowStep;
    connect(addTotalButton(trips::TotalMilesButton, milesTop, kLeftLabel, 9.75), &QPushButton::clicked, this,
            &TripForm::cmdTotalMiles_Click);
    addTotalBox(box::TotalMiles, kLeftBox, milesTop, kNumberBoxWidth, textPoints);
    addLabel(this, QStringLiteral("Rate Per Mile"), kLeftLabel, milesTop + kRowStep, kLeftLabelWidth);
    addNumberBox(box::RatePerMile, kLeftBox, milesTop + kRowStep, kNumberBoxWidth, textPoints)
        ->setToolTip(QStringLiteral(" Enter the amount you are allowed per mile for travel in your own vehicle  "));
    const int mileageTop = milesTop + 2 * kRowStep;
    connect(addTotalButton(trips::TotalMileageButton, mileageTop, kLeftLabel, 9.75), &QPushButton::clicked, this,
            &TripForm::cmdTotalMileage_Click);
    addTotalBox(box::TotalMileage, kLeftBox, mileageTop, kNumberBoxWidth, textPoints);

    const int notesTop = mileageTop + kRowStep;
    QLabel* notes = addLabel(this, QStringLiteral("NOTES"), kLeftLabel, notesTop, 5295);
    notes->setAlignment(Qt::AlignCenter);
    notes->setFrameStyle(QFrame::Box | QFrame::Plain);
    // addLabel gave it the height of a box; only the height is changed here, the width stays as
    // laid out.
    notes->resize(notes->width(), platform::twipsToPixels(kLabelHeight));
    m_rtBox = new QTextEdit(this);
    m_rtBox->setObjectName(QStringLiteral("rtBox"));
    m_rtBox->setFont(look::arial(textPoints));
    // Pasted text loses its formatting, which would not survive anyway: entry() reads the notes
    // with toPlainText.
    m_rtBox->setAcceptRichText(false);
    m_rtBox->setTabChangesFocus(true);
    m_rtBox->setToolTip(QStringLiteral(" Brief notes limited to 255 characters  "));
    // The notes take whatever height the rows above leave, so a row added or moved there shrinks
    // or grows this box.
    setTwipsGeometry(m_rtBox, kLeftLabel, notesTop + 420, 5295, HeightTwips - notesTop - 420 - 45);
    connect(m_rtBox, &QTextEdit::textChanged, this, [this] { limitLength(m_rtBox, NotesLength); });
}

// One row per expense category, Lodging at the top, then the two totals.
void TripForm::buildRightHalf(qreal textPoints)
{
    for (int k = 0; k < trips::ExpenseCount; ++k) {
        const int top = k * kRowStep;
        addLabel(this, trips::ExpenseLabels[static_cast<size_t>(k)], kRightLabel, top, kRightLabelWidth);
        // Replaces the limit of 10 that addNumberBox has just set.
        addNumberBox(box::FirstExpense + k, kRightBox, top, kRightBoxWidth, textPoints)->setMaxLength(kExpenseLength);
        auto* receipts = new QCheckBox(trips::ReceiptsCaption, this);
        receipts->setObjectName(QStringLiteral("chkBox_%1").arg(k));
        receipts->setFont(look::arial(9.75));
        QPalette palette = receipts->palette();
        palette.setColor(QPalette::WindowText, look::darkBlue());
        receipts->setPalette(palette);
        if (k < trips::ExpenseCount - 1)
            receipts->setToolTip(QStringLiteral(" Click if you have receipts for this expense  "));
        // The count button stands between the amount and its receipts box.
        setTwipsGeometry(receipts, kReceipts + 320, top, kReceiptsWidth - 320, kBoxHeight);
        m_chkBox[static_cast<size_t>(k)] = receipts;
        // Must come before the two setTabOrder calls, which read the button from m_receiptButtons.
        addReceiptsButton(k, top);
        // The button is created after the check box, so by default Tab would reach it last. These
        // two calls make the order amount, count button, check box, as they stand on screen.
        QWidget::setTabOrder(m_txtBox[static_cast<size_t>(box::FirstExpense + k)], m_receiptButtons[size_t(k)]);
        QWidget::setTabOrder(m_receiptButtons[size_t(k)], receipts);
    }
    addReceiptsKey();
    connect(addTotalButton(trips::TotalExpenseButton, kTotalsTop, kRightLabel, 9.75), &QPushButton::clicked, this,
            &TripForm::cmdTotalExpense_Click);
    addTotalBox(box::TotalExpense, kRightBox, kTotalsTop, kRightBoxWidth, textPoints);
    connect(addTotalButton(trips::GrandTotalButton, kTotalsTop + kRowStep, kRightLabel, 11.25), &QPushButton::clicked,
            this, &TripForm::cmdTotal_Click);
    addTotalBox(box::GrandTotal, kRightBox, kTotalsTop + kRowStep, kRightBoxWidth, textPoints);
}

// Creates the box and files it in m_txtBox under its trips::box index, the slot through which
// entry(), setEntry() and txtBox() later find it. An index passed twice would replace the first
// box there while leaving it on the form.
QLineEdit* TripForm::addNumberBox(int index, int left, int top, int width, qreal textPoints)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("txtBox_%1").arg(index));
    edit->setFont(look::arial(textPoints));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMaxLength(kNumberBoxLength);
    setTwipsGeometry(edit, left, top, width, kBoxHeight);
    m_txtBox[static_cast<size_t>(index)] = edit;
    return edit;
}

// Only the operations write a total box; a length limit would cut what they write, so it has none.
void TripForm::addTotalBox(int index, int left, int top, int width, qreal textPoints)
{
    QLineEdit* edit = addNumberBox(index, left, top, width, textPoints);
    // Besides blocking typing, this flag is what the constructor looks for when it takes the
    // totals out of the Tab order.
    edit->setReadOnly(true);
    edit->setMaxLength(32767);
}

QPushButton* TripForm::addTotalButton(const trips::TotalButton& kind, int top, int left, qreal points)
{
    auto* button = new QPushButton(QString(kind.caption), this);
    button->setObjectName(QString(kind.name));
    button->setToolTip(QString(kind.toolTip));
    button->setFont(look::arialBlack(points));
    // In a dialog an auto-default button would be pressed by Enter; a total is to be worked out on
    // a click only.
    button->setAutoDefault(false);
    // The half of the form is told by the left edge: exactly kLeftLabel gives the left caption
    // width, any other value the right one.
    setTwipsGeometry(button, left, top, left == kLeftLabel ? kLeftLabelWidth : kRightLabelWidth, kBoxHeight);
    return button;
}

// Index 0, the destination, is refused like one out of range because it has no one-line edit: its
// slot in m_txtBox is null, and returning it would hand callers a null pointer.
QLineEdit* TripForm::txtBox(int index) const
{
    if (index < 1 || index >= box::Count)
        throw platform::Error(platform::err::SubscriptOutOfRange);
    return m_txtBox[static_cast<size_t>(index)];
}

// A snapshot by value: operations change the copy, and nothing shows on the form until setEntry
// writes it back. Numbers are taken as typed, unchecked.
trips::TripEntry TripForm::entry() const
{
    trips::TripEntry e;
    e.cboBox = m_cboBox->currentText();
    e.datBox = {m_datBox[0]->date(), m_datBox[1]->date()};
    e.txtBox[box::Destination] = m_destination->toPlainText();
    for (int i = 1; i < box::Count; ++i)
        e.txtBox[static_cast<size_t>(i)] = m_txtBox[static_cast<size_t>(i)]->text();
    for (int k = 0; k < trips::ExpenseCount; ++k)
        e.chkBox[static_cast<size_t>(k)] = m_chkBox[static_cast<size_t>(k)]->checkState();
    e.rtBox = m_rtBox->toPlainText();
    return e;
}

// The list has the same order and length at each call, 4 + 18 + 10 + 1 = 33 texts, so two of them
// can be compared to see whether anything was changed in between.
QStringList TripForm::fieldTexts() const
{
    const trips::TripEntry e = entry();
    // A date box's text: a date still being typed into it is typed work too.
    QStringList texts = {e.cboBox, m_datBox[0]->text(), m_datBox[1]->text(), e.rtBox};
    for (const QString& text : e.txtBox)
        texts << text;
    for (const Qt::CheckState state : e.chkBox)
        texts << QString::number(int(state));
    // Receipts waiting for a new trip's Save are typed work too.
    texts << QString::number(m_receipts ? m_receipts->waitingCount() : 0);
    return texts;
}

// The counterpart of entry(). User, texts and notes are written only where they differ, so after a
// total the boxes it did not change keep their cursor and undo history.
void TripForm::setEntry(const trips::TripEntry& e)
{
    if (e.cboBox != m_cboBox->currentText())
        m_cboBox->chooseUser(e.cboBox);
    for (size_t i = 0; i < 2; ++i)
        m_datBox[i]->setDate(e.datBox[i]);
    setTextIfChanged(m_destination, e.txtBox[box::Destination]);
    for (size_t i = 1; i < box::Count; ++i)
        if (m_txtBox[i]->text() != e.txtBox[i])
            m_txtBox[i]->setText(e.txtBox[i]);
    for (size_t k = 0; k < trips::ExpenseCount; ++k)
        m_chkBox[k]->setCheckState(e.chkBox[k]);
    setTextIfChanged(m_rtBox, e.rtBox);
}

void TripForm::addReceiptsButton(int k, int top)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("cmdReceipts_%1").arg(k));
    button->setFont(look::arial(8.25));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral(" The receipts kept for %1: click to see or add them  ")
                           .arg(trips::ExpenseLabels[static_cast<size_t>(k)]));
    // Tab stops on it between the amount and its receipts box, so the keyboard reaches it too.
    button->setFocusPolicy(Qt::TabFocus);
    // The button spans 9540 to 9900 twips and the check box beside it starts at 9920, so widening
    // either one means moving the other.
    setTwipsGeometry(button, kRightBox + kRightBoxWidth + 45, top, 360, kBoxHeight);
    // k is captured by value: each button keeps its own row after the loop that built it has
    // ended.
    connect(button, &QToolButton::clicked, this, [this, k] { openReceipts(k); });
    m_receiptButtons[static_cast<size_t>(k)] = button;
}

// Ctrl+R, or the main window's Utilities, Receipts...: the receipts of the expense being typed,
// or of the whole trip when the focus is elsewhere in the window.
void TripForm::addReceiptsKey()
{
    auto* action = new QAction(QStringLiteral("Receipts..."), m_window);
    action->setObjectName(QStringLiteral("actReceipts"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The key works only while the focus is inside this trip window, so with several of them open
    // Ctrl+R reaches the one being typed in.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setEnabled(false);  // until a trip is shown
    // The focus is read when the action fires, not here, so it is the expense in use at that
    // moment that counts.
    connect(action, &QAction::triggered, this, [this] { openReceipts(focusedExpense()); });
    m_window->addAction(action);
    m_receiptsAction = action;
}

// A row counts as focused through any of its three controls: amount, check box or count button.
// With the focus in txtBox 8 the answer is expense 2, as expenses start at box 6. No match gives
// nullopt, which stands for the whole trip.
receipts::Expense TripForm::focusedExpense() const
{
    const QWidget* focus = QApplication::focusWidget();
    for (int k = 0; k < trips::ExpenseCount; ++k) {
        const auto i = static_cast<size_t>(k);
        if (focus == m_txtBox[box::FirstExpense + i] || focus == m_chkBox[i] || focus == m_receiptButtons[i])
            return k;
    }
    return std::nullopt;
}

void TripForm::showReceiptsOf(const QString& tripID, bool newTrip)
{
    // The basket is made on the first call and kept for later trips, so its signals are connected
    // once; connecting at each call would run the handlers several times per signal.
    if (!m_receipts) {
        m_receipts = new ReceiptBasket(this);
        connect(m_receipts, &ReceiptBasket::changed, this, &TripForm::showReceiptCounts);
        // Receipts that belong to no single expense come with an empty value and tick nothing.
        connect(m_receipts, &ReceiptBasket::gained, this, [this](receipts::Expense expense) {
            if (expense)
                m_chkBox[static_cast<size_t>(*expense)]->setChecked(true);
        });
        connect(m_receipts, &ReceiptBasket::emptied, this, &TripForm::offerToUntick);
    }
    // A new trip has no TripID yet but may gather receipts already; an empty ID without newTrip
    // means no trip is shown. Set before showTrip, because showReceiptCounts reads it and runs on
    // the basket's changed signal.
    m_receiptsOpen = newTrip || !tripID.isEmpty();
    m_receiptsAction->setEnabled(m_receiptsOpen);
    m_receipts->showTrip(tripID);
    // Qt sends drag and drop events only to widgets that accept drops, so while no trip is shown
    // files cannot be dropped on the form.
    setAcceptDrops(m_receiptsOpen);
}

void TripForm::showReceiptCounts()
{
    // Starts at zero for the ten expenses and one further element, which no button shows. When no
    // trip is open, or counts() throws before the assignment, the zeros stand and the buttons show
    // 0.
    std::vector<int> counts(trips::ExpenseCount + 1, 0);
    try {
        if (m_receiptsOpen)
            counts = m_receipts->counts();
    } catch (const platform::Error&) {
        // A log without its receipts yet shows none.
    }
    for (int k = 0; k < trips::ExpenseCount; ++k) {
        QToolButton* button = m_receiptButtons[static_cast<size_t>(k)];
        button->setText(QString::number(counts[size_t(k)]));
        button->setEnabled(m_receiptsOpen);
    }
}

// Asks only when there is something to clear: an expense must be named and its box still ticked.
// The tick is never removed without a Yes.
void TripForm::offerToUntick(receipts::Expense expense)
{
    if (!expense || !m_chkBox[static_cast<size_t>(*expense)]->isChecked())
        return;
    const QString label = trips::ExpenseLabels[static_cast<size_t>(*expense)];
    if (gui::MsgBox(QStringLiteral("%1 holds no receipts any more. Clear its Receipts box?").arg(label),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        m_chkBox[static_cast<size_t>(*expense)]->setChecked(false);
}

// The one way into the receipts panel, for the count buttons, the Ctrl+R action and dropped files.
// exec() holds the caller until the panel closes, so files must be added before it.
void TripForm::openReceipts(receipts::Expense expense, const QStringList& files)
{
    // Tested here although the buttons and the action are disabled without a trip: a drop opens
    // the panel from a timer, and the trip may have gone by then.
    if (!m_receipts || !m_receiptsOpen)
        return;
    frmReceipts panel(m_receipts, expense, m_window);
    if (!files.isEmpty())
        panel.addFiles(files);
    panel.exec();
}

void TripForm::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag not accepted here never reaches dropEvent, so this is where drags without URLs, such
    // as plain text, are turned away.
    if (m_receiptsOpen && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TripForm::dropEvent(QDropEvent* event)
{
    // The mime data belongs to the event and is gone once it ends, so the file names are taken out
    // now and the timer's lambda carries its own copy.
    const QStringList files = droppedFiles(event->mimeData());
    event->acceptProposedAction();
    // Opened once the drop is over, so the dragging application is not kept waiting.
    QTimer::singleShot(0, this, [this, files] { openReceipts(std::nullopt, files); });
}

// Empties the totals too, since read-only blocks only the user, and sets both dates to today. The
// chosen user stays.
void TripForm::clearEntry()
{
    m_destination->clear();
    for (size_t i = 1; i < box::Count; ++i)
        m_txtBox[i]->clear();
    for (QCheckBox* receipts : m_chkBox)
        receipts->setChecked(false);
    for (kit::DateBox* picker : m_datBox)
        picker->setDate(QDate::currentDate());
    m_rtBox->clear();
}

// Returns whether the outcome passed, so checks can be chained with &&. A passed outcome changes
// nothing on the form.
bool TripForm::showOutcome(const trips::Outcome& outcome)
{
    if (outcome.passed())
        return true;
    // Done before the message box, which is modal and would otherwise stay open under the old
    // pointer.
    if (outcome.arrowPointer)
        setWindowPointer(m_window, Pointer::Arrow);
    gui::MsgBox(outcome.warning, QMessageBox::Warning);
    if (outcome.focusDate >= 0)
        m_datBox[size_t(outcome.focusDate)]->setFocus();
    // Greater than 0, not 0 or more: -1 means no box, and txtBox() throws for 0. Should an outcome
    // name both a date and a box, the box gets the focus, being served last.
    if (outcome.focusBox > 0) {
        QLineEdit* edit = txtBox(outcome.focusBox);
        edit->setFocus();
        edit->home(false);  // {Home}+{End}: the whole text selected
        edit->end(true);
    }
    return false;
}

bool TripForm::CheckOdometerReadings()
{
    return showOutcome(trips::CheckOdometerReadings(entry()));
}

// Stops at the first failure, so the user sees one warning at a time. Readings are tested for
// being given before they are compared, and the amounts come last. Each check takes a fresh
// entry().
bool TripForm::CheckBeforeSave()
{
    // Typing still open in a date box is settled first, because the checks below read the boxes'
    // dates and not their texts. A refusal ends the save here without a message from this method.
    for (kit::DateBox* picker : m_datBox)
        if (!picker->takeTyping())
            return false;
    return showOutcome(trips::CheckDates(entry())) && showOutcome(trips::CheckReadingsGiven(entry())) &&
           CheckOdometerReadings() && showOutcome(trips::CheckAmounts(entry()));
}

// Goes through a full entry, so user, dates, texts and ticks come back as they were and only the
// boxes ShowStoredTotals changes are rewritten.
void TripForm::showStoredTotals(const trips::TripRecord& record)
{
    trips::TripEntry e = entry();
    trips::ShowStoredTotals(e, record);
    setEntry(e);
}

// Common path of the four total buttons: read the form, let the operation work on the copy, write
// it back, then show any warning. If the operation throws, setEntry is not reached and the form
// stays as typed.
template <typename Operation>
void TripForm::runTotal(Operation operation)
{
    try {
        trips::TripEntry e = entry();
        const trips::Outcome outcome = operation(e);
        // Before showOutcome, since writing a box afterwards would undo the selection the warning
        // leaves in it. It runs for a failed outcome too, so whatever the operation did change is
        // shown.
        setEntry(e);
        showOutcome(outcome);
    } catch (const std::exception& e) {
        setWindowPointer(m_window, Pointer::Arrow);
        gui::MsgBox(kit::errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
    }
}

void TripForm::cmdTotalMiles_Click()
{
    runTotal(trips::CalcTotalMiles);
}

void TripForm::cmdTotalMileage_Click()
{
    runTotal(trips::CalcTotalMileage);
}

void TripForm::cmdTotalExpense_Click()
{
    runTotal(trips::CalcTotalExpense);
}

void TripForm::cmdTotal_Click()
{
    runTotal(trips::CalcGrandTotal);
}
