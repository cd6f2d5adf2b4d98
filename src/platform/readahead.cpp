// The read-ahead thread and the batches it hands over.
#include "readahead.h"

#include <system_error>

namespace platform {

namespace {

// Batches read and not yet reached: enough to ride over an uneven reader, few enough that a
// list reads what it keeps and not much more.
constexpr size_t kBatchesAhead = 4;

}  // namespace

ReadAhead::ReadAhead(Cursor& cursor, int rowsPerBatch)
    : m_cursor(cursor), m_rowsPerBatch(size_t(std::max(1, rowsPerBatch))), m_current(std::make_unique<Batch>())
{
    for (int c = 0; c < cursor.columns().size(); ++c)
        m_date.push_back(cursor.isDateColumn(c));
    try {
        m_thread = std::thread([this] { read(m_cursor, m_rowsPerBatch); });
    } catch (const std::system_error&) {
        // No thread to be had (a process at its limit): the rows are read as they are reached.
    }
}

ReadAhead::~ReadAhead()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool ReadAhead::next()
{
    if (++m_row < m_current->rows)
        return true;
    m_row = 0;
    if (!m_thread.joinable()) {  // row by row, so that a failure comes where its row would
        fill(m_cursor, *m_current, 1);
        m_current->pointCells();
        return m_current->rows > 0;
    }
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return !m_ready.empty() || m_finished; });
    if (m_ready.empty()) {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        m_current->rows = 0;
        return false;
    }
    m_spare.push_back(std::exchange(m_current, std::move(m_ready.front())));
    m_ready.pop_front();
    hold.unlock();
    m_changed.notify_all();
    return true;  // a batch is never handed over empty
}

std::vector<QVariant> ReadAhead::row() const
{
    std::vector<QVariant> values;
    values.reserve(m_date.size());
    for (size_t c = 0; c < m_date.size(); ++c)
        values.push_back(value(int(c)));
    return values;
}

void ReadAhead::read(Cursor& cursor, size_t rowsPerBatch)
{
    std::exception_ptr failure;
    try {
        for (bool more = true; more;) {
            std::unique_ptr<Batch> batch = spareBatch();
            if (!batch)
                break;  // stopped
            try {
                more = fill(cursor, *batch, rowsPerBatch);
            } catch (...) {
                failure = std::current_exception();
                more = false;
            }
            batch->pointCells();  // the rows read before a failure are handed on too
            if (batch->rows > 0) {
                const std::lock_guard<std::mutex> hold(m_lock);
                m_ready.push_back(std::move(batch));
            }
            m_changed.notify_all();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_failure = failure;
        m_finished = true;
    }
    m_changed.notify_all();
}

// Waits for room ahead; none once the reader has stopped.
std::unique_ptr<ReadAhead::Batch> ReadAhead::spareBatch()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_stop || m_ready.size() < kBatchesAhead; });
    if (m_stop)
        return nullptr;
    if (m_spare.empty())
        return std::make_unique<Batch>();
    std::unique_ptr<Batch> batch = std::move(m_spare.back());
    m_spare.pop_back();
    return batch;
}

bool ReadAhead::fill(Cursor& cursor, Batch& batch, size_t rowsPerBatch)
{
    const size_t columns = m_date.size();
    batch.cells.resize(rowsPerBatch * columns);
    batch.bytes.clear();
    batch.rows = 0;
    bool more = true;
    try {
        while (batch.rows < rowsPerBatch) {
            if (!cursor.next()) {
                more = false;
                break;
            }
            Cursor::Cell* cells = batch.cells.data() + batch.rows * columns;
            for (size_t c = 0; c < columns; ++c) {
                cells[c] = cursor.cell(int(c));
                if (cells[c].bytes)
                    batch.bytes.append(cells[c].bytes, size_t(cells[c].size));
            }
            ++batch.rows;
        }
    } catch (...) {
        batch.cells.resize(batch.rows * columns);  // the rows before the failure are whole
        throw;
    }
    batch.cells.resize(batch.rows * columns);
    return more;
}

// The bytes lie end to end in cell order, so each cell's begin where the one before ended.
void ReadAhead::Batch::pointCells()
{
    const char* at = bytes.data();
    for (Cursor::Cell& cell : cells)
        if (cell.bytes) {
            cell.bytes = at;
            at += cell.size;
        }
}

}  // namespace platform
