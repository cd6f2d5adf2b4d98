// The window driver of the tests.
#include "windowdriver.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

namespace drive {

QLineEdit* textBox(QWidget* window, int i)
{
    return find<QLineEdit>(window, QStringLiteral("txtBox_%1").arg(i));
}

void click(QWidget* window, const QString& button)
{
    if (auto* b = find<QPushButton>(window, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

void type(QWidget* field, const QString& text)
{
    // Each kind of field is emptied through its own class, since these share no common clear(). A
    // widget of another kind fails the test, but the keys are still sent to it.
    if (!field)
        return;  // its absence has failed the test already
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->clear();
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        rich->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->clearEditText();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->clear();
    else
        ADD_FAILURE() << field->objectName().toStdString() << " is no field to type into";
    QTest::keyClicks(field, text);
}

void type(QWidget* window, int box, const QString& text)
{
    type(textBox(window, box), text);
}

void typeKeys(QWidget* field, const QString& text)
{
    if (field)
        QTest::keyClicks(field, text);
}

void clickRow(QAbstractItemView* view, int row, int column)
{
    if (!view)
        return;
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the view itself. The cell must already be scrolled into sight.
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Compares the key with the whole text of column 0 and takes the first match, whichever column is
// clicked. A missing row does not fail the test by itself, so callers must check the result.
bool pickRow(QAbstractItemView* view, const QString& key, int column)
{
    if (!view)
        return false;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 0).data().toString() != key)
            continue;
        const QModelIndex cell = view->model()->index(row, column);
        // Scrolling must come before visualRect(), because it moves the cell.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        return true;
    }
    return false;
}

void trigger(QWidget* window, const QString& action)
{
    // A disabled action ignores trigger() and the test is not failed for it, so a test has to
    // check the command's effect.
    if (auto* item = find<QAction>(window, action))
        item->trigger();
}

QWidget* mdiChild(QWidget* window, const QString& name)
{
    auto* area = window ? window->findChild<QMdiArea*>() : nullptr;
    if (!area)
        return nullptr;
    // The name is compared with the widget inside each subwindow, not with the QMdiSubWindow that
    // frames it.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub->widget();
    return nullptr;
}

QWidget* topLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void whileModal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    // open() normally blocks in the modal window's own event loop, so the work is done by a timer
    // that fires inside that loop. The lambda takes the timer as a plain pointer, as a shared one
    // would make the timer keep itself alive.
    auto driven = std::make_shared<bool>(false);
    auto timer = std::make_shared<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [driven, timer = timer.get(), name, act] {
        QWidget* window = topLevel(name);
        // Being visible is not enough: until the window is also the active modal one, this tick
        // does nothing and the next tries again 5 ms later.
        if (!window || QApplication::activeModalWidget() != window)
            return;
        // Stopped before act runs, because act may process events itself and a further tick would
        // then enter it a second time.
        timer->stop();
        *driven = true;
        act(window);
        // A test that leaves its window open ends it as the window's own eXit would, without
        // the questions a close asks about typed work.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
        else if (window->isVisible())
            window->close();
    });
    timer->start(5);
    open();
    // If open() returned without showing the window, the timer is still running and must not act
    // on a later window of the same name.
    timer->stop();
    EXPECT_TRUE(*driven) << name.toStdString() << " was not shown modally";
}

void flushClosedWindows()
{
    // Deferred deletes normally wait for the event loop, which a test body does not return to
    // between its steps, so they are delivered here by hand, for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace drive
