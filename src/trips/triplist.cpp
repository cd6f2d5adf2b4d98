// The trip list's columns and its loader.
#include "triplist.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/preferences.h"
#include "kit/datebox.h"
#include "kit/modGlobal.h"
#include "kit/windowkit.h"
#include "platform/collation.h"
#include "platform/datetext.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/readahead.h"
#include "platform/schema.h"
#include "trips/tripcalc.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QTreeView>

using gui::Pointer;
using gui::setWindowPointer;

namespace trips {

namespace {

struct ColumnLook {
    const char* heading;
    int widthTwips;
    Qt::Alignment alignment;
};

constexpr Qt::Alignment Left = Qt::AlignLeft;
constexpr Qt::Alignment Right = Qt::AlignRight;
constexpr Qt::Alignment Centre = Qt::AlignHCenter;

// The columns before the expenses, in the order of trips::col.
const ColumnLook kLeadLooks[col::FirstExpense] = {
    {"CTL", 1200, Left},         {"USER NAME", 2000, Left}, {"START DATE", 1500, Left}, {"END DATE", 1500, Left},
    {"DESTINATION", 3000, Left}, {"ODOMETER", 1500, Left},  {"ODOMETER", 1500, Left},   {"MILES", 1000, Left},
    {"RATE", 1000, Right},       {"MILEAGE", 1200, Right},
};
// Expense k is headed by its column's name in capitals ("LODGING"), its receipts flag by the
// flag's name without the X ("R0").
constexpr int kExpenseWidths[ExpenseCount] = {1200, 1100, 900, 1100, 1200, 1200, 800, 1200, 1000, 1100};
constexpr int kReceiptWidth = 800;
// The columns after the expenses.
const ColumnLook kTailLooks[col::Count - col::TotalExpense] = {
    {"EXPENSE", 1200, Right}, {"TOTAL", 1200, Right}, {"NOTES", 2500, Left}};

// The list leads with what picks a trip out, its number, traveller, dates and destination; the
// other columns of tblTrips follow in table order.
const QStringList& listFields()
{
    static const QStringList fields = [] {
        QStringList all = {QStringLiteral("TripID"), QStringLiteral("UserName"), QStringLiteral("StartDate"),
                           QStringLiteral("EndDate"), QStringLiteral("Destination")};
        for (const QString& column : schema::tripColumns())
            if (!all.contains(column))
                all << column;
        return all;
    }();
    return fields;
}

gui::ListColumn listColumn(int column)
{
    const QString& field = listFields()[column];
    const auto looking = [&field](const ColumnLook& look) {
        return gui::ListColumn{field, QString::fromLatin1(look.heading), look.widthTwips, look.alignment, PlainText};
    };
    if (column < col::FirstExpense)
        return looking(kLeadLooks[column]);
    if (column >= col::TotalExpense)
        return looking(kTailLooks[column - col::TotalExpense]);
    const int k = (column - col::FirstExpense) / 2;
    if ((column - col::FirstExpense) % 2 == 1)
        return {field, field.chopped(1), kReceiptWidth, Centre, PlainText};
    return {field, field.toUpper(), kExpenseWidths[k], Right, PlainText};
}

QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString patternedTotal(const QVariant& value)
{
    return money::ApplyNumberPattern(PlainText(value), money::AmountPattern);
}

}  // namespace

std::vector<gui::ListColumn> TripListColumns(bool patternedTotals)
{
    std::vector<gui::ListColumn> columns;
    columns.reserve(col::Count);
    for (int column = 0; column < col::Count; ++column)
        columns.push_back(listColumn(column));
    if (patternedTotals) {
        columns[col::TotalExpense].format = patternedTotal;
        columns[col::GrandTotal].format = patternedTotal;
    }
    return columns;
}

QString PlainText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), ShortDateFormat());
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        QString text = QLocale().toString(at.date(), ShortDateFormat());
        if (at.time() != QTime(0, 0))
            text += QLatin1Char(' ') + QLocale().toString(at.time(), QLocale::ShortFormat);
        return text;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with the fewest digits that read back as the same number: 66.6, 0.555, 1250.
        return plainLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return plainLocale().toString(value.toLongLong());
    default:
        return value.toString();
    }
}

QString ShortDateFormat()
{
    return platform::shortDateFormat();
}

QDate DateFromText(const QString& text)
{
    const QLocale locale;
    const QString format = ShortDateFormat();
    // A time of day may follow the date; drop words from the end until the rest reads as one.
    QString rest = text.trimmed();
    for (;;) {
        const QDate date = locale.toDate(rest, format);
        const int blank = rest.lastIndexOf(QLatin1Char(' '));
        if (date.isValid() || blank < 0)
            return date;
        rest.truncate(blank);
    }
}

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

