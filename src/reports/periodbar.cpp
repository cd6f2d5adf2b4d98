// The period and traveller bar.
#include "periodbar.h"

#include "dataReport.h"
#include "kit/datebox.h"
#include "platform/error.h"
#include "travel/travellog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// It must equal the index of the item the constructor adds after its loop over QuickPeriod,
// because items are told apart by index alone; a new quick period moves it.
constexpr int kChosenDates = 7;  // the entry after the quick choices: dates set by hand
const QString kAllTravellers = QStringLiteral("All travellers");

// The box starts disabled because its tick box starts unticked. It still holds a real date, today,
// so there is something to show before a bound is chosen.
kit::DateBox* dateBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new kit::DateBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setDate(QDate::currentDate());
    box->setCalendarPopup(true);
    box->setEnabled(false);
    return box;
}

}  // namespace

// NAMES is not a collation SQLite has built in, so the connection behind the data source has to
// supply it. A failed read leaves here as an exception, which the bar catches where it calls this.
QStringList TravellersWithTrips()
{
    ReportDataSource source;
    const auto rows = source.run(QStringLiteral(
        "SELECT DISTINCT UserName FROM tblTrips WHERE UserName IS NOT NULL ORDER BY UserName COLLATE NAMES"));
    QStringList names;
    for (int r = 0; r < rows->recordCount(); ++r)
        names << rows->value(r, 0).toString();
    return names;
}

// Turning the text into a Julian day and back exposes impossible dates: 2024-02-30 comes back as
// 2024-03-01, differs from the stored text and is left out. ISO dates sort as text in calendar
// order, so min and max need no conversion.
std::pair<QDate, QDate> TripStartSpan()
{
    ReportDataSource source;
    // The day part, as a period compares it; a text that is no real day belongs to no period.
    const auto rows =
        source.run(QStringLiteral("SELECT min(substr(StartDate, 1, 10)), max(substr(StartDate, 1, 10)) FROM tblTrips "
                                  "WHERE date(julianday(substr(StartDate, 1, 10))) IS substr(StartDate, 1, 10)"));
    if (rows->recordCount() == 0)
        return {};
    // With no matching trip the aggregates still give one row, of NULLs. These become empty
    // strings and then invalid dates, which is how the caller learns that there is no span.
    return {QDate::fromString(rows->value(0, 0).toString(), Qt::ISODate),
            QDate::fromString(rows->value(0, 1).toString(), Qt::ISODate)};
}

PeriodBar::PeriodBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barPeriod"));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("cboPeriod"));
    // The item's index is the QuickPeriod's value, and cboPeriod_Changed casts it straight back,
    // so nothing may be inserted before or between these items.
    for (int q = 0; q <= int(report::QuickPeriod::LastMonth); ++q)
        m_period->addItem(report::quickPeriodName(report::QuickPeriod(q)));
    m_period->addItem(QStringLiteral("Chosen dates"));
    m_period->setToolTip(QStringLiteral("Trips belong to a period by their start date"));
    m_useFrom = new QCheckBox(QStringLiteral("Fro&m"), this);
    m_useFrom->setObjectName(QStringLiteral("chkFrom"));
    m_from = dateBox("datFrom", QStringLiteral("From"), this);
    m_useTo = new QCheckBox(QStringLiteral("&To"), this);
    m_useTo->setObjectName(QStringLiteral("chkTo"));
    m_to = dateBox("datTo", QStringLiteral("To"), this);
    m_traveller = new QComboBox(this);
    m_traveller->setObjectName(QStringLiteral("cboTraveller"));
    m_traveller->addItem(kAllTravellers);
    try {
        m_traveller->addItems(TravellersWithTrips());
    } catch (const platform::Error&) {
        // Without the list the bar still chooses periods; the report says what is wrong.
    }
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblPeriodNote"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Trips:"), this));
    layout->addWidget(m_period);
    layout->addWidget(m_useFrom);
    layout->addWidget(m_from);
    layout->addWidget(m_useTo);
    layout->addWidget(m_to);
    layout->addWidget(new QLabel(QStringLiteral("Traveller:"), this));
    layout->addWidget(m_traveller);
    layout->addWidget(m_note);
    layout->addStretch();

    // The signals are connected only after the controls are filled: the first item added moves a
    // combo box from index -1 to 0, which would otherwise announce a choice during construction.
    connect(m_period, &QComboBox::currentIndexChanged, this, &PeriodBar::cboPeriod_Changed);
    connect(m_useFrom, &QCheckBox::toggled, this, [this](bool on) { chkBound_Toggled(m_from, on); });
    connect(m_useTo, &QCheckBox::toggled, this, [this](bool on) { chkBound_Toggled(m_to, on); });
    connect(m_from, &QDateEdit::dateChanged, this, &PeriodBar::bound_Changed);
    connect(m_to, &QDateEdit::dateChanged, this, &PeriodBar::bound_Changed);
    connect(m_traveller, &QComboBox::currentIndexChanged, this, &PeriodBar::cboTraveller_Changed);
    travelLog().followTrips(this, [this](const QObject*, const TripChange&) { followTripChanges(); });
}

