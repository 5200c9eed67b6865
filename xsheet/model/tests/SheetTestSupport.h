#pragma once
// Helpers shared by the exposure-sheet tests: a sheet with one column and
// one track, and a watcher that records what it is told.

#include <memory>
#include <utility>
#include <vector>

#include "platform/krvlib/SlotList.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/ColumnWatcher.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/SubColumnWatcher.h"
#include "xsheet/model/XSheet.h"

// A sheet of `length` frames holding one column named "Col" with one track
// named "Track" (a plain SubColumn unless another is given).
struct SheetFixture {
    explicit SheetFixture(int length = 24, SubColumn* track = nullptr) {
        sheet = std::make_unique<XSheet>(nullptr);
        sheet->set_length(length);
        column = new Column();
        column->init_after_construction();
        column->set_header_text("Col");
        sheet->add_column(column, nullptr);
        sub = track != nullptr ? track : new SubColumn();
        sub->init_after_construction();
        sub->set_header_text("Track");
        column->add_sub_column(sub, nullptr);
    }

    // Makes keys at the given frames (plain keys hold).
    std::vector<KeyCell*> keys_at(std::initializer_list<int> frames) {
        std::vector<KeyCell*> made;
        for (int f : frames) {
            made.push_back(sub->make_key(f));
        }
        return made;
    }

    std::vector<int> key_frames() const {
        std::vector<int> frames;
        for (BaseCell* c = sub->inq_key_cell_list()->inq_first_cell(); c != nullptr;
             c = c->inq_next()) {
            frames.push_back(c->inq_number());
        }
        return frames;
    }

    std::unique_ptr<XSheet> sheet;
    Column* column = nullptr;
    SubColumn* sub = nullptr;
};

// Records the notifier calls and the closing notice.
class RecordingWatcher : public SubColumnWatcher {
  public:
    RecordingWatcher(SubColumn* sub, unsigned long label, ColumnWatcher* parent)
        : SubColumnWatcher(sub, label, parent) {}
    void range_changed_notifier(int first, int last) override { calls.emplace_back(first, last); }
    bool inq_tell_notifier() override { return tell; }
    void scene_closing() override { ++closings; }

    std::vector<std::pair<int, int>> calls;
    bool tell = true;
    int closings = 0;
};

// A column watcher whose track watchers record, and which records itself.
class RecordingColumnWatcher : public ColumnWatcher {
  public:
    RecordingColumnWatcher(Column* column, unsigned long label, ColumnWatcher* parent)
        : ColumnWatcher(column, label, parent) {}
    void range_changed_notifier(int first, int last) override { calls.emplace_back(first, last); }

    std::vector<std::pair<int, int>> calls;

  protected:
    SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent) override {
        return new RecordingWatcher(sub, label, parent);
    }
};

inline std::vector<std::pair<int, int>> ranges_of(const SlotList& slots) {
    return {slots.inq_ranges().begin(), slots.inq_ranges().end()};
}
