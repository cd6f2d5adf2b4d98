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

// Where the receipts' file dialogs open: the folder last used for receipts while it exists, else
// the Pictures folder, else the home folder; never the data folder or a folder inside it.
QString receiptFolder();
// Remembers the folder of a receipt file just added or saved.
void rememberReceiptFolder(const QString& file);

class frmReceipts : public QDialog {
    Q_OBJECT
public:
    frmReceipts(ReceiptBasket* basket, receipts::Expense expense, QWidget* parent);

    // Adds files to the expense the panel is on; each refused one is named with its reason. A
    // file the trip already holds is added again only when the owner says so.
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
    // Adds bytes named `name` after asking when the trip already holds the same file; false when
    // the owner did not want it again.
    bool attach(const QString& name, const QByteArray& bytes);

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
