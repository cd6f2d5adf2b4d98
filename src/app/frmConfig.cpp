// The owner information window: reads the one owner row, checks and saves it.
#include "frmConfig.h"

#include "app/modMain.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/unsaved.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/twips.h"
#include "travel/travellog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;
using platform::Error;

namespace {

// One row of the owner form. The row's index ties everything together: grid row, txtBox element,
// column read by FillOwnerFields and slot handed to UpdateConfig.
struct Field {
    const char* label;  // objectName of the label
    const char* caption;
    const char* column;  // tblConfig column, also the OwnerRecord index order
    int maxLength;
    // True for a box of fixed width set at the left of its cell; the others stretch with the
    // column.
    bool shortBox;
};

// The order matters beyond the layout. kRequired refers to rows by number, saveOwner builds the
// full name from rows 0 and 1, and buildWindow centres the text of row 5, so moving or inserting a
// row means changing those places as well.
const Field kFields[frmConfig::kFieldCount] = {
    {"Label15", "First Name", "FName", 35, false}, {"Label14", "Last Name", "LName", 35, false},
    {"Label13", "Address", "Add1", 35, false},     {"Label12", "Address", "Add2", 35, false},
    {"Label11", "City", "City", 35, false},        {"Label10", "State / Prov", "State", 10, true},
    {"Label9", "Postal Code", "Zip", 10, true},    {"Label8", "Telephone", "Phone1", 35, false},
    {"Label7", "Email", "Email", 35, false},       {"Label6", "Company Name", "Company", 35, false},
};

// Required fields in the order they are checked, with the message for each.
struct Required {
    int index;
    const char* message;
};
// Rows 3, 7, 8 and 9 (second address line, telephone, email, company) are left out and may stay
// empty.
const Required kRequired[] = {
    {0, "First Name is missing! "}, {1, "Last Name is missing! "},    {2, "Address is missing! "},
    {4, "City name is missing! "},  {5, "State / Prov is missing! "}, {6, "Postal Code is missing! "},
};

QSize designSize()
{
    return {platform::twipsToPixels(6015), platform::twipsToPixels(7905)};
}

// The size, or as much of it as the screen's free area holds.
QSize fitOnScreen(const QSize& design)
{
    // Width and height are limited separately: 400 by 700 on a screen with 1000 by 600 free
    // becomes 400 by 600. With no screen the design size is returned unchanged.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? design.boundedTo(screen->availableSize()) : design;
}

// Puts the number between context and separator: "ERROR: ", 5 and three spaces give "ERROR: 5   "
// followed by the description.
QString errorText(const QString& context, const Error& e, const QString& separator)
{
    return context + QString::number(e.number()) + separator + e.description();
}

}  // namespace

void frmConfig::ShowModal(Opening opening)
{
    // The dialog has no parent to delete it, so the pointer owns it and frees it once exec
    // returns. The first-use line is added before exec, so the window opens at its final size.
    std::unique_ptr<frmConfig> window(new frmConfig);
    if (opening == Opening::FirstUse)
        window->showFirstUseLine();
    window->exec();
}

// The order counts: buildWindow creates the boxes, Form_Load fills them from the database, and
// only then is the unsaved-work helper made, since its callbacks read those boxes. The helper
// saves through saveOwner, the same path as the Save button.
frmConfig::frmConfig(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmConfig"));
    setModal(true);
    buildWindow();
    Form_Load();
    m_unsaved = new kit::UnsavedWork(
        this, QStringLiteral("the owner information"), [this] { return fieldTexts(); }, [this] { return saveOwner(); });
}

