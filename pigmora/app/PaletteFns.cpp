/*
 * Builds the browser window's action menus and carries out the palette actions behind them. An
 * action finds its palette through inq_current_palette or takes the one in the main palette
 * window, asks the user for a name or number where needed, and makes the change. Additions and
 * removals go through add_palette_to_list and remove_palette_from_list, which alter the document's
 * lists, keep the colour map in step and record an undo event. Neither closes the undo step: the
 * action does so with its own label, or drops the step when a merge fails.
 */
#include "pigmora/app/PaletteFns.h"

#include <memory>

#include "pigmora/app/FixedPalWin_qt.h"
#include "pigmora/app/ModelDrawingFns.h"
#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PaletteCorrectionInformant.h"
#include "pigmora/app/PaletteListEvt.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/PalNameEvt.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/VisAttSelection.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/panelkit/GetIntPanel.h"
#include "platform/panelkit/KRVEvent.h"
#include "platform/swatchui/PaletteChooser_qt.h"
#include "platform/swatchui/PaletteListUIUtils.h"

namespace {

// Both limits are allowed values. set_columns refuses a number outside them instead of clamping
// it, so 50 is taken and 51 changes nothing.
constexpr int k_min_columns = 1;
constexpr int k_max_columns = 50;

const KRVEvent& event_or_none(const KRVEvent* event) {
    static const KRVEvent none;
    return event != nullptr ? *event : none;
}

// Null when there is no window, document, grouped list or template. Otherwise the answer is the
// document's live list, so adding to it changes the document.
PaletteList* list_for(const PGBrowserWindow_PBC* window, const PalTemplate* t) {
    PGDoc* doc = window != nullptr ? window->inq_doc() : nullptr;
    if (doc == nullptr || doc->inq_palette_list() == nullptr || t == nullptr) {
        return nullptr;
    }
    return doc->inq_palette_list()->inq_list_for(t);
}

// The window must not be null. Callers make sure of that by testing it or by getting a palette
// from inq_current_palette, which gives none for a null window.
ChangeMngr* undo_of(const PGBrowserWindow_PBC* window) {
    return window->inq_doc() != nullptr ? window->inq_doc()->inq_changemngr() : nullptr;
}

void end_step(const PGBrowserWindow_PBC* window, const char* label) {
    if (ChangeMngr* undo = undo_of(window)) {
        undo->end_update(label);
    }
}

void drop_step(const PGBrowserWindow_PBC* window) {
    if (ChangeMngr* undo = undo_of(window)) {
        undo->abort();
    }
}

// A paste or import goes into the only palette of a model whose palette
// maps at most one colour (a model still being set up), else into a new
// palette.
bool merges_in_place(const PaletteList* list, const PalPalette* palette) {
    // A missing list counts like one with a single palette. One palette with 1 mapping gives true;
    // one palette with 2 mappings, or a list of two palettes, gives false.
    return (list == nullptr || list->size() <= 1) &&
           palette->get_number_of_palette_logical_colour_mappings_in_map() <= 1;
}

// The result is in no list yet, so its name is set without an undo entry. The caller must either
// put it in a list or release it; null means none was made.
PalPalette* new_named_palette(const PalPalette& from, const KRVString& name) {
    PalPalette* made = PalPalette::new_palette(from);
    if (made != nullptr) {
        made->set_name_no_undo_redo(name);
    }
    return made;
}

// Holds copies, not pointers, so the state before a change outlives the change to the live lists.
struct Saved {
    KRVFileReferenceList refs;
    PaletteList list;
    bool dirty = false;
};

// The lists as they are before a change, for the undo event.
bool save_lists(PGBrowserWindow_PBC* window, const PalPalette* palette, Saved* saved,
                KRVFileReferenceList** refs, PaletteList** list) {
    PGDoc* doc = window != nullptr ? window->inq_doc() : nullptr;
    if (doc == nullptr || palette == nullptr) {
        return false;
    }
    *refs = doc->inq_opened_palettes_reflist();
    *list = list_for(window, palette->inq_template());
    // On this way out refs or list may already be set, so callers must go by the return value.
    if (*refs == nullptr || *list == nullptr) {
        return false;
    }
    // Must run before the caller touches the live lists, or undo would restore the changed state.
    saved->refs = **refs;
    saved->list = **list;
    saved->dirty = doc->inq_palettes_reflist_dirty();
    return true;
}

}  // namespace

