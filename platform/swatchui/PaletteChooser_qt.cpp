/*
 * Runs two panels in turn, a file panel for the model and a browser over the palettes it refers
 * to, and hands one palette to the caller. The palettes are loaded as a temporary list that holds
 * references, so each exit after loading must release that list. The chosen palette gets a second
 * reference first, which keeps it loaded when the list goes.
 */
#include "platform/swatchui/PaletteChooser_qt.h"

#include <memory>
#include <string>

#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/swatchui/PaletteBrowserPanel_qt.h"

namespace {

constexpr const char* kTitle = "Import Palette";

// Answers false so that a failing step can show its message and return in one statement.
bool refuse(const std::string& message) {
    run_alert_panel(message.c_str(), kTitle);
    return false;
}

}  // namespace

bool PaletteChooser::choose_palette(ChangeMngr* undo, int rows, char options, bool* out_flag,
                                    PalPalette** out) {
    // Both outputs are reset first, so an early return leaves them null and false.
    if (out) {
        *out = nullptr;
    }
    if (out_flag) {
        *out_flag = false;
    }
    FileOpenPanel panel("Choose Colour Model");
    if (!panel.run_modal({"crm"})) {
        return false;
    }
    KRVFile model(panel.inq_filename(), false, false);
    if (!model.read_kvd()) {
        return refuse("The colour model " + model.inq_local_path().str() + " could not be read.");
    }
    std::unique_ptr<KRVFileReferenceList> refs = model.inq_reference_list_value("Palettes");
    if (!refs || refs->inq_size() == 0) {
        return refuse("The colour model " + model.inq_local_path().str() + " has no palettes.");
    }
    KRVString why;
    std::unique_ptr<GroupedPaletteList> list = PaletteListUtils::get_palettes(
        refs.get(), false, model.get_user_name(), undo, nullptr, nullptr, nullptr, 0, &why);
    if (!list) {
        return refuse(why.str());
    }
    KRVBoolArray chosen;
    PalPalette* picked = nullptr;
    if (PaletteBrowserPanel::select(list.get(), chosen, "Choose Palette", rows, options, false,
                                    true)) {
        // The flags follow the order of all_palettes, so the same index finds the palette; the
        // first flag set wins.
        const std::vector<PalPalette*> all = list->all_palettes();
        for (size_t i = 0; i < chosen.size() && i < all.size(); ++i) {
            if (chosen[i]) {
                picked = all[i];
                break;
            }
        }
    }
    // Also reached when the browser is cancelled, since picked is then still null; no alert is
    // shown. A palette without a location could not be fetched again by file below.
    if (!picked || !picked->inq_location()) {
        PaletteListUtils::release_palettes(list.get());
        return false;
    }
    // The caller's own reference, taken before the list gives its back.
    const KRVFile file = *picked->inq_location();
    // The temporary list accounts for one reference, so a count of 1 means only this chooser has
    // it loaded and 2 means someone else does too. It must be read before get_palette adds
    // another.
    const bool shared_before = PalPalette::inq_reference_count(file) > 1;
    PalPalette* kept = PalPalette::get_palette(file, undo, nullptr, nullptr, nullptr, &why);
    PaletteListUtils::release_palettes(list.get());
    if (!kept) {
        return refuse(why.str());
    }
    if (out_flag) {
        *out_flag = shared_before;
    }
    if (out) {
        *out = kept;
    } else {
        // With nobody to receive the palette, the extra reference is given back here.
        PalPalette::release_palette(kept);
    }
    return true;
}
