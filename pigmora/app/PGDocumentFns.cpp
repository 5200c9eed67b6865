/*
 * Opens stored models and levels in browser windows, builds new models in memory and new traced
 * levels on disk, and takes documents apart again. Opening reads the reference lists, lets the
 * user narrow them where asked, has the drawings, palettes and colour map set up, and then moves
 * them all into a PGDoc that goes to its window together with the map. The document is made a
 * parent of its drawings, templates, arrangements and palettes, so this tie has to be cut before
 * they go back to the shared stores. The map is not part of the document: the two travel side by
 * side until destroy_document frees both.
 */
#include "pigmora/app/PGDocumentFns.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGBrowserFns.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PaletteFns.h"
#include "platform/drawstore/ztstore/DPEditableFlags.h"
#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "platform/swatchui/PaletteBrowserPanel_qt.h"

namespace {

// The callback lives in a function-local static, built on first use. It is returned by reference
// so that set_open_callback writes the same object the other functions read.
std::function<void(KRVFile*)>& open_callback() {
    static std::function<void(KRVFile*)> callback;
    return callback;
}

// Opens the model whose palettes the level browser shows now (its folder
// is the group's location).
bool open_current_model(PGBrowserWindow_PBC* window, const KRVEvent*) {
    const std::function<void(KRVFile*)>& open = open_callback();
    // Calling an empty std::function throws, so an unset callback is answered with false before
    // anything else is looked at.
    if (!open || window == nullptr) {
        return false;
    }
    PaletteList* list = window->inq_curr_palette_list(nullptr);
    if (list == nullptr || list->inq_location().is_null()) {
        return false;
    }
    // The new KRVFile is handed over as a raw pointer and not freed here, so the callback has to
    // take ownership of it.
    open(new KRVFile(list->inq_location(), false, true));
    return true;
}

}  // namespace

namespace {

// The alert a store's failure gives, when it said why.
void tell(const KRVString& message) {
    if (!message.is_null()) {
        run_alert_panel(message.c_str());
    }
}

// Gives back and frees the palettes an Open Selection loaded to choose from.
void drop_loaded(std::unique_ptr<GroupedPaletteList>& loaded) {
    // Accepts an empty pointer, so open_document can call it whether or not a palette selection
    // took place. The palettes go back to the store while the list still names them; only then is
    // the list freed.
    if (loaded) {
        PaletteListUtils::release_palettes(loaded.get());
        loaded.reset();
    }
}

// Keeps the drawings of list whose tick is set, from the last to the first;
// the others are given back to the store and leave the list.
void keep_ticked(DrawingList* list, const std::vector<bool>& ticks, bool mark) {
    // Going backwards, a removal shifts only positions already visited. With three drawings and
    // ticks true, false, true, position 1 is removed and the old position 2 slides into its place
    // without being looked at twice.
    for (int pos = list->size() - 1; pos >= 0; --pos) {
        const int id = list->inq_id(pos);
        Drawing* d = DrawingProvider::lock(id);
        // Ticks may be shorter than the list; a drawing without an entry counts as not ticked and
        // is dropped.
        const bool ticked = pos < static_cast<int>(ticks.size()) && ticks[pos];
        if (ticked) {
            if (mark && d != nullptr && d->inq_file4readwrite() != nullptr) {
                KRVFile* f = d->inq_file4readwrite();
                // Sets the lowest flag bit and leaves the other flags as they are. Only
                // open_document asks for this; choose_level_drawings passes mark as false.
                f->set_flags(f->inq_flags() | 1u);
            }
        } else {
            if (d != nullptr) {
                d->remove_parent(list);
                if (d->inq_file() != nullptr) {
                    // The file is copied because inq_file points into the drawing, which may be
                    // gone once it is unlocked and released. The lock is given up before the
                    // release, and d is cleared so that the unlock at the end of the loop does not
                    // run a second time.
                    const KRVFile file = *d->inq_file();
                    DrawingProvider::unlock(id);
                    d = nullptr;
                    DrawingProvider::release_drawing(file);
                }
            }
            // The entry leaves the list even when the drawing could not be locked, so afterwards
            // the list holds ticked positions only.
            list->remove_at(pos);
        }
        if (d != nullptr) {
            DrawingProvider::unlock(id);
        }
    }
}

}  // namespace

