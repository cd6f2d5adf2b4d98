// ReadAhead: a cursor's rows read on a thread of their own, some batches ahead of the reader.
// A list that keeps every row of a long log turns the cells of one batch into its own form
// while SQLite decrypts and steps through the next; on two cores the reading costs little more
// than the slower of the two.
#pragma once

#include "cursor.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class ReadAhead {
public:
    // From the cursor's current place on. Until next() has returned false, or this is gone,
    // the cursor and its connection belong to the reading thread: the caller touches neither.
    explicit ReadAhead(Cursor& cursor, int rowsPerBatch = 256);
    // Stops the reading where it is and waits for its thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Moves to the next row; false once the last has been passed. What the cursor threw while
    // reading ahead is thrown here, after the rows it read before.
    bool next();
    // The current row's cells, as the cursor gave them; their bytes stay valid until next().
    const Cursor::Cell& cell(int column) const { return m_current->cells[m_row * m_date.size() + size_t(column)]; }
    bool isDateColumn(int column) const { return m_date[size_t(column)]; }
    // A cell as the cursor's value() reads it.
    QVariant value(int column) const { return Cursor::valueOf(cell(column), isDateColumn(column)); }
    std::vector<QVariant> row() const;

private:
    struct Batch {
        std::vector<Cursor::Cell> cells;  // row by row
        std::string bytes;                // every text and blob of the batch, end to end, in cell order
        size_t rows = 0;
        // Points the cells at their bytes once the store has stopped growing (and moving).
        void pointCells();
    };

    // The thread's work: batch after batch until the last row, a failure or a stop.
    void read(Cursor& cursor, size_t rowsPerBatch);
    // False once the cursor has passed its last row.
    bool fill(Cursor& cursor, Batch& batch, size_t rowsPerBatch);
    std::unique_ptr<Batch> spareBatch();

    Cursor& m_cursor;
    size_t m_rowsPerBatch;
    std::vector<bool> m_date;  // per column: declared DATE
    std::unique_ptr<Batch> m_current;
    size_t m_row = 0;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_ready;   // read, not yet reached
    std::vector<std::unique_ptr<Batch>> m_spare;  // reached and left, to be filled again
    bool m_finished = false;                      // the thread has read its last batch
    bool m_stop = false;                          // the reader wants no more
    std::exception_ptr m_failure;
    std::thread m_thread;  // last: started once everything above stands
};

}  // namespace platform