// Escape is the eXit button's key: it asks about typed work as eXit does.
void frmConfig::keyPressEvent(QKeyEvent* event)
{
    // Escape must not reach QDialog, which would reject the dialog at once without asking about
    // typed work.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cmdExit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// With no frame to take hold of, the window moves by dragging any place that is not a control.
void frmConfig::mousePressEvent(QMouseEvent* event)
{
    // Keeps the distance from the window's corner to the pointer. With the window at (300, 200)
    // and a press at (350, 210) it is (50, 10); dragging to (400, 260) then moves the window to
    // (350, 250).
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void frmConfig::mouseMoveEvent(QMouseEvent* event)
{
    // m_dragFrom is empty unless the press arrived here, so a move without such a press leaves the
    // window where it is.
    if ((event->buttons() & Qt::LeftButton) && m_dragFrom)
        move(event->globalPosition().toPoint() - *m_dragFrom);
    QDialog::mouseMoveEvent(event);
}

void frmConfig::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragFrom.reset();
    QDialog::mouseReleaseEvent(event);
}

void frmConfig::showFirstUseLine()
{
    // The label takes no room in the layout while hidden, so it is shown first and the window
    // measured afterwards.
    lblPurpose->setText(
        QStringLiteral("Welcome to Roadfarer. Enter who keeps this trip log; the name and city "
                       "greet you at every start. Save to begin, or eXit to be asked next time."));
    lblPurpose->show();
    fitToContent();
}

// Builds the controls top to bottom inside m_form. They are created with the dialog as parent, but
// the layout reparents them to m_form. All controls must exist before the closing fitToContent,
// which measures them.
void frmConfig::buildWindow()
{
    look::whiteBackground(this);
    setFont(look::arial(11.25));
    // Without a frame the white window needs an edge of its own against a white desktop.
    setStyleSheet(QStringLiteral("frmConfig { border: 1px solid rgb(0,0,192); }"));
    // The window has no frame to resize it by; the notes box takes what the fields leave. On a
    // screen too small for it, the form scrolls inside the window.
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("form"));
    look::whiteBackground(m_form);
    // One pixel of the window's edge shows around the form.
    m_form->setMinimumSize(designSize() - QSize(2, 2));
    kit::scrollAround(this, m_form, 1);

    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    lblHeader = new QLabel(QStringLiteral("UPDATE  OWNER  INFORMATION"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    look::styleHeader(lblHeader);
    lblHeader->setMinimumHeight(36);
    layout->addWidget(lblHeader);

    lblPurpose = new QLabel(this);
    lblPurpose->setObjectName(QStringLiteral("lblPurpose"));
    lblPurpose->setWordWrap(true);
    lblPurpose->setFont(look::arial(9.75));
    lblPurpose->hide();
    layout->addWidget(lblPurpose);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // The loop index is both grid row and kFields index; the object names txtBox_0 to txtBox_9
    // follow it.
    for (int i = 0; i < kFieldCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kFields[i].caption), this);
        label->setObjectName(QString::fromLatin1(kFields[i].label));
        look::styleFieldLabel(label);
        txtBox[i] = new QLineEdit(this);
        txtBox[i]->setObjectName(QStringLiteral("txtBox_%1").arg(i));
        txtBox[i]->setMaxLength(kFields[i].maxLength);
        txtBox[i]->setFont(look::arial(9.75));
        label->setBuddy(txtBox[i]);
        grid->addWidget(label, i, 0);
        if (kFields[i].shortBox) {
            txtBox[i]->setFixedWidth(110);
            grid->addWidget(txtBox[i], i, 1, Qt::AlignLeft);
        } else {
            grid->addWidget(txtBox[i], i, 1);
        }
    }
    txtBox[5]->setAlignment(Qt::AlignCenter);
    // Row kFieldCount is the first one below the table's fields. Currency is kept out of kFields
    // because it has a default and its own rule for empty values.
    addCurrencyField(grid, kFieldCount);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* notesLabel = new QLabel(QStringLiteral("NOTES"), this);
    notesLabel->setObjectName(QStringLiteral("Label5"));
    look::styleFieldLabel(notesLabel);
    notesLabel->setAlignment(Qt::AlignCenter);
    notesLabel->setFrameShape(QFrame::Box);
    layout->addWidget(notesLabel);

    rtBox = new QPlainTextEdit(this);
    rtBox->setObjectName(QStringLiteral("rtBox"));
    rtBox->setFont(look::arial(9.75));
    // Tab moves on to the next control instead of being typed into the notes.
    rtBox->setTabChangesFocus(true);
    notesLabel->setBuddy(rtBox);
    // The notes column refuses longer text; cut it here rather than fail the save.
    connect(rtBox, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = rtBox->toPlainText();
        // setPlainText emits textChanged again, but the shortened text is no longer over the
        // limit, so the nested call does nothing. Pasting up to 260 characters leaves the first
        // 255. Replacing the text also sends the cursor to the start, hence the move to the end.
        if (text.size() > kNotesLimit) {
            rtBox->setPlainText(text.left(kNotesLimit));
            rtBox->moveCursor(QTextCursor::End);
        }
    });
    layout->addWidget(rtBox, 1);

    auto* buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdClear = new QPushButton(QStringLiteral("&Clear"), this);
    cmdExit = new QPushButton(QStringLiteral("e&Xit"), this);
    const std::pair<QPushButton*, const char*> named[] = {
        {cmdSave, "cmdSave"}, {cmdClear, "cmdClear"}, {cmdExit, "cmdExit"}};
    for (const auto& [button, name] : named) {
        button->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default; left so, Enter in a text box would press one
        // of them.
        button->setAutoDefault(false);
        look::styleButton(button);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    fitToContent();
}

