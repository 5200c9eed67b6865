/*
 * Keeps the display cells of a frame-number track in step with the scene length, in two calls
 * around the model's own change. about_to_change_length must run while the old keys still exist,
 * because it finds the displays through them. have_changed_length runs once the new keys are there
 * and fills in the missing displays.
 */
#include "xsheet/ui/columns/DisplayFrameNumberSubColumn.h"

#include <vector>

#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/columns/FrameNumberFormatInspector.h"

DisplayFrameNumberSubColumn::DisplayFrameNumberSubColumn(SubColumn* sub_column,
                                                         DisplayColumn* container)
    : DisplaySubColumn(sub_column, container) {}

DisplayFrameNumberSubColumn::~DisplayFrameNumberSubColumn() = default;

ColumnSubInspector* DisplayFrameNumberSubColumn::inq_column_sub_inspector() {
    return FrameNumberFormatInspector::inq_inspector();
}

void DisplayFrameNumberSubColumn::about_to_change_length(int new_length) {
    const int length = inq_scene_length();
    if (!m_sub_column || new_length >= length) {
        return;
    }
    BaseCellList* keys = m_sub_column->inq_key_cell_list();
    std::vector<BaseDisplayCell*> going;
    // Going from 12 frames to 10 collects the displays of frames 11 and 12; they are deleted
    // together after the search.
    for (int frame = new_length + 1; frame <= length; ++frame) {
        BaseCell* key = keys->find_cell(frame);
        BaseDisplayCell* cell = key ? key->inq_display_cell() : nullptr;
        if (cell != nullptr) {
            going.push_back(cell);
        }
    }
    remove_and_delete_cells(going);
}

void DisplayFrameNumberSubColumn::have_changed_length() {
    if (!m_sub_column) {
        return;
    }
    for (KeyCell* key = m_sub_column->inq_first_key(); key; key = key->inq_next_key()) {
        // Keys that already have a display are passed over, so a repeated call adds no second
        // cell.
        if (key->inq_display_cell() != nullptr) {
            continue;
        }
        if (BaseDisplayCell* cell =
                XSUIFactory::create_cell(key->class_name(), key, nullptr, key->inq_number())) {
            add_cell(cell);
        }
    }
    const double minimum = calc_minimum_required_width();
    if (inq_width() != minimum) {
        update_width(minimum);
    }
}