// The period list is not consulted. A quick period counts only through the tick boxes and dates
// showDates() has set, so those are the one source of the bounds; traveller index 0 means no
// restriction.
report::TripFilter PeriodBar::filter() const
{
    report::TripFilter f;
    if (m_useFrom->isChecked())
        f.from = m_from->date();
    if (m_useTo->isChecked())
        f.to = m_to->date();
    if (m_traveller->currentIndex() > 0)
        f.user = m_traveller->currentText();
    return f;
}

void PeriodBar::setFilter(const report::TripFilter& filter)
{
    // While this is set the handlers neither announce nor touch the remembered period, so the
    // several changes below end in the one announce() at the end.
    m_quiet = true;
    showDates(filter.from, filter.to);
    int index = 0;
    // Entry 0 stands for no bounds and is the fallback, so the search starts at 1. It does not
    // stop at a match: if two quick periods have the same bounds today, the later one is shown.
    for (int q = 1; q < kChosenDates; ++q) {
        const auto [from, to] = report::quickPeriod(report::QuickPeriod(q), QDate::currentDate());
        if (from == filter.from && to == filter.to)
            index = q;
    }
    if (index == 0 && (filter.from.isValid() || filter.to.isValid()))
        index = kChosenDates;
    m_period->setCurrentIndex(index);
    const int traveller = filter.user.isEmpty() ? 0 : m_traveller->findText(filter.user);
    // A traveller missing from the list is added at its end, so that filter() gives back the name
    // that was set instead of falling to all travellers.
    if (traveller < 0)
        m_traveller->addItem(filter.user);
    m_traveller->setCurrentIndex(traveller < 0 ? m_traveller->count() - 1 : traveller);
    m_quiet = false;
    announce();
}

void PeriodBar::setTripCount(int trips)
{
    // Clears the red that announce() sets for a backwards choice.
    m_note->setStyleSheet(QString());
    m_note->setText(trips == 0   ? QStringLiteral("No trips in this choice.")
                    : trips == 1 ? QStringLiteral("1 trip")
                                 : QStringLiteral("%1 trips").arg(trips));
}

// Callers set m_quiet first, since ticking and dating the boxes runs their handlers. An open bound
// only unticks its box; the date in it stays but is not used by filter().
void PeriodBar::showDates(QDate from, QDate to)
{
    m_chosenFrom = from;
    m_chosenTo = to;
    m_useFrom->setChecked(from.isValid());
    m_useTo->setChecked(to.isValid());
    if (from.isValid())
        m_from->setDate(from);
    if (to.isValid())
        m_to->setDate(to);
    m_from->setEnabled(from.isValid());
    m_to->setEnabled(to.isValid());
}

