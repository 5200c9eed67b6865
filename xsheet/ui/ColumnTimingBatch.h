#pragma once
// ColumnTimingBatch: retimes several tracks as one undo step. While a batch
// is alive, DisplaySubColumn::generate_time_change_event hands it each
// track's old and new key frames instead of recording them; record() then
// asks once about lengthening the scene (for the latest new frame of all:
// "Continue" makes its own step "Change length", "Cancel" changes nothing)
// and moves every track's keys as the one step "Column Timing".
//
//     ColumnTimingBatch batch;
//     for (DisplaySubColumn* track : tracks) track->time_col_by_number(2);
//     batch.record();
//
// Only one batch is open at a time: a batch made while another is open
// gathers nothing and records nothing. A batch destroyed without record()
// drops what it gathered. One thread only (the user-interface thread).

#include <memory>
#include <vector>

class DisplaySubColumn;
class IntArray;

class ColumnTimingBatch {
  public:
    ColumnTimingBatch();
    ColumnTimingBatch(const ColumnTimingBatch&) = delete;
    ColumnTimingBatch& operator=(const ColumnTimingBatch&) = delete;
    ~ColumnTimingBatch();

    // The open batch, or null.
    static ColumnTimingBatch* inq_open();
    // Takes target's old and new key frames (both owned from here on).
    void gather(DisplaySubColumn* target, IntArray* old_rows, IntArray* new_rows);
    // Retimes what was gathered as one step; nothing when nothing was.
    // The batch is closed afterwards.
    void record();

  private:
    struct Retiming;
    std::vector<Retiming> m_retimings;
    bool m_open = false;
};