// Takes ownership of file_in at once, so every early return frees it. Null means that the user
// cancelled, nothing was left to show, an updater stopped the open or something could not be read.
// The undo manager and the display preferences are only passed on and never freed here.
PGBrowserWindow_PBC* open_document(KRVFile* file_in, ChangeMngr* undo, bool colour_stylist,
                                   bool choose_drawings, bool choose_palettes, int palette_columns,
                                   PegDisplayPrefs* peg, char display_option, int rows_text) {
    std::unique_ptr<KRVFile> file(file_in);
    if (!file || file->inq_null()) {
        return nullptr;
    }
    const bool S = colour_stylist;
    bool D = choose_drawings;
    const bool P = choose_palettes;
    const KRVString name = file->inq_string_value("Name");
    const bool model = is_model_path(file->inq_local_path());
    // A true answer from the updater ends the open without an alert from here. This stands before
    // the second read, so nothing has been borrowed from the stores yet.
    if (PGUpdater::update_if_required(file.get(), false, false)) {
        return nullptr;
    }
    {
        // Read again, whole: another program may have been saving the
        // document when the caller read it.
        KRVString message;
        if (!DocumentFolder::read(file.get(), &message)) {
            run_alert_panel(message.c_str());
            return nullptr;
        }
    }
    // A folder without a key-value file is no document: opening it would
    // show an empty one and write a "kvd" into a stranger's folder.
    if (!std::filesystem::is_regular_file(file->inq_kvd_path().c_str())) {
        const KRVString text =
            KRVString("\"") + file->inq_local_path() + "\" is not a colour model or a level.";
        run_alert_panel(text.c_str());
        return nullptr;
    }
    // A document may store no such list. An empty one stands in, because the list is dereferenced
    // below and finally handed to the document.
    std::unique_ptr<KRVFileReferenceList> palettes = file->inq_reference_list_value("Palettes");
    if (!palettes) {
        palettes = std::make_unique<KRVFileReferenceList>();
    }
    std::unique_ptr<GroupedPaletteList> loaded;
    if (P) {
        KRVString message;
        // These palettes are loaded only so that the user can see what to choose. The choice
        // itself is carried by the reference list, which is trimmed below and then used for the
        // real set-up.
        loaded = PaletteListUtils::get_palettes(palettes.get(), false, name, undo, nullptr, nullptr,
                                                nullptr, 0, &message);
        if (!loaded) {
            tell(message);
            return nullptr;
        }
        KRVBoolArray chosen;
        PaletteBrowserPanel::select(loaded.get(), chosen, "Open Selection", rows_text,
                                    display_option, true, true);
        const std::vector<PalPalette*> all = loaded->all_palettes();
        // chosen runs parallel to all_palettes, and a missing entry means not chosen. With three
        // palettes and chosen holding true, false, the references of the second and the third are
        // removed. A palette without a location has no reference to remove and is skipped.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool keep = i < chosen.size() && chosen[i];
            if (!keep && all[i] != nullptr && all[i]->inq_location() != nullptr) {
                palettes->remove(*all[i]->inq_location());
            }
        }
        // No reference left means that nothing was chosen, or that the document listed no palettes
        // to begin with. Either way the open ends quietly.
        if (palettes->inq_empty()) {
            drop_loaded(loaded);
            return nullptr;
        }
    }
    std::unique_ptr<KRVFileReferenceList> syspals =
        file->inq_reference_list_value("SystemPalettes");
    std::unique_ptr<KRVFileReferenceList> drawings = file->inq_reference_list_value("Drawings");
    if (!drawings) {
        drawings = std::make_unique<KRVFileReferenceList>();
    }
    // Drawings are loaded in full straight away only for a plain open. With a selection to come,
    // loading waits until the user has chosen.
    const bool load = !D && !P;
    // A plain open by a stylist gives four trues, and by anyone else true, false, false, false. A
    // stylist who selects drawings but not palettes gets false, true, false, false.
    DPEditableFlags flags(!D && !P, S && !P, S && !D && !P, S && !D && !P);
    std::unique_ptr<DrawingList> list = DrawingListUtils::get_drawings(drawings.get(), load);
    // The repair reads every drawing's layers: a selection repairs only the
    // drawings kept, so those left out are never read whole.
    if (load) {
        DrawingListUtils::check_and_repair_reg(list.get());
    }
    // Drawings that could not be read are named with their files; they are
    // damaged, not waiting for a scan.
    if (const KRVString damaged = DrawingListUtils::damaged_drawings(list.get());
        !damaged.str().empty()) {
        run_alert_panel(damaged.c_str(), "Damaged Drawings");
    }
    if (const KRVString unlisted = DrawingListUtils::unlisted_drawings(*file);
        !unlisted.str().empty()) {
        run_alert_panel(unlisted.c_str(), "Unlisted Drawings");
    }
    if (!D) {
        for (int pos = 0; pos < list->size(); ++pos) {
            // Read from the header: borrowing would load every drawing's
            // pixels before the user has chosen any.
            const Drawing* header = DrawingProvider::inq_header(list->inq_id(pos));
            // Asks for a selection when a header cannot be had, or when the status is -1 although
            // the drawing is not missing. A missing drawing does not trigger it.
            if (header == nullptr ||
                (header->inq_process_status() == -1 && !header->inq_is_missing())) {
                KRVString text("Some drawings in this ");
                text += model ? "model" : "level";
                text += " have not been scanned. Please make a selection";
                run_alert_panel(text.c_str(), "Unscanned Drawings Warning");
                // The flags were built while D was still false, so the ones that must not stay set
                // during a selection are cleared by hand.
                flags.drawing_lists = false;
                flags.templates = false;
                flags.arrangements = false;
                // D changes here but load keeps its value. The drawings were already loaded and
                // repaired above, so the repair that follows the selection is rightly skipped for
                // this case.
                D = true;
                // One such drawing is enough: the warning appears once and the selection covers
                // the whole list.
                break;
            }
        }
    }
    // From this point the drawings are borrowed from the store, so an early return has to release
    // them as well as any palettes loaded for the choice.
    if (PGUpdater::find_and_update_models(list.get(), false, false)) {
        DrawingListUtils::release_drawings(list.get());
        drop_loaded(loaded);
        return nullptr;
    }
    std::unique_ptr<GroupedPaletteList> groups;
    std::unique_ptr<LCol2VisAtt> map;
    std::unique_ptr<DrawingChoiceArray> choices;
    KRVString message;
    // A model whose palettes are damaged keeps none of the level's drawings
    // from being opened: its colours show as missing, and its files are
    // left as they are. So does a damaged system palette: the standard one
    // takes its place, and no save writes over its file.
    KRVString damaged_palettes;
    KRVString damaged_system;
    // Fills groups, map and choices, which are still empty here. A false answer is fatal and
    // explained in message; damaged palettes come back in their own strings with a true answer,
    // and the open goes on after an alert.
    const bool set_up = DrawPalListUtils::setup_everything(
        file.get(), drawings.get(), palettes.get(), syspals.get(), list, groups, map, choices,
        false, undo, nullptr, flags, nullptr, nullptr, false, &message, &damaged_palettes,
        &damaged_system);
    // The palettes loaded for the choice are given back only once the set-up has run, whether it
    // succeeded or not.
    drop_loaded(loaded);
    if (!set_up) {
        DrawingListUtils::release_drawings(list.get());
        tell(message);
        return nullptr;
    }
    {
        std::string said;
        if (!damaged_palettes.is_null() && !damaged_palettes.str().empty()) {
            said =
                "These palettes could not be read and are left as they are; the colours of "
                "their models show as missing:\n" +
                damaged_palettes.str();
        }
        if (!damaged_system.is_null() && !damaged_system.str().empty()) {
            // Both reports share one alert. The blank line is added only when the first report is
            // there, so a lone system palette report starts at the top.
            said += std::string(said.empty() ? "" : "\n\n") +
                    "The system palette could not be read and is left as it is; the standard "
                    "system colours are shown, and changes to them are not saved:\n" +
                    damaged_system.str();
        }
        if (!said.empty()) {
            run_alert_panel(said.c_str(), "Damaged Palettes");
        }
    }
    // From here on the templates-used belong to this open (the map does
    // not own them).
    std::unique_ptr<PalTemplatesUsed> used(
        const_cast<PalTemplatesUsed*>(map->get_templates_used()));
    // Undoes the set-up for an open that ends before the document exists. It reads the local
    // pointers by reference, so it has to run before they are released into the document; after
    // that they are null.
    auto give_back = [&]() {
        if (choices) {
            DrawPalListUtils::release_drawings(choices.get());
        }
        // With the system palette made for a document that names none.
        PaletteListUtils::release_and_delete_palettes(groups.get());
        DrawingListUtils::release_drawings(list.get());
    };
    if (D) {
        std::vector<bool> ticks(list->size(), false);
        const bool confirmed = DrawingBrowserPanel::select(&ticks, *list, "Open Selection", true,
                                                           false, true, true, 2);
        if (!confirmed) {
            // A cancelled panel may have changed the ticks, so they are all cleared. keep_ticked
            // then empties the list, and cancelling takes the same way out as ticking nothing.
            ticks.assign(list->size(), false);
        }
        keep_ticked(list.get(), ticks, true);
        if (list->size() == 0) {
            give_back();
            // The map is freed by hand because used was declared after it and would otherwise be
            // destroyed first, leaving the map with a pointer to freed templates-used during its
            // own destruction.
            map.reset();
            return nullptr;
        }
    }
    // Covers only the opens that began as a selection. The list now holds just the drawings kept,
    // so no others are read whole.
    if (!load) {
        DrawingListUtils::check_and_repair_reg(list.get());
    }
    const PalTemplate* sys_template = SysPalTemplate::inq_syspal_template(nullptr);
    if (PalPalette* sys = map->inq_palette_for(sys_template)) {
        // One the store does not share (made because the document names
        // none) has no file: it is private already.
        if (S || !PalPalette::inq_is_shared(sys)) {
            sys->set_is_editable(true);
        } else {
            // Edits of anyone but a stylist never reach the disk.
            auto* copy = new PalPalette(*sys);
            copy->set_file(KRVFile());
            copy->set_is_editable(true);
            map->set_palette(copy);
        }
    }
    // Ownership of these parts moves to the document here. The local pointers are null afterwards,
    // so the code below reaches the file and the lists through doc.
    auto* doc = new PGDoc(undo, file.release(), drawings.release(), palettes.release(),
                          list.release(), groups.release(), used.release(), choices.release());
    // Has to follow the construction, because the parts are found by walking the document's own
    // lists.
    adopt_document_parts(doc);
    if (model) {
        // The model's own arrangement (not the system palette's): one stored
        // without columns takes the preference's.
        for (PaletteList* group :
             doc->inq_palette_list()->ordered(nullptr, doc->inq_paltemplates_used())) {
            // Skips empty groups and the system palette's group. The loop stops after the first
            // group that passes, so only that one can be given columns.
            if (group == nullptr || group->inq_template() == sys_template || group->size() == 0) {
                continue;
            }
            PalArrangeMap* arrangement = group->inq_palette(0)->get_arrange4readwrite();
            // With a preference of 8, an arrangement stored with 0 columns becomes 8 wide, while
            // one stored with 5 stays at 5. The change is made without an undo entry, so the user
            // cannot undo something they never did.
            if (arrangement != nullptr && arrangement->inq_num_columns() <= 0) {
                arrangement->set_num_columns_no_undo(palette_columns);
            }
            break;
        }
    }
    // The document does not own the map, so both go to the window as raw pointers;
    // destroy_document later takes the pair and deletes them.
    LCol2VisAtt* map_raw = map.release();
    PGBrowserWindow_PBC* window = nullptr;
    if (model) {
        window = PaletteFns::get_window(doc, map_raw, peg, display_option, rows_text, S, S && !D,
                                        S && !P);
    } else {
        // Always true for a plain open. In a selection it takes a stylist and the default switched
        // on; with the default unset it is false.
        const bool model_commands =
            !D || (S && KRVDefaults::inq_default("ChangeModelsInSelection", false));
        window = ModelFns::get_window(doc, map_raw, peg, display_option, rows_text, S && !D,
                                      model_commands, !D, S);
    }
    set_browser_title(window, model);
    return window;
}

