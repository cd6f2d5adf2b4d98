// The shared user form and the common frame of the user windows.
#include "userform.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/recordlistmodel.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "travel/travellog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <new>

using gui::Pointer;
using gui::setWindowPointer;

namespace {

// Positions in the Add User window, where the form's first field is at the top of the form.
constexpr int kFirstFieldTop = 720;
constexpr int kFieldStep = 480;

struct FieldSpec {
    const char* caption;
    int widthTwips;
    int maxLength;
    const char* missing;
};

// Screen order, which is also the order of the check and of the record.
const FieldSpec kFields[UserForm::FieldCount] = {
    {"First Name", 3495, 35, "First Name is missing! "},
    {"Last Name", 3495, 35, "Last Name is missing! "},
    {"Address", 3495, 35, "Address is missing! "},
    {"City", 3495, 35, "City name is missing! "},
    {"State / Prov", 975, 10, "State / Prov is missing! "},
    {"Postal Code", 1455, 10, "Postal Code is missing! "},
    {"Telephone", 3495, 35, nullptr},
};
constexpr int kStateField = 4;

QLabel* makeCaption(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    // The shared style colours every state, so the disabled caption (it takes no clicks or
    // access keys) keeps its blue.
    look::styleFieldLabel(label);
    label->setEnabled(false);
    return label;
}

// Keeps the MDI sub-window that frames a user window to a fixed border without maximize.

}  // namespace

UserForm::UserForm(QWidget* window, int topTwips) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("UserForm"));
    // The form starts at its first field; positions below are relative to that.
    kit::setTwipsGeometry(this, 0, topTwips, 5295, 5655 - kFirstFieldTop);
    for (int i = 0; i < FieldCount; ++i) {
        const FieldSpec& f = kFields[i];
        const int top = i * kFieldStep;
        QLabel* caption = makeCaption(this, QStringLiteral("Label%1").arg(10 - i), QString::fromLatin1(f.caption));
        kit::setTwipsGeometry(caption, 120, top, 1455, 375);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtBox_%1").arg(i));
        box->setMaxLength(f.maxLength);
        if (i == kStateField)
            box->setAlignment(Qt::AlignCenter);
        kit::setTwipsGeometry(box, 1680, top, f.widthTwips, 390);
        m_txtBox.push_back(box);
    }
    QLabel* notes = makeCaption(this, QStringLiteral("Label3"), QStringLiteral("NOTES"));
    notes->setAlignment(Qt::AlignCenter);
    notes->setFrameStyle(QFrame::Box | QFrame::Plain);
    kit::setTwipsGeometry(notes, 120, 4080 - kFirstFieldTop, 5055, 375);
    m_rtBox = new QTextEdit(this);
    m_rtBox->setObjectName(QStringLiteral("rtBox"));
    m_rtBox->setAcceptRichText(false);
    m_rtBox->setTabChangesFocus(true);
    kit::setTwipsGeometry(m_rtBox, 120, 4560 - kFirstFieldTop, 5055, 1095);
    connect(m_rtBox, &QTextEdit::textChanged, this, &UserForm::limitNotes);
}

QLineEdit* UserForm::txtBox(int index) const
{
    return m_txtBox.at(static_cast<size_t>(index));
}

bool UserForm::CheckUserFields()
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!kFields[i].missing || !txtBox(i)->text().isEmpty())
            continue;
        setWindowPointer(m_window, Pointer::Arrow);
        gui::MsgBox(QString::fromLatin1(kFields[i].missing), QMessageBox::Critical);
        txtBox(i)->setFocus();
        txtBox(i)->selectAll();
        return false;
    }
    return true;
}

QStringList UserForm::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* box : m_txtBox)
        texts << box->text();
    return texts << m_rtBox->toPlainText();
}

std::vector<QString> UserForm::UserRecord(const QString& userID) const
{
    std::vector<QString> strText(10);
    for (int i = 0; i < FieldCount; ++i)
        strText[static_cast<size_t>(i)] = txtBox(i)->text();
    strText[kStateField] = strText[kStateField].toUpper();
    strText[7] = strText[0] + QLatin1Char(' ') + strText[1];
    strText[8] = m_rtBox->toPlainText();
    strText[9] = userID;
    return strText;
}

void UserForm::clear()
{
    for (QLineEdit* box : m_txtBox)
        box->clear();
    m_rtBox->clear();
    txtBox(0)->setFocus();
}

void UserForm::limitNotes()
{
    const QString text = m_rtBox->toPlainText();
    if (text.size() <= NotesLength)
        return;
    int keep = NotesLength;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    const int position = m_rtBox->textCursor().position();
    m_rtBox->setPlainText(text.left(keep));
    QTextCursor cursor = m_rtBox->textCursor();
    cursor.setPosition(qMin(position, keep));
    m_rtBox->setTextCursor(cursor);
}

namespace users {

void loadWindow(QWidget* window, QLabel* header, const QString& title, const QString& headerText)
{
    travelLog().renew();
    setWindowPointer(window, Pointer::Hourglass);
    window->setWindowIcon(look::loadIcon(QStringLiteral("images/mossferry.ico")));
    window->setWindowTitle(title + look::titleWithVersion());
    header->setText(headerText);
}

}  // namespace users