// The three flags decide which groups of actions are offered. The action table has to be complete
// before init, and the frame is created last.
PGBrowserWindow_PBC* PaletteFns::get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                            char display_option, int rows_text, bool ref_drawings,
                                            bool drawings, bool palettes) {
    auto actions = std::make_unique<PGActionTable>();
    if (palettes) {
        actions->add("Duplicate Palette...", &PaletteFns::duplicate);
    }
    actions->add("Copy Palette", &PaletteFns::copy);
    if (palettes) {
        // paste needs to know whether to match by name or by position, and an action passes only
        // window and event, so a lambda supplies the third argument.
        actions->add("Paste Palette by Name", [](PGBrowserWindow_PBC* w, const KRVEvent* e) {
            return PaletteFns::paste(w, e, true);
        });
        actions->add("Paste Palette by Position", [](PGBrowserWindow_PBC* w, const KRVEvent* e) {
            return PaletteFns::paste(w, e, false);
        });
        actions->add("Import Palette...", &PaletteFns::import);
        actions->add("Remove Palette", &PaletteFns::remove, &PaletteFns::several_palettes);
    }
    actions->add("Rename Palette...", &PaletteFns::rename, &PaletteFns::palette_editable);
    actions->add("Set Palette Columns...", &PaletteFns::set_columns,
                 &PaletteFns::arrangement_editable);
    actions->add("Color Correct Palette...", &PaletteFns::colour_correct,
                 &PaletteFns::palette_editable);
    actions->add("New Palette Window...", &PaletteFns::new_palette_window);
    // Taken between the palette actions and the drawing actions, so it counts the palette ones
    // only: 10 when palettes is set, 5 when it is not. An action added above this line moves the
    // boundary with it.
    const int first_menu = actions->inq_size();
    if (ref_drawings) {
        actions->add("Edit Level Ref Drawing...", &ModelDrawingFns::edit_level_reference);
        actions->add("Clear Level Ref Drawing...", &ModelDrawingFns::clear_level_reference);
    }
    if (drawings) {
        actions->add("Add Drawings...", &ModelDrawingFns::add_drawings);
        actions->add("Remove Drawing From Model", &ModelDrawingFns::remove_drawing,
                     &ModelDrawingFns::drawing_shared);
        actions->add("Rename Drawing...", &ModelDrawingFns::rename_drawing,
                     &ModelDrawingFns::drawing_owned);
    }
    // Has to come before init, because the table is moved into that call and the pointer here is
    // null afterwards.
    actions->set_first_menu(first_menu, "Palettes");
    auto* window = new PGBrowserWindow();
    window->init(doc, map, peg, display_option, rows_text, std::move(actions));
    window->create_frame("", KRVRectangle());
    return window;
}

void PaletteFns::set_background(KRVPixmap* pixmap) {
    PaletteCorrectionInformant::inq_informant()->set_background(pixmap);
}

KRVPixmap* PaletteFns::inq_background() {
    return PaletteCorrectionInformant::inq_informant()->inq_background();
}

PalPalette* PaletteFns::inq_current_palette(const PGBrowserWindow_PBC* window) {
    if (window == nullptr) {
        return nullptr;
    }
    PalTemplate* t = nullptr;
    // The call also fills in the template of the list, which is then used to ask the map for the
    // palette in use.
    PaletteList* list = window->inq_curr_palette_list(&t);
    if (list == nullptr || list->size() == 0) {
        return nullptr;
    }
    if (const LCol2VisAtt* map = window->inq_lcol2visatt()) {
        PalPalette* shown = map->inq_palette_for(t);
        // The map may name a palette that is not in this list; the list's first palette is then
        // used instead, so the answer is a member of the list.
        if (shown != nullptr && list->index_of(shown) >= 0) {
            return shown;
        }
    }
    return list->inq_palette(0);
}