namespace {

// The first n characters of text (whole UTF-8 characters are not split).
std::string first_chars(const std::string& text, std::size_t n) {
    std::size_t i = 0;
    std::size_t count = 0;
    while (i < text.size() && count < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        i += len;
        ++count;
    }
    // A last character that is cut short can carry i past the end of the text, hence the limit.
    return text.substr(0, std::min(i, text.size()));
}

// A folder a Replace may take the place of: a document of the kind asked
// for, with its key-value file.
bool replaceable(const KRVString& path, const char* extension) {
    // The extension has to match exactly, capitals included. The checks take an error code, so a
    // path that cannot be examined answers false instead of throwing.
    const std::filesystem::path p(path.c_str());
    std::error_code ec;
    return p.extension() == extension && std::filesystem::is_directory(p, ec) &&
           std::filesystem::is_regular_file(p / "kvd", ec);
}

KRVFile subfile(const KRVFile& doc, const char* name) {
    return KRVFile(KRVFileUtilities::local_get_subfile(doc.inq_local_path(), name), false, false);
}

}  // namespace

// Nothing on disk is touched here. Agreeing to replace a model only sets a flag on the new
// document, and the old folder stays until the first save.
PGBrowserWindow_PBC* new_model_document(ChangeMngr* undo, int palette_columns, PegDisplayPrefs* peg,
                                        char display_option, int rows_text) {
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (ui == nullptr) {
        return nullptr;
    }
    KRVUIServices::FilePanel panel;
    panel.title = "New Model";
    panel.extensions.push_back("crm");
    KRVString path;
    if (!ui->run_file_save_panel(panel, path) || path.is_null()) {
        return nullptr;
    }
    // Made without reading: nothing of an old model at the path is kept.
    auto file = std::make_unique<KRVFile>(path, false, false);
    // A model already open at this path is answered with its own window. This comes before the
    // question about replacing, so an open model is never offered for replacement.
    if (PGBrowserWindow_PBC* open = PGBrowserWindow_PBC::inq_window(*file)) {
        return open;
    }
    bool replace = false;
    if (inq_file_exists(file->inq_local_path())) {
        // The panel answers 1 for its first button, Replace. Any other answer counts as
        // cancelling.
        if (run_alert_panel(
                "Replacing an existing model with a new model will destroy the existing model.",
                "Alert", "Replace", "Cancel") != 1) {
            return nullptr;
        }
        if (!replaceable(file->inq_local_path(), ".crm")) {
            run_alert_panel(
                "Sorry, attempt to delete existing model failed!\nContact your system "
                "administrator.");
            return nullptr;
        }
        replace = true;
    }
    PGBrowserWindow_PBC* window =
        create_model(file.release(), undo, palette_columns, peg, display_option, rows_text);
    // The window is null when the user cancelled the name panel; no flag is set then and the old
    // model stays as it was.
    if (window != nullptr && replace) {
        window->inq_doc()->set_replace_on_save(true);
    }
    return window;
}

