// Shared pieces of the child windows.
#include "windowkit.h"

#include "gui/msgbox.h"
#include "gui/recordlistmodel.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "platform/error.h"

#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <vector>

namespace {

// Names of the dynamic properties that carry state between calls: setUpWindow sets kForm,
// allowMaximize sets kMaximizable, and letFormScroll sets kScrolls, which makes a second call
// return at once.
const char* const kMaximizable = "maximizable";
const char* const kForm = "fixedForm";
const char* const kScrolls = "formScrolls";

// Keeps the MDI frame of a fixed-size window without its maximize button; the frame is made
// after the window, so the flags are set when the window is reparented or shown.
class FrameKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            // Until the window has a frame, its parent is no sub-window, so the cast gives null
            // and no flags are touched.
            if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                Qt::WindowFlags wanted = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;
                if (window->property(kMaximizable).toBool())
                    wanted |= Qt::WindowMaximizeButtonHint;
                // setWindowFlags can hide the frame, and this filter runs at each show, so the
                // flags are written only when they differ.
                if (frame->windowFlags() != wanted)
                    frame->setWindowFlags(wanted);
            }
        }
        return false;
    }
};

// The design places of a window's children, and how each follows when the window grows.
class ListGrower : public QObject {
public:
    ListGrower(QWidget* window, QWidget* list) : QObject(window), m_window(window), m_list(list)
    {
        // Sizes are read once, here, so the list and its neighbours must already have their final
        // places; children added later are not followed.
        m_designed = window->size();
        m_listSize = list->size();
        const QRect area = list->geometry();
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect place = child->geometry();
            if (child == list)
                continue;
            // With a list 1000 pixels wide, a child wholly above it widens if it is at least 900
            // wide. A narrower child above the list, or one beside it, joins neither group and
            // keeps its place.
            if (place.bottom() < area.top() && place.width() * 10 >= area.width() * 9)
                m_widening.push_back({child, place.size()});
            else if (place.top() > area.bottom())
                m_below.push_back({child, place.topLeft()});
        }
        window->installEventFilter(this);
    }

    // The children moved into `holder`, which now takes the window's growth.
    void follow(QWidget* holder)
    {
        // The design sizes stay as first measured, so the holder must have the window's design
        // size as its starting point for the growth to come out right.
        m_window->removeEventFilter(this);
        m_window = holder;
        holder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize) {
            // Growth is counted from the design size, not from the last size, so repeated resizing
            // does not add up. From 600 by 400 to 700 by 450, dx is 100 and dy is 50: the list
            // gains both, a widening child gains 100 in width, and a child below moves 50 right
            // and 50 down. In a smaller window both are 0 and the design places hold.
            const int dx = std::max(0, m_window->width() - m_designed.width());
            const int dy = std::max(0, m_window->height() - m_designed.height());
            m_list->resize(m_listSize + QSize(dx, dy));
            for (const auto& [widget, size] : m_widening)
                if (widget)
                    widget->resize(size + QSize(dx, 0));
            for (const auto& [widget, place] : m_below)
                if (widget)
                    widget->move(place + QPoint(dx / 2, dy));
        }
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_list;
    QSize m_designed;
    QSize m_listSize;
    // A QPointer turns null when its child is deleted, and the resize loops skip it. The list is
    // held by a plain pointer, so it must live as long as resizes are handled.
    std::vector<std::pair<QPointer<QWidget>, QSize>> m_widening;
    std::vector<std::pair<QPointer<QWidget>, QPoint>> m_below;
};

}  // namespace

