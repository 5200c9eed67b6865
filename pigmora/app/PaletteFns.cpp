#include "pigmora/app/PaletteFns.h"

#include <memory>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_qt.h"

namespace {

KRVPixmap* g_background = nullptr;

}  // namespace

PGBrowserWindow_PBC* PaletteFns::get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                            char display_option, int rows_text, bool ref_drawings,
                                            bool drawings, bool palettes) {
    auto actions = std::make_unique<PGActionTable>();
    for (const char* title : {"Copy Palette", "Rename Palette...", "Set Palette Columns...",
                              "Color Correct Palette...", "New Palette Window..."}) {
        actions->add(title);
    }
    if (ref_drawings) {
        actions->add("Edit Level Ref Drawing...");
        actions->add("Clear Level Ref Drawing...");
    }
    if (drawings) {
        actions->add("Add Drawings...");
        actions->add("Remove Drawing From Model");
        actions->add("Rename Drawing...");
    }
    if (palettes) {
        for (const char* title :
             {"Duplicate Palette...", "Paste Palette by Name", "Paste Palette by Position",
              "Import Palette...", "Remove Palette"}) {
            actions->add(title);
        }
    }
    auto* window = new PGBrowserWindow();
    window->init(doc, map, peg, display_option, rows_text, std::move(actions));
    window->create_frame("", KRVRectangle());
    return window;
}

void PaletteFns::set_background(KRVPixmap* pixmap) {
    g_background = pixmap;
}

KRVPixmap* PaletteFns::inq_background() {
    return g_background;
}
