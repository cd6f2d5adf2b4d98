// A stored trip's receipts are read and changed through the data layer, which opens the log for
// each one as the component does and tells the other windows of every change.
#include "trips/receiptbasket.h"

#include "platform/error.h"
#include "platform/sha256.h"
#include "travel/travellog.h"

#include <QFileInfo>

namespace {

// Maps an expense to its place in the counts and in the sort order. A receipt of the trip itself,
// with no expense, takes the slot after the last name: with ten names, expense 3 gives 3 and none
// gives 10.
int slotOf(receipts::Expense expense)
{
    return expense ? *expense : int(receipts::expenseNames().size());
}

}  // namespace

ReceiptBasket::ReceiptBasket(QObject* parent) : QObject(parent)
{
    travelLog().followReceipts(this, [this](const QObject* by, const QString& tripID) { follow(by, tripID); });
}

// Another window changed the receipts of the trip shown here (or every trip's): the counts follow.
void ReceiptBasket::follow(const QObject* by, const QString& tripID)
{
    // This basket's own changes are skipped because announce() already emits changed() for them. A
    // basket without a trip ID holds its receipts only here, so no change in the log concerns it.
    if (by != this && !m_tripID.isEmpty() && (tripID.isEmpty() || tripID == m_tripID))
        emit changed();
}

void ReceiptBasket::showTrip(const QString& tripID)
{
    m_tripID = tripID;
    m_waiting.clear();
    emit changed();
}

std::vector<ReceiptBasket::Item> ReceiptBasket::items() const
{
    std::vector<Item> found;
    if (!m_tripID.isEmpty()) {
        for (receipts::Receipt& r : travelLog().Receipts(m_tripID))
            found.push_back({r.id, -1, std::move(r)});
        return found;
    }
    // The index is taken before the sort, so an item still leads move(), remove() and bytes() to
    // its entry in m_waiting wherever the sort puts it.
    for (size_t i = 0; i < m_waiting.size(); ++i)
        found.push_back({0, int(i), m_waiting[i].receipt});
    // The sort must be stable: receipts of the same expense keep the order they were added in.
    std::stable_sort(found.begin(), found.end(), [](const Item& a, const Item& b) {
        return slotOf(a.receipt.expense) < slotOf(b.receipt.expense);
    });
    return found;
}

std::vector<int> ReceiptBasket::counts() const
{
    // A stored trip's counts come from the log without its receipts' thumbnails: the trip
    // windows ask at every row they show.
    if (!m_tripID.isEmpty())
        return travelLog().ReceiptCounts(m_tripID);
    std::vector<int> counts(receipts::expenseNames().size() + 1, 0);
    for (const Waiting& waiting : m_waiting)
        ++counts[size_t(slotOf(waiting.receipt.expense))];
    return counts;
}

int ReceiptBasket::countOf(receipts::Expense expense) const
{
    return counts()[size_t(slotOf(expense))];
}

void ReceiptBasket::add(receipts::Expense expense, const QString& fileName, const QByteArray& bytes)
{
    // Counted before the change, since announce() tells a gain from a loss by comparing the two
    // counts.
    const int before = countOf(expense);
    try {
        if (!m_tripID.isEmpty()) {
            travelLog().AddReceipt(m_tripID, {expense, fileName, bytes}, this);
        } else {
            // Examined before anything is stored, so a file refused here leaves m_waiting as it
            // was.
            const receipts::Examined examined = receipts::examine(bytes);
            receipts::Receipt r;
            r.expense = expense;
            r.fileName = QFileInfo(fileName).fileName();
            r.mediaType = examined.mediaType;
            r.size = bytes.size();
            r.sha256 = QString::fromLatin1(platform::Sha256::hexHash(bytes));
            r.pages = examined.pages;
            r.thumbnail = examined.thumbnail;
            m_waiting.push_back({r, bytes});
        }
    } catch (const platform::Error& e) {
        // The error number is kept and only the text gains the file name. Leaving here skips
        // announce(), so a refused file emits no signal.
        throw platform::Error(
            e.number(), QStringLiteral("%1 was not added: %2").arg(QFileInfo(fileName).fileName(), e.description()));
    }
    announce(expense, before);
}

void ReceiptBasket::move(const Item& item, receipts::Expense expense)
{
    const receipts::Expense from = item.receipt.expense;
    // Both counts are needed before the move: taking the only receipt of expense 2 to expense 5
    // emits emptied for 2, then gained for 5.
    const int beforeFrom = countOf(from), beforeTo = countOf(expense);
    if (item.id) {
        travelLog().MoveReceipt(item.id, expense, this);
    } else if (item.waiting >= 0 && size_t(item.waiting) < m_waiting.size()) {
        m_waiting[size_t(item.waiting)].receipt.expense = expense;
    }
    announce(from, beforeFrom);
    announce(expense, beforeTo);
}

void ReceiptBasket::remove(const Item& item)
{
    const int before = countOf(item.receipt.expense);
    if (item.id) {
        travelLog().RemoveReceipt(item.id, this);
    } else if (item.waiting >= 0 && size_t(item.waiting) < m_waiting.size()) {
        // Later entries move down by one, so items fetched before this hold outdated places and
        // must be read again through items().
        m_waiting.erase(m_waiting.begin() + item.waiting);
    }
    announce(item.receipt.expense, before);
}

QByteArray ReceiptBasket::bytes(const Item& item) const
{
    if (!item.id)
        return item.waiting >= 0 && size_t(item.waiting) < m_waiting.size() ? m_waiting[size_t(item.waiting)].bytes
                                                                            : QByteArray();
    return travelLog().ReceiptBytes(item.id);
}

void ReceiptBasket::storeWaiting(const QString& tripID)
{
    std::vector<TravelLog::NewReceipt> waiting;
    for (const Waiting& w : m_waiting)
        waiting.push_back({w.receipt.expense, w.receipt.fileName, w.bytes});
    // Stored first, because showTrip() drops the waiting receipts; if this throws, they are still
    // here.
    travelLog().AddReceipts(tripID, waiting, this);
    showTrip(tripID);
}

void ReceiptBasket::announce(receipts::Expense expense, int before)
{
    const int now = countOf(expense);
    emit changed();
    // Going from 3 to 2 emits only changed(); emptied needs a fall to 0 from above it.
    if (now > before)
        emit gained(expense);
    else if (now == 0 && before > 0)
        emit emptied(expense);
}
