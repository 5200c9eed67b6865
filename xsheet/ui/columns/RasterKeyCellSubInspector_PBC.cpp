/*
 * Reads and replaces the image files of the selected keys whose display cell answers this
 * inspector. The serves test filters the selection for the name query, the count and the
 * replacement alike. Replacing asks for a file for each key in turn, checks that it loads as an
 * image, and applies it through an undo event. The step is closed once after the loop, and the
 * page is then refilled.
 */
#include "xsheet/ui/columns/RasterKeyCellSubInspector_PBC.h"

#include "platform/krvlib/KRVStringSet.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/columns/ReplaceImageEvt.h"

RasterKeyCellSubInspector_PBC::~RasterKeyCellSubInspector_PBC() = default;

// A key without a display cell is not served, so code past this test can use the display cell
// without a null check.
bool RasterKeyCellSubInspector_PBC::serves(KeyCell* key) const {
    auto* cell = key ? dynamic_cast<DisplayKeyCell*>(key->inq_display_cell()) : nullptr;
    return cell != nullptr && cell->inq_sub_inspector() == this;
}

RasterKeyCellSubInspector_PBC::Names RasterKeyCellSubInspector_PBC::inq_common_image_name(
    KRVString* name) const {
    Names found = Names::None;
    bool first = true;
    for (KRVObject* obj : inq_key_list()) {
        auto* key = dynamic_cast<KeyCell*>(obj);
        if (!serves(key)) {
            continue;
        }
        // A second served key ends the search even if neither has a file. By then name may already
        // hold the first key's path, so it is meaningful only when One is returned.
        if (!first) {
            return Names::Several;
        }
        first = false;
        auto* data = dynamic_cast<RasterSeqCellData*>(key->inq_data());
        const KRVString* file = data ? data->inq_file_name() : nullptr;
        // A lone key with no file name leaves the result at None and name untouched.
        if (file != nullptr && !file->is_null()) {
            if (name != nullptr) {
                *name = file->get_formatted_path();
            }
            found = Names::One;
        }
    }
    return found;
}

int RasterKeyCellSubInspector_PBC::inq_served_key_count() const {
    int count = 0;
    for (KRVObject* obj : inq_key_list()) {
        if (serves(dynamic_cast<KeyCell*>(obj))) {
            ++count;
        }
    }
    return count;
}

void RasterKeyCellSubInspector_PBC::replace_image() {
    // The panel offers both ordinary pixmap and tiled image extensions, since a key can be given
    // either kind.
    KRVStringSet extensions = inq_pixmap_readable_file_exts();
    extensions.merge(TiledMipMap::inq_tiled_extensions());
    const std::vector<KRVString> types(extensions.begin(), extensions.end());
    XSheet* sheet = nullptr;
    for (KRVObject* obj : inq_key_list()) {
        auto* key = dynamic_cast<KeyCell*>(obj);
        if (!serves(key)) {
            continue;
        }
        FileOpenPanel panel("Replace image");
        // The panel opens on the image the key shows, to pick one beside it.
        if (const auto* shown = dynamic_cast<RasterSeqCellData*>(key->inq_data());
            shown != nullptr && shown->inq_file_name() != nullptr) {
            panel.set_directory(shown->inq_file_name()->get_path());
            panel.set_name(shown->inq_file_name()->get_file());
        }
        // Cancelling skips this key alone; the panel still opens for the next served key.
        if (!panel.run_modal(types) || !panel.next_filename()) {
            continue;
        }
        const KRVString path = panel.get_next_filename();
        // The file is opened here just to learn whether it loads. This happens before an event
        // exists, so a refused file leaves neither a change nor an undo entry.
        const TiledMipMap image(path, nullptr, nullptr, 0, false);
        if (!image.inq_is_loaded()) {
            const KRVString message =
                KRVString("File ") + path + " is not an image or not of valid type!";
            ui_run_alert_panel(message.c_str());
            continue;
        }
        auto* data = dynamic_cast<RasterSeqCellData*>(key->inq_data());
        if (data == nullptr) {
            continue;
        }
        // One step, so that Undo brings the old picture back.
        auto* event = new ReplaceImageEvt(key, data->inq_file_name(), path);
        event->toggle();
        if (XSheet* shown_in = key->inq_display_cell()->inq_xsheet()) {
            shown_in->add_change_event(event);
            sheet = shown_in;
        } else {
            delete event;
        }
    }
    // With three keys of which two get a file, both events fall into one step; if none did, sheet
    // is still null and no empty step is recorded.
    if (sheet != nullptr) {
        sheet->end_change("Replace Image");
    }
    show_all(inq_key_list());
}
