// frmReceipts: the receipts panel of a trip window, opened on one expense from the count button
// beside its receipts box. Shows the trip's receipts as thumbnails with name, expense and size;
// adds files (a file dialog, several at once, or dropped on it), pastes a picture, shows one
// full size, moves one to another expense, saves one out as a file and removes one (asking).
#pragma once

#include "travel/receipts.h"
#include "trips/receiptbasket.h"

#include <QDialog>

class QComboBox;
class QMimeData;
class QListWidget;
class QPushButton;

// The local files a drop carries.
QStringList droppedFiles(const QMimeData* data);

class frmReceipts : public QDialog {
    Q_OBJECT
public:
    frmReceipts(ReceiptBasket* basket, receipts::Expense expense, QWidget* parent);

    // Adds files to the expense the panel is on; each refused one is named with its reason.
    void addFiles(const QStringList& files);
    // Adds the picture on the clipboard, as a PNG.
    void pasteImage();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow();
    void refill();
    receipts::Expense chosenExpense() const;
    // The receipt highlighted in the list, if any.
    std::optional<ReceiptBasket::Item> selectedItem() const;

    void cmdAdd_Click();
    void cmdView_Click();
    void cmdMove_Click();
    void cmdSaveAs_Click();
    void cmdRemove_Click();

    ReceiptBasket* m_basket;
    QComboBox* m_expense = nullptr;
    QListWidget* m_list = nullptr;
    QList<QPushButton*> m_itemButtons;
};
