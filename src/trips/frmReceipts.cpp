// The panel works through the window's ReceiptBasket, so a new trip's receipts wait for its
// Save and a stored trip's change at once.
#include "trips/frmReceipts.h"

#include "gui/msgbox.h"
#include "gui/preferences.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/safewriter.h"
#include "platform/sha256.h"
#include "trips/frmReceiptViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// The filter only narrows what the two dialogs list. A file picked under "All files" still has to
// pass readReceiptFile, and its refusal is shown by addFiles.
const QString kFilter = QStringLiteral("Receipts (*.jpg *.jpeg *.png *.webp *.tif *.tiff *.pdf);;All files (*)");
const QString kFolderKey = QStringLiteral("Receipts/LastFolder");

// True for the data folder itself and any folder below it: the log's own files are no place to
// pick receipts from or save them to.
bool insideDataFolder(const QString& folder)
{
    // Canonical paths resolve symbolic links and "..", so a link that leads into the data folder
    // is recognised too. The canonical path of something that doesn't exist is empty.
    const QString data = QFileInfo(platform::dataFolder()).canonicalFilePath();
    const QString candidate = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a neighbour such as /home/a/data2 from passing as part of
    // /home/a/data. An empty data path must be ruled out first, or the prefix would be a bare "/"
    // and match every absolute path.
    return !data.isEmpty() && (candidate == data || candidate.startsWith(data + QLatin1Char('/')));
}

// Qt's own file dialog (it looks the same on every desktop), named so that tests can drive it.
void prepare(QFileDialog& dialog, const char* name, QFileDialog::AcceptMode mode)
{
    dialog.setObjectName(QLatin1String(name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Adding takes several files at once, all of which must exist; saving must allow a name that
    // doesn't exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFiles);
}

// The expense choices in order: the ten expenses, then the whole trip.
QStringList expenseChoices()
{
    return receipts::expenseNames() + QStringList{receipts::expenseName(std::nullopt)};
}

// Turns a row of expenseChoices() into an expense. With ten names, rows 0 to 9 give that expense
// and row 10, the whole trip, gives nullopt; so does -1, a combo box without a choice. Relies on
// the whole trip standing last in expenseChoices().
receipts::Expense expenseAt(int index)
{
    return index >= 0 && index < int(receipts::expenseNames().size()) ? receipts::Expense(index) : std::nullopt;
}

// The inverse of expenseAt: nullopt becomes the row just after the last name, where
// expenseChoices() puts the whole trip.
int indexOf(receipts::Expense expense)
{
    return expense ? *expense : int(receipts::expenseNames().size());
}

QString sizeText(qint64 bytes)
{
    // Kilobytes round up, so a file of 1 byte reads 1 KB and one of 1025 bytes 2 KB; only an empty
    // one reads 0 KB. From 1,048,576 bytes on, megabytes are shown with one decimal: 1,572,864
    // bytes read 1.5 MB.
    return bytes < 1024 * 1024 ? QStringLiteral("%1 KB").arg((bytes + 1023) / 1024)
                               : QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

void tell(const QString& text)
{
    gui::MsgBox(text, QMessageBox::Critical);
}

}  // namespace

QString receiptFolder()
{
    // In order of preference: the folder used last, the pictures folder, the home folder. The
    // first that still exists and lies outside the data folder wins.
    const QString candidates[] = {gui::preferences()->value(kFolderKey).toString(),
                                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath()};
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !insideDataFolder(folder))
            return QDir(folder).absolutePath();
    return QDir::homePath();
}

// Stores the folder without testing it. receiptFolder tests it at each use, so one deleted since,
// or one inside the data folder, is passed over there.
void rememberReceiptFolder(const QString& file)
{
    gui::preferences()->setValue(kFolderKey, QFileInfo(file).absolutePath());
}

// The basket is used through a plain pointer and not owned, so it must outlive the dialog.
// buildWindow has to run before the lines after it, which use the combo box and the list it
// creates.
frmReceipts::frmReceipts(ReceiptBasket* basket, receipts::Expense expense, QWidget* parent)
    : QDialog(parent), m_basket(basket)
{
    setObjectName(QStringLiteral("frmReceipts"));
    setWindowTitle(basket->tripID().isEmpty() ? QStringLiteral("Receipts of the new trip")
                                              : QStringLiteral("Receipts of %1").arg(basket->tripID()));
    setAcceptDrops(true);
    buildWindow();
    m_expense->setCurrentIndex(indexOf(expense));
    // The handlers that add, move or remove never touch the list themselves; they change the
    // basket and leave the redraw to this signal.
    connect(basket, &ReceiptBasket::changed, this, &frmReceipts::refill);
    refill();
}

void frmReceipts::buildWindow()
{
    m_expense = new QComboBox(this);
    m_expense->setObjectName(QStringLiteral("cboExpense"));
    m_expense->addItems(expenseChoices());
    auto* expenseLabel = new QLabel(QStringLiteral("&New receipts go to:"), this);
    expenseLabel->setBuddy(m_expense);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstReceipts"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(receipts::kThumbnailSide, receipts::kThumbnailSide));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setSpacing(8);
    m_list->setWordWrap(true);
    connect(m_list, &QListWidget::itemActivated, this, [this] { cmdView_Click(); });

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption, void (frmReceipts::*handler)(), bool onItem) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed
        // elsewhere in the window could then click one.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        if (onItem)
            m_itemButtons << b;
    };
    button("cmdAdd", QStringLiteral("&Add Files..."), &frmReceipts::cmdAdd_Click, false);
    button("cmdPaste", QStringLiteral("&Paste"), &frmReceipts::pasteImage, false);
    button("cmdView", QStringLiteral("&View"), &frmReceipts::cmdView_Click, true);
    button("cmdMove", QStringLiteral("&Move To..."), &frmReceipts::cmdMove_Click, true);
    button("cmdSaveAs", QStringLiteral("&Save As..."), &frmReceipts::cmdSaveAs_Click, true);
    button("cmdRemove", QStringLiteral("&Remove"), &frmReceipts::cmdRemove_Click, true);
    buttons->addStretch();
    button("cmdClose", QStringLiteral("&Close"), &QDialog::accept, false);
    // Row -1 means that no receipt is current, and the buttons that act on one are then disabled.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        for (QPushButton* b : std::as_const(m_itemButtons))
            b->setEnabled(row >= 0);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(expenseLabel);
    top->addWidget(m_expense);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(760, 520);
}