// Takes ownership of file_in and builds the whole model in memory: a template with one colour, its
// arrangement, a palette over both, and a system palette. Each is given its file inside the
// model's folder and marked dirty, so the first save has something to write for each.
PGBrowserWindow_PBC* create_model(KRVFile* file_in, ChangeMngr* undo, int palette_columns,
                                  PegDisplayPrefs* peg, char display_option, int rows_text) {
    std::unique_ptr<KRVFile> file(file_in);
    if (!file || file->inq_null()) {
        return nullptr;
    }
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (ui == nullptr) {
        return nullptr;
    }
    std::string proposal = std::filesystem::path(file->inq_local_path().c_str()).stem().string();
    // A path ending in "forest_bg.crm" has the stem "forest_bg", is cut to "forest_" and proposed
    // as "Forest_". Only a plain a to z is raised; any other first character stays as it is.
    proposal = first_chars(proposal, 7);
    if (!proposal.empty() && proposal[0] >= 'a' && proposal[0] <= 'z') {
        proposal[0] = static_cast<char>(proposal[0] - 'a' + 'A');
    }
    KRVString answer;
    if (!ui->run_string_panel("Set model name", "Model name:", KRVString(proposal.c_str()),
                              answer)) {
        return nullptr;
    }
    // Cut again because the user may type more than was proposed: "Old man 2" becomes "Old man"
    // and then "Old_man".
    KRVString name(first_chars(answer.c_str(), 7).c_str());
    spaces_to_underscores(name);
    file->set_string_value("Name", name);

    // The template and the arrangement come first because the palette is constructed over them.
    // All three use the number 255, which ties the colour's name, its place in the grid and its
    // look together.
    auto* templ = new PalTemplate(undo, DrawPalListUtils::inq_global_ptcback());
    templ->add_lcol_info_no_undo(PalLColInfo(255, "Default Ink", VisAttAbility(false, true)));
    templ->set_file(subfile(*file, "ref_mod.nam"));
    templ->set_dirty_no_inform(true);
    auto* arrangement = new PalArrangeMap(palette_columns, undo);
    arrangement->place_no_undo(255, 0, 0);
    arrangement->set_file(subfile(*file, "palmap.arr"));
    arrangement->set_dirty_no_inform(true);
    auto* painters =
        new PalPalette(arrangement, templ, undo, DrawPalListUtils::inq_global_palcback());
    painters->set_mapping_no_undo(255, VisualAttribute(VisualAttribute::constant, KRVColour(0.0)));
    // The file has to be set before the references are built below, since they are made from the
    // palette's location.
    painters->set_file(subfile(*file, "painters.pal"));
    painters->set_name_no_undo_redo("Painters'");
    painters->set_dirty_no_inform(true);
    PalTemplate::add_template(templ);
    PalArrangeMap::add_arrangement(arrangement);
    PalPalette* system = SysPalPalette::make_system_palette(undo, false).release();
    system->set_file(subfile(*file, "syspal.pal"));
    system->set_dirty_no_inform(true);

    // Stores an explicitly empty list, so the key exists when the document's own copy is read back
    // further down.
    file->set_reference_list_value("Drawings", KRVFileReferenceList());
    KRVFileReferenceList palettes;
    palettes.add(KRVFileReference(*file, *painters->inq_location(), "Palettes"), -1);
    file->set_reference_list_value("Palettes", palettes);
    file->add_reference("SystemPalettes", *system->inq_location());

    auto* groups = new GroupedPaletteList();
    groups->add(painters, name);
    groups->add(system, "[System]");
    auto* used = new PalTemplatesUsed();
    // Both templates are listed before the choices and the map are built over used.
    used->add(SysPalTemplate::inq_syspal_template(nullptr));
    used->add(templ);
    auto* choices = new DrawingChoiceArray(used);
    // Read back from the file as separate objects, because the document owns its reference lists
    // apart from the key-value file.
    std::unique_ptr<KRVFileReferenceList> drawings_refs =
        file->inq_reference_list_value("Drawings");
    std::unique_ptr<KRVFileReferenceList> palette_refs = file->inq_reference_list_value("Palettes");
    auto* doc = new PGDoc(undo, file.release(), drawings_refs.release(), palette_refs.release(),
                          new DrawingList(undo), groups, used, choices);
    // Shared with the store, so closing the model gives them back like any
    // opened palette (the store then frees them).
    PalPalette::add_palette(painters);
    PalPalette::add_palette(system);
    adopt_document_parts(doc);
    // Marked dirty without recording an event, so undoing the user's first edits cannot make a
    // model that was never saved look clean.
    doc->set_dirty_no_inform(true);
    doc->set_drawings_reflist_dirty_no_inform(true);
    doc->set_palettes_reflist_dirty_no_inform(true);
    // The map only refers to used, which the document owns, so the map must not outlive the
    // document.
    auto* map = new LCol2VisAtt(used, false);
    map->set_palette(painters);
    map->set_palette(system);
    PGBrowserWindow_PBC* window =
        PaletteFns::get_window(doc, map, peg, display_option, rows_text, true, true, true);
    set_browser_title(window, true);
    return window;
}

