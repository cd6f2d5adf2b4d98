// ListFinder: what a list shows once the owner types into its filter box or clicks a column
// header: the rows whose chosen columns contain the typed text (case and accents ignored), in
// the order of the clicked column. Left alone the list shows every row in its loaded order.
// The list's own model does the showing, so a picked row reads as before.
#pragma once

#include "gui/recordlistmodel.h"

#include <QCollator>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLineEdit;
class QTimer;
class QTreeView;

namespace gui {

// Text folded for finding as names compare (readingKey), so "Zürich" and "zurich" meet.
QString foldForSearch(const QString& text);

// The searched texts of every stored row, folded and joined, kept as UTF-8 in one buffer: a
// byte match of UTF-8 texts is a match of the texts, and a long list keeps a fraction of the
// memory that a string a row takes. A row set again leaves its old bytes behind until the
// texts are cleared.
class FoldedTexts {
public:
    void clear();
    void resize(size_t rows);
    void set(size_t row, std::string_view utf8);
    bool contains(size_t row, std::string_view needle) const;

private:
    std::string m_bytes;
    std::vector<size_t> m_begin;
    std::vector<quint32> m_size;
    size_t m_setCount = 0;
};

class ListFinder : public QObject {
    Q_OBJECT
public:
    // searched: the columns whose shown text the filter looks in.
    ListFinder(RecordListModel* list, std::vector<int> searched, QObject* parent = nullptr);

    void setFilterText(const QString& text);
    // Reads and folds the searched texts ahead of the first keystroke (when the box is entered).
    void prepare();
    QString filterText() const { return m_text; }
    // Sorts by a column: dates as dates, numbers as numbers, texts the way names sort with
    // their digits as numbers. Rows that tie keep their loaded order.
    void sortBy(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }  // -1: the loaded order
    Qt::SortOrder sortOrder() const { return m_order; }

private:
    void reload();
    void show();
    // The searched texts are made a slice at a time while the window waits for the owner, and
    // all that is left of them when a filter needs them before that.
    void prepareSlice();
    void buildHaystack();
    // Texts already shown and folded, as UTF-8, while every row's haystack is made.
    struct TextCache {
        // Days and numbers repeat from trip to trip: by column and cell as kept.
        QHash<std::pair<int, qint64>, std::string> shown;
        QHash<QString, std::string> folded;  // texts beyond ASCII, by their shown text
    };
    // Puts a row's searched texts, folded and joined, into haystack as UTF-8.
    void makeHaystack(int storedRow, TextCache* cache, std::string& haystack) const;
    bool passes(int storedRow) const;
    bool holdsFilterText(int storedRow) const;
    bool keyLess(int a, int b) const;
    // One stored row was put or removed: it takes its place, the others keep theirs.
    void followRow(int storedRow);
    void placeRow(int storedRow, bool live);

    QPointer<RecordListModel> m_list;
    std::vector<int> m_searched;
    QString m_text;
    QString m_folded;
    QByteArray m_foldedUtf8;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QCollator m_names;
    std::vector<ListRows::SortKey> m_keys;  // per stored row: its key in the sort column
    std::vector<int> m_ordered;             // the stored rows in the chosen order
    std::vector<int> m_shown;               // those of them the list shows
    FoldedTexts m_haystack;                 // per stored row: its searched texts, folded, joined
    bool m_haystackReady = false;
    int m_prepared = 0;  // the stored rows before this one have their haystack
    TextCache m_cache;   // while the haystack is being made
    QTimer* m_preparing = nullptr;
};

// Puts the filter box (objectName txtFilter) to work on a list and lets the list's headers
// sort it: a click sorts by that column, a second click on it reverses.
ListFinder* attachFinder(QTreeView* view, RecordListModel* list, QLineEdit* box, std::vector<int> searched);

}  // namespace gui