// Rebuilds the list in the order of the basket's items. Row n must stand for items()[n], because
// selectedItem and cmdView_Click look receipts up by row; sorting or filtering here would make
// them act on the wrong one.
void frmReceipts::refill()
{
    // Read before clear(), which leaves no current row.
    const int row = m_list->currentRow();
    m_list->clear();
    for (const ReceiptBasket::Item& item : m_basket->items()) {
        const receipts::Receipt& r = item.receipt;
        // A thumbnail that can't be decoded gives a null image; the entry then has its text but no
        // picture.
        QImage thumbnail = QImage::fromData(r.thumbnail);
        if (thumbnail.hasAlphaChannel()) {
            // A page's transparent parts are paper, whatever the list's colours.
            QImage paper(thumbnail.size(), QImage::Format_RGB32);
            paper.fill(Qt::white);
            // The painter is a temporary that ends with this statement, so the painting is
            // finished before the paper is assigned below.
            QPainter(&paper).drawImage(QPoint(0, 0), thumbnail);
            thumbnail = paper;
        }
        auto* entry = new QListWidgetItem(
            QIcon(QPixmap::fromImage(thumbnail)),
            QStringLiteral("%1\n%2 · %3").arg(r.fileName, receipts::expenseName(r.expense), sizeText(r.size)));
        entry->setSizeHint(QSize(receipts::kThumbnailSide + 40, receipts::kThumbnailSide + 56));
        m_list->addItem(entry);
    }
    // Keeps the selection at the same position. With the last of five receipts (row 4) removed,
    // min(4, 3) selects row 3; an empty list gives -1, no selection.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    // Set here as well as by the signal, which is silent when the row doesn't change. At the first
    // fill of an empty basket the row stays -1, and the buttons would keep the enabled state they
    // were created with.
    for (QPushButton* b : std::as_const(m_itemButtons))
        b->setEnabled(m_list->currentRow() >= 0);
}

receipts::Expense frmReceipts::chosenExpense() const
{
    return expenseAt(m_expense->currentIndex());
}

// Returns a copy, so the caller can hold it while a question or dialog is open and while refill
// rebuilds the list. It is empty when no row is current.
std::optional<ReceiptBasket::Item> frmReceipts::selectedItem() const
{
    const std::vector<ReceiptBasket::Item> items = m_basket->items();
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(items.size()))
        return std::nullopt;
    return items[size_t(row)];
}

// Links that aren't local files, such as a web address dragged from a browser, are left out; the
// result may be empty.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// Each file has its own try, so one refusal doesn't stop the rest: of three files with the second
// refused, the first and third are still attached. The reasons are gathered into a single message
// at the end.
void frmReceipts::addFiles(const QStringList& files)
{
    QStringList refused;
    for (const QString& name : files) {
        try {
            // A named pipe, a device or a file of more than 25 MB is refused before it is read.
            attach(name, receipts::readReceiptFile(name));
        } catch (const platform::Error& e) {
            refused << e.description();
        }
    }
    if (!refused.isEmpty())
        tell(refused.join(QStringLiteral("\r\n")));
}

