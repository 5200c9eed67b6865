/*
 * Swaps the file name of an image key and refreshes what shows it. Doing and undoing share apply
 * and differ only in the file they hand over, with null standing for no picture. The key is held
 * as a plain pointer, so it must outlive the event.
 */
#include "xsheet/ui/columns/ReplaceImageEvt.h"

#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/KeyCellSelectionList.h"

// A null pointer and a null string both end up as a null m_old_file, so undo has a single case to
// test.
ReplaceImageEvt::ReplaceImageEvt(KeyCell* key, const KRVString* old_file, const KRVString& new_file)
    : ChangeEvt(nullptr, true),
      m_key(key),
      m_old_file(old_file != nullptr && !old_file->is_null()
                     ? std::make_unique<KRVString>(*old_file)
                     : nullptr),
      m_new_file(new_file) {}

ReplaceImageEvt::~ReplaceImageEvt() = default;

void ReplaceImageEvt::do_action() {
    apply(&m_new_file);
}

void ReplaceImageEvt::do_opp_action() {
    apply(m_old_file.get());
}

// Does nothing when the key is null or its data is not a raster sequence.
void ReplaceImageEvt::apply(const KRVString* file) {
    auto* data = m_key != nullptr ? dynamic_cast<RasterSeqCellData*>(m_key->inq_data()) : nullptr;
    if (data == nullptr) {
        return;
    }
    if (file != nullptr) {
        data->set_file_name(*file);
    } else {
        // A key that had no picture has none again.
        data->set_asset(nullptr);
    }
    data->data_changed();
    BaseDisplayCell* cell = m_key->inq_display_cell();
    DisplaySubColumn* display = cell != nullptr ? cell->inq_disp_sub_column() : nullptr;
    // A key without a display has its data changed all the same; only the redraw is skipped.
    if (display == nullptr) {
        return;
    }
    display->set_fully_shown();
    display->set_needs_update();
    display->set_needs_column_size_recalc();
    if (cell->is_selected()) {
        if (KeyCellSelectionList* list = display->inq_key_selection_list()) {
            list->selection_changed();
        }
    }
}