void PaletteFns::add_palette_to_list(PGBrowserWindow_PBC* window, PalPalette* palette) {
    Saved saved;
    KRVFileReferenceList* refs = nullptr;
    PaletteList* list = nullptr;
    // A palette without a location cannot be given a file reference, so it is turned away before
    // anything is changed. save_lists comes last since it needs a palette that is not null.
    if (palette == nullptr || palette->inq_location() == nullptr ||
        !save_lists(window, palette, &saved, &refs, &list)) {
        return;
    }
    PGDoc* doc = window->inq_doc();
    refs->add(KRVFileReference(*doc->inq_file(), *palette->inq_location(), "Palettes"), -1);
    list->add(palette);
    LCol2VisAtt* map = window->inq_lcol2visatt();
    // Makes the new palette the one in use for its template, unless the map has it already.
    if (map != nullptr && map->inq_palette_for(palette->inq_template()) != palette) {
        map->set_palette(palette);
    }
    // The event gets the copies taken before the change; true marks an addition, where
    // remove_palette_from_list passes false.
    doc->add_palette_list_evt(
        new PaletteListEvt(window, palette, true, saved.refs, saved.list, saved.dirty));
    // The former value was read by save_lists and is already in the event, so it can be
    // overwritten now.
    doc->set_palettes_reflist_dirty(true);
}

void PaletteFns::remove_palette_from_list(PGBrowserWindow_PBC* window, PalPalette* palette) {
    Saved saved;
    KRVFileReferenceList* refs = nullptr;
    PaletteList* list = nullptr;
    // A palette that is not in the list is left alone and no event is recorded.
    if (!save_lists(window, palette, &saved, &refs, &list) || list->index_of(palette) < 0) {
        return;
    }
    PGDoc* doc = window->inq_doc();
    // Unlike in add_palette_to_list, a missing location does not stop the work: there is just no
    // reference to take out.
    if (palette->inq_location() != nullptr) {
        refs->remove(*palette->inq_location());
    }
    list->remove(palette);
    LCol2VisAtt* map = window->inq_lcol2visatt();
    // The size is that after the removal. With palettes A and B, removing A while it is in use
    // puts B in the map; removing B leaves A in use. When the list is empty the map is not
    // touched.
    if (map != nullptr && map->inq_palette_for(palette->inq_template()) == palette &&
        list->size() > 0) {
        map->set_palette(list->inq_palette(0));
    }
    doc->add_palette_list_evt(
        new PaletteListEvt(window, palette, false, saved.refs, saved.list, saved.dirty));
    doc->set_palettes_reflist_dirty(true);
}

bool PaletteFns::duplicate(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PalPalette* current = inq_current_palette(window);
    if (current == nullptr) {
        return false;
    }
    const KRVString name = PaletteListUIUtils::get_unique_name(
        list_for(window, current->inq_template()), "Name New Palette",
        "Copy of " + current->get_name(), true);
    // Nothing has been made or changed so far, so leaving here needs no clean-up.
    if (name.is_null()) {
        return false;
    }
    PalPalette* made = new_named_palette(*current, name);
    if (made == nullptr) {
        return false;
    }
    add_palette_to_list(window, made);
    end_step(window, "Add palette");
    return true;
}

bool PaletteFns::copy(PGBrowserWindow_PBC*, const KRVEvent* event) {
    // Copies from the main palette window; the browser window passed in plays no part.
    PalWin::inq_window()->copy_palette(event_or_none(event));
    return true;
}

