// TripForm: the fields of one trip and the four total buttons, shared by the Add Trip and
// Update Trip windows; plus the frame both trip windows put around it.
#pragma once

#include "kit/datebox.h"
#include "travel/receipts.h"
#include "trips/tripcalc.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QToolButton;
class ReceiptBasket;
class UserPicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class TripForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int DestinationLength = 100;
    static constexpr int NotesLength = 255;
    // The form's own height; windows place what follows it below this.
    static constexpr int HeightTwips = 6240;

    // Places the fields inside `window` with the first row at `topTwips`; the text boxes use
    // Arial `textPoints` bold, the user list always 11.25.
    TripForm(QWidget* window, int topTwips, qreal textPoints);

    UserPicker* cboBox() const { return m_cboBox; }
    QDateEdit* datBox(int index) const { return m_datBox.at(static_cast<size_t>(index)); }
    QPlainTextEdit* destination() const { return m_destination; }  // txtBox(0)
    QLineEdit* txtBox(int index) const;                            // 1 to 17
    QCheckBox* chkBox(int k) const { return m_chkBox.at(static_cast<size_t>(k)); }
    QTextEdit* rtBox() const { return m_rtBox; }

    // What the controls hold, and writing an entry back into them.
    trips::TripEntry entry() const;
    void setEntry(const trips::TripEntry& entry);
    // Everything the fields hold, as texts: what the windows compare to know whether the
    // owner typed anything since the trip was loaded or saved.
    QStringList fieldTexts() const;

    // Empties every box and the notes, unchecks the receipts and sets both dates to today.
    void clearEntry();

    // The receipts beside the receipts boxes. Add Trip: a new trip's, waiting for its Save;
    // Update Trip: the stored trip shown, none when no trip is shown (the buttons are off).
    void showReceiptsOf(const QString& tripID, bool newTrip = false);
    ReceiptBasket* receiptBasket() const { return m_receipts; }
    // Opens the receipts panel on an expense (none: the whole trip), with `files` added to it.
    void openReceipts(receipts::Expense expense, const QStringList& files = {});

    // Shows an odometer warning: the message, then the focus on the odometer start box with
    // its whole text selected. Returns whether the outcome passed.
    bool showOutcome(const trips::Outcome& outcome);
    // The check made before every save, shown as above when it fails.
    bool CheckOdometerReadings();
    // The checks made before every save: a date still being typed is taken (one that is no
    // date keeps its box's focus), then the readings, then the amounts (a refused amount is
    // named and gets the focus, its text selected).
    bool CheckBeforeSave();
    // After a record was built: the total boxes show what it stores.
    void showStoredTotals(const trips::TripRecord& record);

protected:
    // Receipt files dropped on the trip window go to the whole trip, in the receipts panel.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildLeftHalf(qreal textPoints);
    void addReceiptsButton(int k, int top);
    void addReceiptsKey();
    receipts::Expense focusedExpense() const;
    void showReceiptCounts();
    void offerToUntick(receipts::Expense expense);
    void buildRightHalf(qreal textPoints);
    QLineEdit* addNumberBox(int index, int left, int top, int width, qreal textPoints);
    void addTotalBox(int index, int left, int top, int width, qreal textPoints);
    QPushButton* addTotalButton(const trips::TotalButton& kind, int top, int left, qreal points);

    void cmdTotalMiles_Click();
    void cmdTotalMileage_Click();
    void cmdTotalExpense_Click();
    void cmdTotal_Click();
    // Runs one total operation on the entry the controls hold and shows the result.
    template <typename Operation>
    void runTotal(Operation operation);

    QWidget* m_window;
    ReceiptBasket* m_receipts = nullptr;
    bool m_receiptsOpen = false;
    QAction* m_receiptsAction = nullptr;
    std::array<QToolButton*, trips::ExpenseCount> m_receiptButtons{};
    UserPicker* m_cboBox = nullptr;
    std::array<kit::DateBox*, 2> m_datBox{};
    QPlainTextEdit* m_destination = nullptr;
    std::array<QLineEdit*, trips::box::Count> m_txtBox{};  // [0] stays empty: see destination()
    std::array<QCheckBox*, trips::ExpenseCount> m_chkBox{};
    QTextEdit* m_rtBox = nullptr;
};
