// The receipts of the trip a trip window shows. A stored trip's receipts are read and changed in
// the log at once; a trip not yet saved keeps them here until its Save stores them with it.
#pragma once

#include "travel/receipts.h"

#include <QObject>
#include <QString>
#include <vector>

class ReceiptBasket : public QObject {
    Q_OBJECT
public:
    explicit ReceiptBasket(QObject* parent = nullptr);

    // The stored trip whose receipts are shown; an empty ID: a new trip, whose receipts wait
    // here. Receipts waiting for a new trip are dropped when another trip is shown.
    void showTrip(const QString& tripID);
    QString tripID() const { return m_tripID; }

    struct Item {
        qint64 id = 0;     // the stored receipt; 0 while it waits for its trip's Save
        int waiting = -1;  // its place among the waiting ones
        receipts::Receipt receipt;
    };
    // The trip's receipts by expense (the trip's own last), then as added.
    std::vector<Item> items() const;
    // How many receipts each expense holds; index 10: the whole trip's.
    std::vector<int> counts() const;

    // Examines and adds a file; platform::Error naming the file and the reason when it is refused.
    void add(receipts::Expense expense, const QString& fileName, const QByteArray& bytes);
    void move(const Item& item, receipts::Expense expense);
    void remove(const Item& item);
    QByteArray bytes(const Item& item) const;

    // Receipts waiting for a new trip's Save.
    int waitingCount() const { return int(m_waiting.size()); }
    // Stores the waiting receipts with the trip just saved, in one transaction, and shows it.
    void storeWaiting(const QString& tripID);

signals:
    // The receipts changed, here or (a stored trip's) in another window; here `expense` gained one
    // (ticks its flag) or lost its last (may untick).
    void changed();
    void gained(receipts::Expense expense);
    void emptied(receipts::Expense expense);

private:
    void follow(const QObject* by, const QString& tripID);

    struct Waiting {
        receipts::Receipt receipt;
        QByteArray bytes;
    };
    void announce(receipts::Expense expense, int before);
    int countOf(receipts::Expense expense) const;

    QString m_tripID;
    std::vector<Waiting> m_waiting;
};