int sign(qint64 value)
{
    return (value > 0) - (value < 0);
}

// The lists' order: by end date, then by traveller as names sort, then by ID (the order in
// which the trips were added), so that no two trips tie. An end date orders as its ISO text,
// none first; two plain days, which make up nearly every log, compare by their day numbers,
// which order as their texts do.
struct TripOrder {
    explicit TripOrder(const gui::ListRows& rows)
        : end(rows.fieldIndex(listFields()[col::EndDate])),
          user(rows.fieldIndex(listFields()[col::UserName])),
          id(rows.fieldIndex(QStringLiteral("ID")))
    {
    }
    int end;
    int user;
    int id;
};

// An end date as the order reads it: none, a plain day, or anything else by its text.
struct EndKey {
    explicit EndKey(const QVariant& value)
    {
        if (value.isNull())
            return;
        if (value.typeId() == QMetaType::QDate) {
            kind = Day;
            day = value.toDate().toJulianDay();
        } else {
            kind = Text;
            text = value.toString();
        }
    }
    QString asText() const { return kind == Day ? QDate::fromJulianDay(day).toString(Qt::ISODate) : text; }

    enum Kind { None, Day, Text } kind = None;
    qint64 day = 0;
    QString text;
};

int compareEnds(const EndKey& x, const EndKey& y)
{
    if (x.kind == EndKey::Day && y.kind == EndKey::Day)
        return sign(x.day - y.day);
    if (x.kind == EndKey::None || y.kind == EndKey::None)
        return int(y.kind == EndKey::None) - int(x.kind == EndKey::None);
    return x.asText().compare(y.asText());
}

bool loadedBefore(const gui::ListRows& rows, int a, int b)
{
    const TripOrder order(rows);
    if (const int byEnd = compareEnds(EndKey(rows.value(a, order.end)), EndKey(rows.value(b, order.end))))
        return byEnd < 0;
    if (const int byName =
            platform::compareNames(rows.value(a, order.user).toString(), rows.value(b, order.user).toString()))
        return byName < 0;
    return rows.value(a, order.id).toLongLong() < rows.value(b, order.id).toLongLong();
}

// The same order for every row at once: each row's end date, traveller and ID are read as the
// row is stored, while the next rows are read; the travellers' names are put in order once, and
// the sort compares plain numbers, in keys that lie side by side in memory.
class TripLoadOrder : public gui::ListRows::LoadOrder {
public:
    TripLoadOrder(const gui::ListRows& rows, int expectedRows) : m_rows(rows), m_order(rows)
    {
        m_keys.reserve(size_t(expectedRows));
    }

    void stored(int slot) override
    {
        Key& key = m_keys.emplace_back();
        key.slot = slot;
        EndKey end(m_rows.value(slot, m_order.end));
        key.end = end.kind;
        key.day = end.day;
        if (end.kind == EndKey::Text) {
            key.text = int(m_endTexts.size());
            m_endTexts.push_back(std::move(end.text));
        }
        key.id = m_rows.value(slot, m_order.id).toLongLong();
        const QString traveller = m_rows.value(slot, m_order.user).toString();
        auto known = m_travellers.constFind(traveller);
        if (known == m_travellers.cend())
            known = m_travellers.insert(traveller, int(m_travellers.size()));
        key.name = *known;  // for now the order of first sight; a rank once sorted
    }

    // The loaded rows are the rows stored.
    void sort(std::vector<int>& loaded) override
    {
        QStringList names = m_travellers.keys();
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return platform::compareNames(a, b) < 0; });
        std::vector<int> rankOf(size_t(names.size()));
        for (int rank = 0; rank < names.size(); ++rank)
            rankOf[size_t(m_travellers.value(names[rank]))] = rank;
        for (Key& key : m_keys)
            key.name = rankOf[size_t(key.name)];
        std::sort(m_keys.begin(), m_keys.end(), [this](const Key& x, const Key& y) {
            if (const int byEnd = compareEnd(x, y))
                return byEnd < 0;
            return x.name != y.name ? x.name < y.name : x.id < y.id;
        });
        loaded.resize(m_keys.size());
        for (size_t i = 0; i < m_keys.size(); ++i)
            loaded[i] = m_keys[i].slot;
    }