void PeriodBar::cboPeriod_Changed(int index)
{
    // Picking the entry for chosen dates changes no bound, so there is nothing to announce.
    if (m_quiet || index == kChosenDates)
        return;
    m_quiet = true;
    const auto [from, to] = report::quickPeriod(report::QuickPeriod(index), QDate::currentDate());
    showDates(from, to);
    m_quiet = false;
    announce();
}

// A bound ticked on starts at the period's first or last day: that of the period chosen last,
// or else of the trips in the log, so that the first choice already holds trips; today when
// the log has none or cannot be read.
void PeriodBar::chkBound_Toggled(kit::DateBox* box, bool on)
{
    if (on && !m_quiet) {
        const bool first = box == m_from;
        // The remembered bound outlives unticking while the other bound stays ticked: with 1 to 31
        // May chosen, unticking From and ticking it again brings back 1 May. Once both are
        // unticked, bound_Changed() forgets them and the log's span is used.
        QDate start = first ? m_chosenFrom : m_chosenTo;
        if (!start.isValid()) {
            try {
                const auto [earliest, latest] = TripStartSpan();
                start = first ? earliest : latest;
            } catch (const platform::Error&) {
                // The report says what is wrong with the log; the box starts at today.
            }
        }
        // Keeps setDate() from announcing through dateChanged; bound_Changed() below does it once.
        m_quiet = true;
        box->setDate(start.isValid() ? start : QDate::currentDate());
        m_quiet = false;
    }
    bound_Changed();
}

void PeriodBar::bound_Changed()
{
    // Done before the quiet check, so the boxes follow their ticks even while the bar sets its own
    // controls.
    m_from->setEnabled(m_useFrom->isChecked());
    m_to->setEnabled(m_useTo->isChecked());
    if (m_quiet)
        return;
    if (m_useFrom->isChecked())
        m_chosenFrom = m_from->date();
    if (m_useTo->isChecked())
        m_chosenTo = m_to->date();
    if (!m_useFrom->isChecked() && !m_useTo->isChecked())
        m_chosenFrom = m_chosenTo = QDate();  // back to every trip
    m_quiet = true;
    // Without the quiet flag, going back to index 0 would run cboPeriod_Changed and announce a
    // second time.
    m_period->setCurrentIndex(m_useFrom->isChecked() || m_useTo->isChecked() ? kChosenDates : 0);
    m_quiet = false;
    announce();
}

void PeriodBar::cboTraveller_Changed()
{
    if (!m_quiet)
        announce();
}

// Trips saved, deleted or renamed in another window: the travellers listed follow, and the
// choice stays, so the bar still names what the report shows.
void PeriodBar::followTripChanges()
{
    QStringList names;
    try {
        names = TravellersWithTrips();
    } catch (const platform::Error&) {
        return;  // unreadable just now: the list stays as it was
    }
    const QString chosen = m_traveller->currentIndex() > 0 ? m_traveller->currentText() : QString();
    // A chosen traveller whose last trip has gone stays listed, after the sorted names, so that
    // the selection below can find it.
    if (!chosen.isEmpty() && !names.contains(chosen))
        names << chosen;
    // Clearing and refilling moves the index several times. Nothing is announced afterwards
    // either, because the filter is the same as before.
    m_quiet = true;
    m_traveller->clear();
    m_traveller->addItem(kAllTravellers);
    m_traveller->addItems(names);
    m_traveller->setCurrentIndex(chosen.isEmpty() ? 0 : m_traveller->findText(chosen));
    m_quiet = false;
}

// The one place that emits changed. A backwards choice emits nothing, so listeners keep the last
// sound one until the dates are put right.
void PeriodBar::announce()
{
    const report::TripFilter f = filter();
    if (f.isBackwards()) {
        m_note->setStyleSheet(QStringLiteral("color: #b00000"));
        m_note->setText(QStringLiteral("From is after To."));
        return;
    }
    emit changed(f);
}