namespace {

const char* const k_trace_load_error =
    "There was an error loading the selected image. Please contact your system administrator.";
const char* const k_level_delete_failed =
    "Sorry, attempt to delete existing level failed!\nContact your system administrator.";

}  // namespace

// Swaps by renaming, so temp and path should lie on the same file system. On failure it fills
// *why, which must not be null, and leaves temp for the caller to remove.
bool move_into_place(const std::filesystem::path& temp, const std::filesystem::path& path,
                     std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path aside;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is moved aside.
    if (fs::exists(fs::symlink_status(path, ec))) {
        aside = path;
        // For process 4321, "Sc1.lvl" is set aside as "Sc1.lvl.replaced-4321". Leftovers under
        // that name are removed first, because a folder cannot be renamed onto one that is not
        // empty.
        aside += ".replaced-" + std::to_string(::getpid());
        fs::remove_all(aside, ec);
        fs::rename(path, aside, ec);
        if (ec) {
            *why = ec.message();
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        *why = ec.message();
        if (!aside.empty()) {
            // Putting the old folder back uses its own error code; the reason reported is that of
            // the failed move.
            std::error_code back;
            fs::rename(aside, path, back);
        }
        return false;
    }
    if (!aside.empty()) {
        // The old folder is deleted only now that the new one stands in its place.
        recursive_delete_file_or_directory(KRVString(aside.c_str()));
    }
    return true;
}

// Asks for an image, a path and a name, writes a level with one blank drawing that refers to the
// image, and answers its file. No window is opened here. Null means cancelled or failed.
std::unique_ptr<KRVFile> create_traced_level(ChangeMngr* undo) {
    namespace fs = std::filesystem;
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (ui == nullptr) {
        return nullptr;
    }
    KRVStringSet extensions = ImageFileAccess::readable_extensions();
    extensions.merge(TiledMipMap::inq_tiled_extensions());
    KRVUIServices::FilePanel open_panel;
    open_panel.title = "Image To Trace From";
    for (const KRVString& extension : extensions) {
        open_panel.extensions.push_back(extension);
    }
    std::vector<KRVString> chosen;
    if (!ui->run_file_open_panel(open_panel, chosen) || chosen.empty()) {
        return nullptr;
    }
    const KRVFile image_file(chosen.front(), false, false);
    ImageFileInfo info;
    std::string message;
    std::unique_ptr<TiledMipMap> image;
    // The image's description is checked before the picture is loaded. One with 16 bits per sample
    // leaves image empty and gets the same alert as a file that cannot be read.
    if (ImageFileAccess::open_image(image_file.inq_local_path().c_str(), info, message, false) &&
        info.file_bits_per_sample == 8 && info.width > 0 && info.height > 0) {
        image =
            std::make_unique<TiledMipMap>(image_file.inq_local_path(), nullptr, nullptr, 0, false);
    }
    if (!image || !image->inq_is_loaded()) {
        run_alert_panel(k_trace_load_error);
        return nullptr;
    }

    KRVUIServices::FilePanel save_panel;
    save_panel.title = "New Traced Level";
    save_panel.extensions.push_back("lvl");
    KRVString path;
    if (!ui->run_file_save_panel(save_panel, path) || path.is_null()) {
        return nullptr;
    }
    auto level = std::make_unique<KRVFile>(path, false, false);
    const fs::path final_path(level->inq_local_path().c_str());
    if (inq_file_exists(level->inq_local_path())) {
        if (run_alert_panel(
                "Replacing an existing level with a new level will destroy the existing model.",
                "Alert", "Replace", "Cancel") != 1) {
            return nullptr;
        }
        // Only a level is replaced, and only once the new one is written.
        if (!replaceable(level->inq_local_path(), ".lvl") ||
            PGBrowserWindow_PBC::inq_window(*level) != nullptr) {
            // Also reached when the old level is open in a window, since its folder would be moved
            // away underneath it.
            run_alert_panel(k_level_delete_failed);
            return nullptr;
        }
    }
    std::string proposal = final_path.stem().string().substr(0, 1);
    if (!proposal.empty() && proposal[0] >= 'a' && proposal[0] <= 'z') {
        proposal[0] = static_cast<char>(proposal[0] - 'a' + 'A');
    }
    KRVString answer;
    if (!ui->run_string_panel("Set level name", "Level name:", KRVString(proposal.c_str()),
                              answer)) {
        return nullptr;
    }
    KRVString name(first_chars(answer.c_str(), 7).c_str());
    spaces_to_underscores(name);

    // The level is written in a folder of its own beside the final one and
    // moved into place whole.
    fs::path temp = final_path;
    // The same parent folder keeps the final rename within one file system. The process number
    // keeps two running programs from writing into the same temporary folder.
    temp += ".new-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove_all(temp, ec);
    KRVFile temp_level(KRVString(temp.c_str()), false, false);
    temp_level.set_string_value("Name", name);
    // An image that states no resolution is taken as 60 dpi, which also keeps the divisions below
    // from dividing by zero.
    const double dpi = image->inq_dpi() > 0 ? image->inq_dpi() : 60.0;
    auto* blank = new KRVPixmap(50, 50, kPixTypeGrey8);
    // Fills by bytes per row rather than by width, so any padding at the end of a row is set too.
    std::fill(blank->inq_data(), blank->inq_data() + blank->inq_bytes_per_row() * 50, 255);
    blank->set_dpi(dpi, 1.0);
    // Centres the 50 by 50 drawing on the image, turning pixels into units of 60 to the inch. For
    // 1650 pixels at 120 dpi, 1600 * 0.5 / 120 * 60 gives 400. An image narrower than 50 gives a
    // negative offset and is still centred.
    const Vector2 offset((image->inq_width() - 50) * 0.5 / dpi * 60.0,
                         (image->inq_height() - 50) * 0.5 / dpi * 60.0);
    const Vector2 origin(image->inq_origin().x + offset.x, image->inq_origin().y + offset.y);
    AlignedPixmap aligned(blank, true, BitmapAlignment(dpi, origin, "Traced Drawing", 0, 0, 0),
                          true);
    auto* drawing_file = new KRVFile(
        KRVFileUtilities::local_get_subfile(temp_level.inq_local_path(), "1.drw"), false, false);
    KRVString drawing_name = name;
    drawing_name += " 1";
    // The name and the reference image are put into the drawing's file before the Drawing is built
    // over it and saved.
    drawing_file->set_string_value("Name", drawing_name);
    DrawingUtils::set_ref_image(*drawing_file, image_file.inq_local_path());
    temp_level.add_reference("Drawings", *drawing_file);
    Drawing drawing(&aligned, drawing_file, undo, nullptr);
    drawing.set_name(drawing_name);
    KRVString why;
    // The drawing is saved only if the key-value file was written. If that file fails, why stays
    // null and no alert is given below, as save_kvd tells the user itself.
    bool written = temp_level.save_kvd() && drawing.save(&why);
    std::string move_why;
    if (written && !move_into_place(temp, final_path, &move_why)) {
        why = KRVString("Could not put the new level at ") + level->inq_local_path() + ": " +
              move_why.c_str();
        written = false;
    }
    if (!written) {
        // Reached for a failed write and for a failed move alike; in both cases the temporary
        // folder is still there to be removed.
        recursive_delete_file_or_directory(KRVString(temp.c_str()));
        if (!why.is_null()) {
            run_alert_panel(why.c_str());
        }
        return nullptr;
    }
    // Read afresh from the final path, because temp_level still points at the folder that has been
    // renamed away.
    return std::make_unique<KRVFile>(level->inq_local_path());
}

// Answers the drawings the user ticked in the level at path, or null when there are none. The
// caller owns the list and has to release its drawings. No document or window is made.
std::unique_ptr<DrawingList> choose_level_drawings(const KRVString& path) {
    KRVFile file(path);
    if (PGUpdater::update_if_required(&file, false, false)) {
        return nullptr;
    }
    std::unique_ptr<KRVFileReferenceList> refs = file.inq_reference_list_value("Drawings");
    std::unique_ptr<DrawingList> list = DrawingListUtils::get_drawings(refs.get(), false);
    std::vector<bool> ticks(list->size(), false);
    if (!DrawingBrowserPanel::select(&ticks, *list, "Choose Drawings", true, false, false, true,
                                     1)) {
        ticks.assign(list->size(), false);
    }
    keep_ticked(list.get(), ticks, false);
    if (list->size() == 0) {
        DrawingListUtils::release_drawings(list.get());
        return nullptr;
    }
    // The drawings' colours come from their models, as in their own level.
    for (int pos = 0; pos < list->size(); ++pos) {
        // Done after the selection, so only the drawings kept have their models' templates set up.
        DrawPalListUtils::setup_paltemplates_used(list->inq_id(pos), nullptr, nullptr, nullptr,
                                                  false);
    }
    return list;
}

namespace {

// Every part adopt_document_parts ties to the document, in its order.
std::vector<DirtyableOb*> document_parts(PGDoc* doc) {
    std::vector<DirtyableOb*> parts;
    DrawingList* drawings = doc->inq_drawing_list();
    for (int i = 0; drawings != nullptr && i < drawings->size(); ++i) {
        const int id = drawings->inq_id(i);
        // The lock serves only to reach the pointer. The pointer outlives the lock, so the result
        // is meant to be used at once, while the list still holds its drawings. One that cannot be
        // locked is left out.
        if (Drawing* d = DrawingProvider::lock(id)) {
            parts.push_back(d);
            DrawingProvider::unlock(id);
        }
    }
    // A level lists no palettes of its own, but the models' palettes shown
    // in its palette window are edited there (a colour added, a look
    // changed) and written by its save: they are its parts too, so such an
    // edit marks the level changed and Quit asks about it.
    const PalTemplatesUsed* used = doc->inq_paltemplates_used();
    for (int i = 0; used != nullptr && i < used->size(); ++i) {
        if (const PalTemplate* t = used->inq_template(i)) {
            // The store owns its templates; the list only shows them.
            parts.push_back(const_cast<PalTemplate*>(t));
        }
    }
    GroupedPaletteList* groups = doc->inq_palette_list();
    if (groups == nullptr) {
        return parts;
    }
    for (PaletteList* group : groups->ordered(nullptr, used)) {
        if (group == nullptr || group->size() == 0) {
            continue;
        }
        // Taken from the first palette only, so a group's arrangement is listed once and not once
        // for each palette.
        if (PalArrangeMap* arrangement = group->inq_palette(0)->get_arrange4readwrite()) {
            parts.push_back(arrangement);
        }
        // A private system palette copied at opening hangs on the map and not in these groups, so
        // it is no part and editing it does not mark the document changed.
        for (int i = 0; i < group->size(); ++i) {
            if (PalPalette* p = group->inq_palette(i)) {
                parts.push_back(p);
            }
        }
    }
    return parts;
}

}  // namespace

void adopt_document_parts(PGDoc* doc) {
    if (doc == nullptr) {
        return;
    }
    // As a parent, the document hears of changes in a part's dirty state, which is how an edit to
    // a drawing or palette reaches it.
    for (DirtyableOb* part : document_parts(doc)) {
        part->add_parent(doc);
    }
}

void release_document_parts(PGDoc* doc) {
    if (doc == nullptr) {
        return;
    }
    // Has to run before the parts are released: shared ones can live on in the stores and would
    // keep a pointer to a deleted document.
    for (DirtyableOb* part : document_parts(doc)) {
        part->remove_parent(doc);
    }
}

bool inq_document_parts_dirty(PGDoc* doc) {
    if (doc == nullptr) {
        return false;
    }
    // The two flags are asked first because they need no walk through the parts. The document's
    // own dirty state is not consulted.
    if (doc->inq_drawings_reflist_dirty() || doc->inq_palettes_reflist_dirty()) {
        return true;
    }
    for (const DirtyableOb* part : document_parts(doc)) {
        if (part->inq_dirty()) {
            return true;
        }
    }
    return false;
}

bool is_model_path(const KRVString& path) {
    // Every path without this exact extension is treated as a level. A trailing slash leaves the
    // extension empty, so the path must come without one.
    return std::filesystem::path(path.c_str()).extension() == ".crm";
}

void set_browser_title(PGBrowserWindow_PBC* window, bool model) {
    if (window == nullptr || window->inq_doc() == nullptr ||
        window->inq_doc()->inq_file() == nullptr) {
        return;
    }
    const KRVFile* file = window->inq_doc()->inq_file();
    KRVString title = file->inq_string_value("Name");
    title += " (";
    title += file->inq_local_path().get_file();
    title += ") ";
    title += model ? "Model" : "Level";
    title += " - ";
    title += file->inq_local_path();
    window->set_title(title);
}

void destroy_document(PGDoc* doc, LCol2VisAtt* map, bool colour_stylist) {
    // A system palette the store does not share belongs to the document:
    // the private copy made at opening for a user who is not a stylist, or
    // the one made for a document that names none. A shared one is given
    // back with the other palettes, whoever the user.
    (void)colour_stylist;
    const PalTemplate* sys_template = SysPalTemplate::inq_syspal_template(nullptr);
    // Looked up first, while the map and the palettes in it are still whole.
    PalPalette* private_sys = map != nullptr ? map->inq_palette_for(sys_template) : nullptr;
    if (private_sys != nullptr && PalPalette::inq_is_shared(private_sys)) {
        // A shared palette goes back through the palette list below, so it must not be deleted
        // here as well.
        private_sys = nullptr;
    }
    if (doc != nullptr) {
        release_document_parts(doc);
        DrawingListUtils::release_drawings(doc->inq_drawing_list());
        if (doc->inq_reference_drawings() != nullptr) {
            DrawPalListUtils::release_drawings(doc->inq_reference_drawings());
        }
        PaletteListUtils::release_palettes(doc->inq_palette_list());
    }
    if (private_sys != nullptr) {
        // Taken off the map before it is deleted, so the map's destructor does not meet a freed
        // palette.
        map->set_palette(map->get_templates_used()->inq_index(sys_template), nullptr);
        delete private_sys;
    }
    // The map goes before the document because it refers to the templates-used, which the document
    // owns.
    delete map;
    delete doc;
}

void set_open_callback(std::function<void(KRVFile*)> open) {
    open_callback() = std::move(open);
    // Tests the stored function, as open has just been moved from. Setting an empty callback also
    // withdraws the open action from the level browser.
    ModelFns::set_open_action(open_callback() ? open_current_model : nullptr);
}

const std::function<void(KRVFile*)>& inq_open_callback() {
    // Refers to the stored callback itself, so a reference kept by a caller shows any later
    // change.
    return open_callback();
}