// Recognises a duplicate by the hash of its content, so a renamed copy is noticed and a different
// file of the same name is not questioned. Returns false when the owner declines; errors pass on
// to the caller.
bool frmReceipts::attach(const QString& name, const QByteArray& bytes)
{
    const QString sha = QString::fromLatin1(platform::Sha256::hexHash(bytes));
    for (const ReceiptBasket::Item& item : m_basket->items()) {
        const receipts::Receipt& r = item.receipt;
        if (r.sha256 != sha)
            continue;
        if (gui::MsgBox(QStringLiteral("%1 is already attached to this trip as %2 (%3). Attach it again?")
                            .arg(QFileInfo(name).fileName(), r.fileName, receipts::expenseName(r.expense)),
                        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
        // One question is enough, even when the same content is attached several times already.
        break;
    }
    m_basket->add(chosenExpense(), name, bytes);
    return true;
}

void frmReceipts::pasteImage()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        tell(QStringLiteral("The clipboard holds no picture to paste."));
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    try {
        // Every pasted picture goes in under this name, and the same duplicate check applies as
        // for files.
        attach(QStringLiteral("pasted.png"), png);
    } catch (const platform::Error& e) {
        tell(e.description());
    }
}

void frmReceipts::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop to a widget that hasn't accepted the drag. Any link is accepted here;
    // droppedFiles sorts out the local files at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmReceipts::dropEvent(QDropEvent* event)
{
    addFiles(droppedFiles(event->mimeData()));
    event->acceptProposedAction();
}

void frmReceipts::cmdAdd_Click()
{
    QFileDialog dialog(this, QStringLiteral("Add Receipts"), receiptFolder(), kFilter);
    prepare(dialog, "dlgAddReceipts", QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList files = dialog.selectedFiles();
    // Remembered before the files are read, so the folder is kept even if all of them are refused.
    rememberReceiptFolder(files.first());
    addFiles(files);
}

void frmReceipts::cmdView_Click()
{
    const std::vector<ReceiptBasket::Item> items = m_basket->items();
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(items.size()))
        return;
    // The loader holds its own copy of the items, so the viewer's indexes stay matched to them. A
    // receipt's bytes are fetched from the basket only when the viewer turns to it.
    frmReceiptViewer viewer(
        int(items.size()), row,
        [this, items](int i) {
            const receipts::Receipt& r = items[size_t(i)].receipt;
            return std::make_pair(QStringLiteral("%1 · %2").arg(receipts::expenseName(r.expense), r.fileName),
                                  m_basket->bytes(items[size_t(i)]));
        },
        this);
    viewer.exec();
}

void frmReceipts::cmdMove_Click()
{
    const std::optional<ReceiptBasket::Item> selected = selectedItem();
    if (!selected)
        return;
    const ReceiptBasket::Item& item = *selected;
    bool ok = false;
    // The choices can't be edited, so the answer is one of expenseChoices() and its position there
    // converts back through expenseAt. The receipt's present expense is preselected.
    const QString to = QInputDialog::getItem(this, QStringLiteral("Move Receipt"),
                                             QStringLiteral("Move %1 to:").arg(item.receipt.fileName), expenseChoices(),
                                             indexOf(item.receipt.expense), false, &ok);
    if (!ok)
        return;
    try {
        m_basket->move(item, expenseAt(int(expenseChoices().indexOf(to))));
    } catch (const platform::Error& e) {
        tell(e.description());
    }
}

void frmReceipts::cmdSaveAs_Click()
{
    const std::optional<ReceiptBasket::Item> selected = selectedItem();
    if (!selected)
        return;
    const ReceiptBasket::Item& item = *selected;
    QFileDialog dialog(this, QStringLiteral("Save Receipt As"),
                       receiptFolder() + QLatin1Char('/') + item.receipt.fileName, kFilter);
    prepare(dialog, "dlgSaveReceipt", QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString out = dialog.selectedFiles().first();
    try {
        // Must come before the write, and inside the try so that a refusal is reported like a
        // failed write.
        platform::refuseProtectedTarget(out);
        platform::writeFileAtomically(out, m_basket->bytes(item), platform::FileAccess::OwnerOnly);
        // Reached only after the write succeeded; a folder where saving failed isn't remembered.
        rememberReceiptFolder(out);
    } catch (const platform::Error& e) {
        tell(e.description());
    }
}

void frmReceipts::cmdRemove_Click()
{
    const std::optional<ReceiptBasket::Item> selected = selectedItem();
    if (!selected)
        return;
    const ReceiptBasket::Item& item = *selected;
    // No is the default, so a stray Enter keeps the receipt; any answer but Yes leaves the basket
    // alone.
    if (gui::MsgBox(QStringLiteral("Remove the receipt %1 (%2)?\r\n\r\nOnce removed it can't be recovered!")
                        .arg(item.receipt.fileName, receipts::expenseName(item.receipt.expense)),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        m_basket->remove(item);
    } catch (const platform::Error& e) {
        tell(e.description());
    }
}
