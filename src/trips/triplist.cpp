// The trip list on screen: its find box, the order its headers chose, its place kept through
// the log's changes, and filling it with the shared trips and the messages of an empty log.
#include "triplist.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/preferences.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "trips/tripcalc.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QTreeView>

using gui::Pointer;
using gui::setWindowPointer;

namespace trips {

void ReportListError(const QString& context, const std::exception& e)
{
    const int number = kit::asError(e).number();
    if (number == platform::err::ObjectNotSet || number == platform::err::NoCurrentRecord)
        gui::MsgBox(QStringLiteral("No records found! "), QMessageBox::Critical);
    else
        gui::MsgBox(kit::errorText(context, e, QStringLiteral("  -  ")), QMessageBox::Critical);
}

namespace {
// The order chosen by a header click, kept for each window between sessions.
void rememberSortOrder(QTreeView* list, gui::ListFinder* finder)
{
    const QString key = QStringLiteral("Lists/%1/").arg(list->parentWidget()->objectName());
    const std::unique_ptr<QSettings> saved = gui::preferences();
    const int column = saved->value(key + QStringLiteral("SortColumn"), -1).toInt();
    const auto order = Qt::SortOrder(saved->value(key + QStringLiteral("SortOrder"), 0).toInt());
    QHeaderView* header = list->header();
    if (column >= 0 && column < col::Count && (order == Qt::AscendingOrder || order == Qt::DescendingOrder)) {
        finder->sortBy(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    }
    // After the finder's own handler has sorted.
    QObject::connect(header, &QHeaderView::sectionClicked, finder, [finder, key] {
        const std::unique_ptr<QSettings> preferences = gui::preferences();
        preferences->setValue(key + QStringLiteral("SortColumn"), finder->sortColumn());
        preferences->setValue(key + QStringLiteral("SortOrder"), int(finder->sortOrder()));
    });
}

// A trip that leaves the list (deleted, or no longer found) takes the current row with it, so
// no other trip becomes the one picked. When every trip is read again (several changed at
// once), the current trip stays current while it is listed and the list keeps its scroll position.
void keepPlace(QTreeView* list, gui::RecordListModel* model)
{
    QObject::connect(model, &gui::RecordListModel::shownRowLeaving, list, [list](int row) {
        if (list->currentIndex().row() == row)
            list->selectionModel()->clear();
    });
    struct Place {
        QString current;
        int scrolled = 0;
    };
    auto place = std::make_shared<Place>();
    TripRows* rows = TripRowsOf(model);
    QObject::connect(rows, &TripRows::aboutToReload, list, [list, model, place] {
        place->current = model->key(list->currentIndex().row());
        place->scrolled = list->verticalScrollBar()->value();
    });
    QObject::connect(rows, &TripRows::followed, list, [list, model, place](const QObject*, const TripChange& change) {
        if (change.kind != TripChange::Several)
            return;
        const int row = place->current.isEmpty() ? -1 : model->rowOfKey(place->current);
        if (row >= 0)
            list->selectionModel()->setCurrentIndex(model->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->verticalScrollBar()->setValue(place->scrolled);
    });
}
}  // namespace

gui::ListFinder* AddTripFinder(QTreeView* list, gui::RecordListModel* model)
{
    auto* box = new QLineEdit(list->parentWidget());
    box->setPlaceholderText(QStringLiteral("Find a trip by its number, traveller, date, destination, amount or notes"));
    box->setToolTip(
        QStringLiteral(" Type to show only the trips that contain the text; click a column heading to sort  "));
    box->setFont(list->font());
    const QRect area = list->geometry();
    const int room = box->sizeHint().height() + 4;
    box->setGeometry(area.left(), area.top(), area.width(), room - 4);
    list->setGeometry(area.adjusted(0, room, 0, 0));
    // Tab reaches the box just before the list, and the list still leads on to the fields
    // the window adds after it; those exist only once the window is built.
    QTimer::singleShot(0, box, [box, list] {
        const auto inside = [](QWidget* w, QWidget* owner) { return w && owner->isAncestorOf(w); };
        QWidget* after = box->nextInFocusChain();
        while (inside(after, box))
            after = after->nextInFocusChain();
        QWidget::setTabOrder(box, list);
        if (after && after != list && !inside(after, list))
            QWidget::setTabOrder(list, after);
    });
    // The amounts are found as the list shows them: "45.5" finds a trip with 45.50 for meals.
    std::vector<int> searched = {col::TripID,      col::UserName, col::StartDate, col::EndDate,
                                 col::Destination, col::Rate,     col::Mileage};
    for (int k = 0; k < ExpenseCount; ++k)
        searched.push_back(col::FirstExpense + 2 * k);
    searched.insert(searched.end(), {col::TotalExpense, col::GrandTotal, col::Notes});
    // Ctrl+F goes to the find box.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), list->parentWidget(), box, [box] {
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    find->setContext(Qt::WidgetWithChildrenShortcut);
    model->shareRows(SharedTripRows());
    gui::ListFinder* finder = gui::attachFinder(list, model, box, std::move(searched));
    rememberSortOrder(list, finder);
    keepPlace(list, model);
    return finder;
}

namespace {

// Loads (or only shows) the shared trips, with the hourglass and the messages of an empty or
// unreadable log.
void fillTripList(QWidget* window, gui::RecordListModel* model, bool reload)
{
    setWindowPointer(window, Pointer::Hourglass);
    TripRows* rows = TripRowsOf(model);
    try {
        if (reload || !rows->isCurrent())
            rows->loadAll();
        if (rows->order().empty())
            throw platform::Error(platform::err::NoCurrentRecord);
    } catch (const std::exception& e) {
        if (reload)
            rows->clear();  // what was listed may be gone
        setWindowPointer(window, Pointer::Arrow);
        ReportListError(QStringLiteral("LoadTrips Load Error "), e);
    }
    setWindowPointer(window, Pointer::Arrow);
    QCoreApplication::processEvents();
}

}  // namespace

void ShowTripList(QWidget* window, gui::RecordListModel* model)
{
    fillTripList(window, model, false);
}

void LoadTripList(QWidget* window, gui::RecordListModel* model)
{
    fillTripList(window, model, true);
}

}  // namespace trips