bool PaletteFns::paste(PGBrowserWindow_PBC* window, const KRVEvent* event, bool by_name) {
    PalWin* palettes = PalWin::inq_window();
    // The palette window's palette is the target, which need not be the browser's current palette.
    PalPalette* source = palettes->inq_palette4readwrite();
    if (window == nullptr || window->inq_doc() == nullptr || source == nullptr) {
        return false;
    }
    PaletteList* list = list_for(window, source->inq_template());
    const bool in_place = merges_in_place(list, source);
    PalPalette* made = nullptr;
    if (!in_place) {
        const KRVString name =
            PaletteListUIUtils::get_unique_name(list, "Name Pasted Palette", "Pasted", true);
        if (name.is_null()) {
            return false;
        }
        made = new_named_palette(*source, name);
        if (made == nullptr) {
            return false;
        }
        // paste_palette_by works on what the palette window shows, so the copy has to be shown
        // before pasting or the colours would land in the source.
        palettes->set(made);
    }
    // The new palette joins the list only after the paste went through, so a refused paste leaves
    // no entry in the list and no event for it.
    if (palettes->paste_palette_by(by_name, event_or_none(event), in_place)) {
        if (made != nullptr) {
            add_palette_to_list(window, made);
        }
        end_step(window, "Paste Palette");
        return true;
    }
    if (made != nullptr) {
        // The source is shown again before the copy is released, so that the window is not left
        // with a released palette.
        palettes->set(source);
        PalPalette::release_palette(made);
    }
    drop_step(window);
    return false;
}

bool PaletteFns::import(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PalPalette* current = inq_current_palette(window);
    if (current == nullptr) {
        return false;
    }
    PalWin* palettes = PalWin::inq_window();
    bool was_loaded = false;
    PalPalette* chosen = nullptr;
    if (!PaletteChooser::choose_palette(undo_of(window), palettes->inq_rows_text(),
                                        palettes->inq_va_display_options(), &was_loaded, &chosen) ||
        chosen == nullptr) {
        return false;
    }
    // The chooser's reference goes back on every way out.
    struct Release {
        // Never null: the object is made after chosen was tested.
        PalPalette* p;
        ~Release() { PalPalette::release_palette(p); }
    } release{chosen};
    PaletteList* list = list_for(window, current->inq_template());
    const bool in_place = merges_in_place(list, current);
    PalPalette* target = current;
    PalPalette* made = nullptr;
    if (!in_place) {
        const KRVString name = PaletteListUIUtils::get_unique_name(list, "Name Imported Palette",
                                                                   chosen->get_name(), false);
        if (name.is_null()) {
            return false;
        }
        // The new palette starts as a copy of the current one, not of the chosen one, which is
        // merged into it below. It thus begins with the current palette's colours.
        made = new_named_palette(*current, name);
        if (made == nullptr) {
            return false;
        }
        target = made;
    }
    const VisAttSelection selection(chosen, chosen->inq_pallcolset());
    // Taken from current before the merge; it fits the new palette too, since that is still a
    // plain copy.
    const PalLColSet target_set = current->inq_pallcolset();
    PalLColSet added;
    PalLColSet replaced;
    // Whether the merge may create colours is up to the current palette's template; without a
    // template it may not.
    const bool can_create =
        current->inq_template() != nullptr && current->inq_template()->inq_can_create();
    if (selection.merge_selection_into_target(target, &target_set, &added, &replaced, can_create,
                                              in_place)) {
        if (made != nullptr) {
            add_palette_to_list(window, made);
        }
        end_step(window, "Import Palette");
        return true;
    }
    // The palette window was not switched to the new palette, so unlike in paste releasing it is
    // enough.
    if (made != nullptr) {
        PalPalette::release_palette(made);
    }
    drop_step(window);
    return false;
}

bool PaletteFns::remove(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PalPalette* current = inq_current_palette(window);
    // The last palette of a list cannot be removed, so remove_palette_from_list finds another one
    // to put in the map.
    if (current == nullptr || !several_palettes(window)) {
        return false;
    }
    remove_palette_from_list(window, current);
    end_step(window, "Remove palette");
    return true;
}