private:
    struct Key {
        qint64 day = 0;
        qint64 id = 0;
        int name = 0;
        int slot = 0;
        EndKey::Kind end = EndKey::None;
        int text = -1;  // an end date that is no plain day: its place in m_endTexts
    };

    int compareEnd(const Key& x, const Key& y) const
    {
        if (x.end == EndKey::Day && y.end == EndKey::Day)
            return sign(x.day - y.day);
        return compareEnds(endKey(x), endKey(y));
    }

    EndKey endKey(const Key& key) const
    {
        EndKey end{QVariant()};
        end.kind = key.end;
        end.day = key.day;
        if (key.text >= 0)
            end.text = m_endTexts[size_t(key.text)];
        return end;
    }

    const gui::ListRows& m_rows;
    const TripOrder m_order;
    std::vector<Key> m_keys;  // in the order stored
    std::vector<QString> m_endTexts;
    QHash<QString, int> m_travellers;  // each name once, by first sight
};

std::unique_ptr<Recordset> readTrips(std::unique_ptr<Recordset> trips)
{
    if (!trips)
        throw platform::Error(platform::err::ObjectNotSet);
    money::readTrips(*trips);
    return trips;
}

}  // namespace

TripRows::TripRows() : gui::ListRows(QStringLiteral("TripID"))
{
    setOrderRule(loadedBefore);
    setLoadOrder([](const gui::ListRows& rows, int expectedRows) {
        return std::make_unique<TripLoadOrder>(rows, expectedRows);
    });
    travelLog().followTrips(this, [this](const QObject* by, const TripChange& change) { follow(by, change); });
}

void TripRows::loadAll()
{
    emit aboutToReload();
    try {
        // Straight from the cursor into the compact rows: the log is never held twice, and only
        // the amounts, which are read as money, pass through a QVariant. SQLite reads ahead on
        // a thread of its own while the rows already read are stored.
        travelLog().ReadTrips([this](platform::Cursor& cursor, int atMost) {
            const QStringList columns = cursor.columns();
            const money::TripColumns money = money::tripColumns(columns);
            std::vector<int> amounts;
            if (money.complete) {
                amounts = {money.rate, money.mileage, money.totalExpense, money.grandTotal};
                amounts.insert(amounts.end(), money.expenses.begin(), money.expenses.end());
            }
            const int count = int(columns.size());
            std::vector<bool> isAmount(static_cast<size_t>(count), false);
            for (const int c : amounts)
                isAmount[size_t(c)] = true;
            std::vector<QVariant> row(static_cast<size_t>(count));
            platform::ReadAhead trips(cursor);
            loadCells(
                columns,
                [&](RowCells& cells) {
                    if (!trips.next())
                        return false;
                    for (int c = 0; c < count; ++c) {
                        if (isAmount[size_t(c)]) {
                            row[size_t(c)] = trips.value(c);
                        } else {
                            cells.setCell(c, trips.cell(c), trips.isDateColumn(c));
                            // The miles too: an older row's empty mileage is read from them.
                            if (c == money.miles)
                                row[size_t(c)] = trips.value(c);
                        }
                    }
                    money::readTrip(row, money);
                    for (const int c : amounts)
                        cells.setValue(c, row[size_t(c)]);
                    return true;
                },
                atMost);
        });
    } catch (const platform::Error&) {
        // As LoadTrips, which hands on no set when the log cannot be read.
        throw platform::Error(platform::err::ObjectNotSet);
    }
    m_readFrom = travelLog().strConnect();
}

bool TripRows::isCurrent() const
{
    return !m_readFrom.isNull() && m_readFrom == travelLog().strConnect();
}

void TripRows::follow(const QObject* by, const TripChange& change)
{
    try {
        if (change.kind == TripChange::Several)
            loadAll();
        else if (change.kind == TripChange::Deleted)
            remove(change.tripID);
        else
            followOne(change.tripID);
    } catch (const std::exception&) {
        return;  // unreadable just now: the lists stay as they were
    }
    emit followed(by, change);
}

void TripRows::followOne(const QString& tripID)
{
    const std::unique_ptr<Recordset> trip = readTrips(travelLog().LoadTrip(tripID));
    if (trip->recordCount() == 0) {
        remove(tripID);
        return;
    }
    std::vector<QVariant> values(size_t(fields().size()));
    for (int f = 0; f < fields().size(); ++f)
        values[size_t(f)] = trip->value(0, trip->columnIndex(fields()[f]));
    put(values);
}

std::shared_ptr<TripRows> SharedTripRows()
{
    static std::weak_ptr<TripRows> shared;
    std::shared_ptr<TripRows> rows = shared.lock();
    if (!rows) {
        rows = std::make_shared<TripRows>();
        shared = rows;
    }
    return rows;
}

TripRows* TripRowsOf(gui::RecordListModel* model)
{
    return qobject_cast<TripRows*>(model->rows().get());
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