namespace kit {

void letListGrow(QWidget* window, QWidget* list)
{
    // The window is the grower's parent and deletes it, so the pointer need not be kept.
    new ListGrower(window, list);
}

QScrollArea* scrollAround(QWidget* window, QWidget* form, int margin)
{
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("scrForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from control to control, never to the scroller
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    // The window must not have a layout yet, as Qt does not install a second one.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(scroll);
    return scroll;
}

void letFormScroll(QWidget* window)
{
    if (!window->property(kForm).toBool() || window->property(kScrolls).toBool())
        return;
    window->setProperty(kScrolls, true);
    // The minimum size equals the design size both after setFixedSize and after allowMaximize. It
    // has to be read before the limits are lifted at the end.
    const QSize design = window->minimumSize();
    const bool grows = window->property(kMaximizable).toBool();

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("form"));
    look::whiteBackground(form);
    form->setMinimumSize(design);
    if (!grows)
        form->setMaximumSize(design);
    // Taken before the scroll area exists, so that it is not moved into its own form; the form has
    // no parent yet and is not in the list either.
    const QList<QWidget*> controls = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Moving a control appends it to the Tab order; the order the window set stays.
    QList<QWidget*> tabOrder;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (controls.contains(w))
            tabOrder << w;
    for (QWidget* child : controls) {
        // Children of a window not yet shown count as hidden too, so the explicit flag picks out
        // those hidden on purpose. setParent hides a child; in a visible window the others are
        // shown again here, otherwise they appear along with the window.
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        child->setParent(form);
        if (!hidden && window->isVisible())
            child->show();
    }
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // ListGrower has no Q_OBJECT macro, so it takes a dynamic_cast to find it. From here on the
    // form's size, not the window's, tells how much room the controls have.
    for (QObject* object : window->children())
        if (auto* grower = dynamic_cast<ListGrower*>(object))
            grower->follow(form);

    QScrollArea* scroll = scrollAround(window, form, 0);
    if (window->isVisible())
        scroll->show();
    // The fixed size must be lifted, or a small frame could not shrink the window and nothing
    // would scroll. A window that may not be maximized keeps the design size as its upper limit.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(grows ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : design);
    window->resize(design);
}

void setTwipsGeometry(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top), platform::twipsToPixels(width),
                        platform::twipsToPixels(height));
}

// Has to run before allowMaximize and letFormScroll, which build on the fixed size and the
// properties set here.
void setUpWindow(QWidget* window, const char* name, int widthTwips, int heightTwips, qreal fontPoints)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setFont(look::arial(fontPoints));
    look::whiteBackground(window);
    window->setFixedSize(platform::twipsToPixels(widthTwips), platform::twipsToPixels(heightTwips));
    window->setProperty(kForm, true);
    window->installEventFilter(new FrameKeeper(window));
    // Escape closes the window as its eXit does, asking first about typed work.
    closeOnEscape(window, [window] { closeWindow(window); });
}

void closeOnEscape(QWidget* window, std::function<void()> close)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window, window, std::move(close));
    // Limits the key to this window and its children, so each open window can have an Escape of
    // its own.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
}

void pressOnKey(QWidget* window, const QKeySequence& key, QPushButton* button)
{
    // click does nothing on a disabled button, so the key respects the button's state just as the
    // mouse does.
    auto* shortcut = new QShortcut(key, window, button, &QPushButton::click);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
}

void allowMaximize(QWidget* window)
{
    // The current size becomes the lower limit, so call this while the window still has its design
    // size. The frame gains its maximize button the next time the window is reparented or shown,
    // when FrameKeeper reads the property.
    window->setMinimumSize(window->size());
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setProperty(kMaximizable, true);
}

QLabel* makeHeader(QWidget* window, int widthTwips)
{
    auto* header = new QLabel(window);
    header->setObjectName(QStringLiteral("lblHeader"));
    look::styleHeader(header);
    setTwipsGeometry(header, 120, 120, widthTwips, 495);
    return header;
}

QPushButton* makeButton(QWidget* window, const char* name, const QString& caption, int leftTwips, int topTwips,
                        int widthTwips, int heightTwips, qreal points)
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(look::arialBlack(points));
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    setTwipsGeometry(button, leftTwips, topTwips, widthTwips, heightTwips);
    // Ctrl+S saves wherever the window has a Save button.
    if (qstrcmp(name, "cmdSave") == 0)
        pressOnKey(window, QKeySequence(Qt::CTRL | Qt::Key_S), button);
    return button;
}

// Decides by the exception's real type: a platform::Error is copied with its own number, a failed
// allocation becomes 7, and the rest become an invalid procedure call carrying the what() text,
// read in the local encoding.
platform::Error asError(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const platform::Error*>(&e))
        return *error;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return platform::Error(7, QStringLiteral("Out of memory"));
    return platform::Error(platform::err::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
}

QString errorText(const QString& context, const std::exception& e, const QString& separator)
{
    // For a bad_alloc, the context "Error " and the separator ": " give "Error 7: Out of memory".
    const platform::Error error = asError(e);
    return context + QString::number(error.number()) + separator + error.description();
}

bool askAnother(const QString& question)
{
    return gui::MsgBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void closeWindow(QWidget* window)
{
    // An MDI sub-window closes the widget inside it first, so a window that refuses its close
    // event stays open together with its frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

}  // namespace kit