void frmConfig::addCurrencyField(QGridLayout* grid, int row)
{
    auto* label = new QLabel(QStringLiteral("Currency"), this);
    label->setObjectName(QStringLiteral("lblCurrency"));
    look::styleFieldLabel(label);
    // Starts with the region's currency, which stays unless FillOwnerFields finds a stored one.
    txtCurrency = new QLineEdit(money::regionalCurrency(), this);
    txtCurrency->setObjectName(QStringLiteral("txtCurrency"));
    txtCurrency->setMaxLength(kCurrencyLimit);
    txtCurrency->setFont(look::arial(9.75));
    txtCurrency->setAlignment(Qt::AlignCenter);
    txtCurrency->setFixedWidth(110);
    txtCurrency->setToolTip(QStringLiteral("The currency the reports print amounts in, such as $, £, € or CHF"));
    label->setBuddy(txtCurrency);
    grid->addWidget(label, row, 0);
    grid->addWidget(txtCurrency, row, 1, Qt::AlignLeft);
}

// At least the design size, and as much more as the fields need in the fonts this desktop has,
// so that Save and eXit show without scrolling wherever the screen has the room.
void frmConfig::fitToContent()
{
    m_form->adjustSize();
    // The 2 pixels are the window's edge, one on each side of the form. If the form wants 420 by
    // 600 and the design is 400 by 500, the result is 422 by 602.
    const QSize needed = m_form->sizeHint().expandedTo(designSize() - QSize(2, 2)) + QSize(2, 2);
    // The maximum is set before resizing because Qt holds a resize within it; on the second call,
    // after the first-use line appears, the old maximum could be too small.
    setMaximumSize(needed);
    resize(fitOnScreen(needed));
}