bool PaletteFns::rename(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PalPalette* current = inq_current_palette(window);
    if (current == nullptr || window->inq_doc() == nullptr) {
        return false;
    }
    const KRVString old_name = current->get_name();
    const KRVString name = PaletteListUIUtils::get_unique_name(
        list_for(window, current->inq_template()), "Rename Palette", old_name, true);
    if (name.is_null()) {
        return false;
    }
    // This setter records no undo, so the PalNameEvt below carries both names. The old name had to
    // be read before this call.
    current->set_name_no_undo_redo(name);
    current->set_dirty(true);
    window->inq_doc()->add_palette_list_evt(new PalNameEvt(current, old_name, name));
    end_step(window, "Rename Palette");
    return true;
}

bool PaletteFns::set_columns(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PalPalette* current = inq_current_palette(window);
    PalArrangeMap* arrangement = current != nullptr ? current->get_arrange4readwrite() : nullptr;
    if (arrangement == nullptr) {
        return false;
    }
    const int now = arrangement->inq_num_columns();
    // The panel starts from at least the lower limit: an arrangement reporting 0 columns is
    // offered as 1.
    GetIntPanel panel("Set Number of Columns",
                      "Number of Columns:", now < k_min_columns ? k_min_columns : now);
    if (!panel.run_modal()) {
        return false;
    }
    const int columns = panel.inq_value();
    if (columns < k_min_columns || columns > k_max_columns) {
        return false;
    }
    arrangement->set_num_columns(columns);
    // The arrangement brings its own change manager, so the step is ended there and not through
    // end_step, which uses the document's.
    if (ChangeMngr* undo = arrangement->inq_changemngr()) {
        undo->end_update("Set palette columns");
    }
    return true;
}

bool PaletteFns::colour_correct(PGBrowserWindow_PBC*, const KRVEvent*) {
    // The informant looks up palette, selection, map and drawing by itself, so nothing of the
    // browser window is passed on.
    PaletteCorrectionInformant::inq_informant()->initiate_inquiry(false);
    return true;
}

bool PaletteFns::new_palette_window(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PalWin* main = PalWin::inq_window();
    // With a browser window the new one is given its list of owned windows, else null. It gets the
    // palette shown in the main window now.
    auto* extra = new FixedPalWin(window != nullptr ? &window->inq_owned_windows() : nullptr,
                                  main->inq_palette4readwrite());
    // The rights are copied once; a later change to the main window's settings does not reach this
    // window.
    extra->set_multiple_selection_allowed(main->inq_multiple_selection_allowed());
    extra->set_editable_flags(main->inq_palette_editable(), main->inq_template_editable(),
                              main->inq_arrangement_editable());
    // Clicking an empty place deselects here whatever the main window is set to; only the drag
    // setting is taken over.
    extra->set_behaviour_control(true, main->inq_source_drags());
    extra->make_key_and_order_to_front();
    return true;
}

bool PaletteFns::palette_editable(PGBrowserWindow_PBC* window) {
    // Copes with a null window, since inq_current_palette then gives null and the answer is false.
    const PalPalette* current = inq_current_palette(window);
    return current != nullptr && current->inq_is_editable();
}

bool PaletteFns::arrangement_editable(PGBrowserWindow_PBC* window) {
    const PalPalette* current = inq_current_palette(window);
    const PalArrangeMap* arrangement = current != nullptr ? current->get_arrange4read() : nullptr;
    return arrangement != nullptr && arrangement->inq_is_editable();
}

bool PaletteFns::several_palettes(PGBrowserWindow_PBC* window) {
    // The template is not needed here, so null is passed for it. Just the length of the list
    // counts: 2 palettes give true, 1 or none false.
    const PaletteList* list = window != nullptr ? window->inq_curr_palette_list(nullptr) : nullptr;
    return list != nullptr && list->size() > 1;
}