void frmConfig::Form_Load()
{
    // The steps run in order. The log is renewed first because FillOwnerFields, the last step,
    // reads through it. A new step that needs the owner's data belongs after that one.
    const std::function<void()> steps[] = {
        [] { travelLog().renew(); },
        [this] { setWindowPointer(this, Pointer::Hourglass); },
        [this] { setWindowIcon(look::loadIcon(QStringLiteral("images/mossferry.ico"))); },
        [this] { setWindowTitle(QStringLiteral("Update Owner    ") + look::titleWithVersion()); },
        [this] { lblHeader->setText(QStringLiteral("UPDATE  OWNER  INFORMATION")); },
        [this] { setWindowPointer(this, Pointer::Arrow); },
        [this] { FillOwnerFields(); },
    };
    for (const auto& step : steps) {
        try {
            step();
        } catch (const Error& e) {
            // This one error skips just the failed step. Any other ends the loading, so the steps
            // after it, including the filling of the boxes, do not run.
            if (e.number() == platform::err::InvalidProcedureCall)
                continue;
            setWindowPointer(this, Pointer::Arrow);
            MsgBox(errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
            return;
        } catch (const std::exception&) {
            setWindowPointer(this, Pointer::Arrow);
            return;
        }
    }
}

void frmConfig::FillOwnerFields()
{
    try {
        setWindowPointer(this, Pointer::Hourglass);
        const std::unique_ptr<platform::Recordset> owner =
            travelLog().hasComponent() ? travelLog().LoadConfig() : nullptr;
        // Having no component, getting no recordset and finding an empty table are all turned into
        // errors here, so the handler below gives them the same "No records found!" message.
        if (!owner)
            throw Error(platform::err::ObjectNotSet);
        // Both ends at once means the recordset has no rows; moveFirst needs at least one.
        if (owner->bof() && owner->eof())
            throw Error(platform::err::NoCurrentRecord);
        owner->moveFirst();
        // One row is expected. Were there more, later rows would overwrite earlier ones, except
        // where their columns are null.
        while (!owner->eof()) {
            // An empty column leaves its field as it was.
            for (int i = 0; i < kFieldCount; ++i) {
                const QVariant value = owner->field(QString::fromLatin1(kFields[i].column));
                if (!value.isNull())
                    txtBox[i]->setText(value.toString());
            }
            const QVariant notes = owner->field(QStringLiteral("Notes"));
            if (!notes.isNull())
                rtBox->setPlainText(notes.toString());
            // A null column converts to an empty string, so null and empty both leave the region's
            // currency in the box. The other fields skip only null.
            const QString currency = owner->field(QStringLiteral("Currency")).toString();
            if (!currency.isEmpty())
                txtCurrency->setText(currency);
            owner->moveNext();
        }
        setWindowPointer(this, Pointer::Arrow);
        QCoreApplication::processEvents();
        // The first name is selected, so typing replaces it.
        focusField(txtBox[0]);
    } catch (const Error& e) {
        setWindowPointer(this, Pointer::Arrow);
        if (e.number() == platform::err::ObjectNotSet || e.number() == platform::err::NoCurrentRecord)
            MsgBox(QStringLiteral("No records found! "), QMessageBox::Critical);
        else
            MsgBox(errorText(QStringLiteral("LoadConfig Load Error "), e, QStringLiteral("  -  ")),
                   QMessageBox::Critical);
    }
}

void frmConfig::cmdSave_Click()
{
    // saveOwner has already told the owner what was wrong; the window stays open with the text as
    // typed.
    if (!saveOwner())
        return;
    MsgBox(QStringLiteral("Owner information updated. "), QMessageBox::Information);
    accept();
}

// Shared by the Save button and the unsaved-work helper, so it neither closes the window nor
// announces success; the caller does that.
bool frmConfig::saveOwner()
{
    try {
        // Trimming comes before the check, so the check and the save both see the text that
        // TrimTextBoxes leaves.
        TrimTextBoxes(this);
        if (!CheckOwnerFields())
            return false;
        // UpdateConfig takes values by position: 0 to 9 are the kFields rows, 10 the full name, 11
        // the notes and 12 the currency.
        std::vector<QString> strText(13);
        for (int i = 0; i < kFieldCount; ++i)
            strText[i] = txtBox[i]->text();
        // "Ann" and "Lee" become "Ann Lee". Neither part is empty, as CheckOwnerFields has just
        // required both.
        strText[10] = strText[0] + QLatin1Char(' ') + strText[1];
        strText[11] = rtBox->toPlainText();
        // A quote would break the reports' amount pattern; nothing else in a symbol does.
        strText[12] = txtCurrency->text().remove(QLatin1Char('"'));
        strOwnerName = strText[10];
        if (!travelLog().hasComponent())
            travelLog().renew();
        const bool saved = travelLog().UpdateConfig(strText, this);
        strText.clear();
        setWindowPointer(this, Pointer::Arrow);
        if (!saved) {
            MsgBox(QStringLiteral("Owner Record was NOT updated! "), QMessageBox::Critical);
            return false;
        }
        // Reached only after a successful update, so after a failed one the typed text still
        // counts as unsaved.
        m_unsaved->markSaved();
        return true;
    } catch (const Error& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(errorText(QStringLiteral("UPDATE ERROR: "), e, QStringLiteral("   ")));
    } catch (const std::exception&) {
        setWindowPointer(this, Pointer::Arrow);
    }
    return false;
}

bool frmConfig::CheckOwnerFields()
{
    // Stops at the first empty box, so the owner gets one message at a time with the cursor
    // already in the box to fill. With last name and city both empty, only the last name is
    // reported; the city comes up at the next attempt.
    for (const Required& required : kRequired) {
        QLineEdit* box = txtBox[required.index];
        if (!box->text().isEmpty())
            continue;
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(QString::fromLatin1(required.message), QMessageBox::Critical);
        focusField(box);
        return false;
    }
    return true;
}

void frmConfig::cmdClear_Click()
{
    for (QLineEdit* box : txtBox)
        box->clear();
    rtBox->clear();
    // Currency goes back to the region's default rather than to empty.
    txtCurrency->setText(money::regionalCurrency());
    // Clear throws away what was typed on purpose; the stored owner stays as it was.
    m_unsaved->markSaved();
    txtBox[0]->setFocus();
}

void frmConfig::cmdExit_Click()
{
    QCoreApplication::processEvents();
    // When confirmLeave returns false the window stays open; otherwise done ends the exec call in
    // ShowModal.
    if (m_unsaved->confirmLeave())
        done(QDialog::Rejected);
}

// What the unsaved-work helper sees of the form: ten boxes, then currency, then notes. A new
// editable control must be added here, or changes to it go unnoticed on leaving.
QStringList frmConfig::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* box : txtBox)
        texts << box->text();
    return texts << txtCurrency->text() << rtBox->toPlainText();
}

void frmConfig::focusField(QLineEdit* box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}
