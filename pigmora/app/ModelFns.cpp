/*
 * Builds the action menu of a level's browser window and carries out its model commands.
 * get_window fills a PGActionTable with pairs of action and enable rule, and both find the model
 * through current_template and the drawing through CurrDrawMngr, so a command works on whatever is
 * current when it runs. The commands ask their questions first, then change drawings, lists and
 * model files, and finish by resetting the palette or reference windows. new_model_using_drawing
 * chains the others: it creates the files, joins the model to the level, makes it current and then
 * calls add_drawing_to_model.
 */
#include "pigmora/app/ModelFns.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pigmora/app/ModelDrawingFns.h"
#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/VPalWin_PBC.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingChoice.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GetStringPanel.h"

namespace {

// Read at two moments: get_window copies it into the table of a new window, and
// new_model_using_drawing calls it as its last step. Null means no menu entry and no opening.
ModelFns::OpenAction g_open_action = nullptr;

constexpr unsigned int k_listed_by_document = 1u;
// Counted in characters by first_characters, and applied both to the offered name and to the one
// the user types.
constexpr std::size_t k_name_length = 7;

const char* const k_model_open = "That model is open; close it before replacing it.";
// Shown in two cases: the existing path is not a replaceable model, or the finished model could
// not be moved into place.
const char* const k_delete_failed =
    "Sorry, attempt to delete existing model failed!\nContact your system administrator.";

// Empties every palette window showing a palette of t: the main one and
// the browser's extra ones. Removing a model gives its palettes back, and a
// window still holding one would read it at its next repaint.
void let_go_of_model(PGBrowserWindow_PBC* window, const PalTemplate* t) {
    // Templates are compared by address. A window without a palette shows no model and is left
    // alone.
    auto shows_model = [t](const VPalWin_PBC* w) {
        const PalPalette* p = w->inq_palette();
        return p != nullptr && p->inq_template() == t;
    };
    if (PalWin* main = PalWin::inq_curr_window(); main != nullptr && shows_model(main)) {
        main->set(static_cast<PalPalette*>(nullptr));
    }
    for (KRVWindow* owned : window->inq_owned_windows()) {
        // The owned windows may be of other kinds; the cast gives null for those, and they are
        // skipped.
        if (auto* extra = dynamic_cast<VPalWin_PBC*>(owned);
            extra != nullptr && shows_model(extra)) {
            extra->set(static_cast<PalPalette*>(nullptr));
        }
    }
}

// The model actions have no undo: what they leave recorded (the level's
// dirty mark) is dropped as each one ends, so it never joins the user's
// next step, whose undo would then put back part of the action.
class WithoutUndo {
  public:
    // Several actions create this guard before they test their window, so a null window or
    // document has to be accepted here; the destructor then does nothing.
    explicit WithoutUndo(const PGBrowserWindow_PBC* window)
        : m_undo(window != nullptr && window->inq_doc() != nullptr
                     ? window->inq_doc()->inq_changemngr()
                     : nullptr) {}
    // Runs on each way out of an action, early returns included. Where one action calls another,
    // as set_reference calls clear_reference, the inner guard aborts first and the outer one
    // aborts again at its own end.
    ~WithoutUndo() {
        if (m_undo != nullptr) {
            m_undo->abort();
        }
    }
    // A copy would call abort a second time for the same action.
    WithoutUndo(const WithoutUndo&) = delete;
    WithoutUndo& operator=(const WithoutUndo&) = delete;

  private:
    ChangeMngr* m_undo;
};

// The first n characters (not bytes) of text.
std::string first_characters(const std::string& text, std::size_t n) {
    // Steps from one UTF-8 lead byte to the next, so a character is not cut in half. For 0xC3,
    // 0xC3 >> 5 is 6, so i moves on by 2 bytes while count grows by 1.
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        const auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    }
    // A sequence cut short at the end of text can carry i past its size, hence the min.
    return text.substr(0, std::min(i, text.size()));
}

// The current model's template, null without one.
PalTemplate* current_template(const PGBrowserWindow_PBC* window) {
    // Stays null if the window has no current palette list to report a template for, so callers
    // test only the result.
    PalTemplate* t = nullptr;
    if (window != nullptr) {
        window->inq_curr_palette_list(&t);
    }
    return t;
}

// Whether drawing d uses t and is marked as its reference; *key gets its key.
bool marked_reference(const Drawing* d, const PalTemplate* t, int* key) {
    *key = d->inq_templates_used()->inq_index(t);
    // The caller can tell two kinds of false apart by *key: negative means d does not use t, zero
    // or more means d uses t but is not marked as its reference.
    if (*key < 0) {
        return false;
    }
    int index = 0;
    bool is_ref = false;
    return d->inq_colmod_map()->inq(*key, index, is_ref) && is_ref;
}

// Works on a copy of the map and hands it back only when set_is_ref reports success, so the
// drawing's map is otherwise left untouched.
void set_reference_flag(Drawing* d, int key, bool is_ref) {
    ColModMap map = *d->inq_colmod_map();
    if (map.set_is_ref(key, is_ref)) {
        d->set_colmod_map(map);
    }
}

// A failing call may leave its reason unset; no empty alert is shown then.
void tell(const KRVString& message) {
    if (!message.is_null() && !message.str().empty()) {
        run_alert_panel(message.c_str());
    }
}

// A folder a Replace may take the place of: a colour model with its
// key-value file.
bool replaceable_model(const std::filesystem::path& p) {
    // The error_code overloads make a file system error count as false instead of throwing. The
    // extension is compared exactly, so a folder ending in ".CRM" is refused.
    std::error_code ec;
    return p.extension() == ".crm" && std::filesystem::is_directory(p, ec) &&
           std::filesystem::is_regular_file(p / "kvd", ec);
}

// Whether the level's palettes hold the model of file already.
bool level_uses_model(const PGDoc* doc, const KRVFile& file) {
    if (doc == nullptr || doc->inq_palette_list() == nullptr) {
        return false;
    }
    for (int i = 0; i < doc->inq_palette_list()->size(); ++i) {
        const PaletteList* group = doc->inq_palette_list()->inq_list_at(i);
        // Groups without a location have no file to compare and are passed over.
        if (group != nullptr && !group->inq_location().is_null() &&
            KRVFile(group->inq_location(), false, false).is_same_file(file)) {
            return true;
        }
    }
    return false;
}

// Makes the model stored in file current by finding its menu position. The system palette group is
// not counted, so with the order system, A, B the model B has index 1. A group without a location
// cannot match but still takes up a position. Without a match the selection stays as it is.
void select_model(PGBrowserWindow_PBC* window, const KRVFile& file) {
    PGDoc* doc = window->inq_doc();
    const PalTemplate* sys = SysPalTemplate::inq_syspal_template(nullptr);
    int index = 0;
    for (PaletteList* group :
         doc->inq_palette_list()->ordered(nullptr, doc->inq_paltemplates_used())) {
        if (group == nullptr || group->inq_template() == sys) {
            continue;
        }
        if (!group->inq_location().is_null() &&
            KRVFile(group->inq_location(), false, false).is_same_file(file)) {
            window->set_model_menu_selection(index);
            window->model_selected(index);
            return;
        }
        ++index;
    }
}

}  // namespace

PGBrowserWindow_PBC* ModelFns::get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                          char display_option, int rows_text, bool ref_drawing,
                                          bool models, bool, bool model_drawings) {
    // The table belongs to this function until init takes it over by move. The order of the add
    // calls is the order of the menu.
    auto actions = std::make_unique<PGActionTable>();
    if (models) {
        actions->add("Add Model...", &ModelFns::add_model);
        actions->add("Remove Model", &ModelFns::remove_model, &ModelFns::model_current);
    }
    if (g_open_action != nullptr) {
        actions->add("Open Current Model", g_open_action, &ModelFns::model_current);
    }
    // Taken between the two groups of entries, so it counts the model entries just added: 3 with
    // models set and an open action registered, 0 with neither. Entries added above this line go
    // to the first menu, those below to the second.
    const int first_menu = actions->inq_size();
    if (ref_drawing) {
        actions->add("Set to Reference Drawing", &ModelFns::set_reference,
                     &ModelFns::drawing_can_be_reference);
        actions->add("Clear Reference Drawing", &ModelFns::clear_reference,
                     &ModelFns::reference_exists);
    }
    if (model_drawings) {
        actions->add("Add Drawing to Model...", &ModelFns::add_drawing_to_model,
                     &ModelFns::drawing_can_join);
        // No enable rule is given, so the table treats this entry as always enabled; the action
        // itself checks for a document and copes with having no current drawing.
        actions->add("New Model using Drawing...", &ModelFns::new_model_using_drawing);
    }
    actions->set_first_menu(first_menu, "Models");
    auto* window = new PGBrowserWindow();
    window->init(doc, map, peg, display_option, rows_text, std::move(actions));
    window->create_frame("", KRVRectangle());
    return window;
}

void ModelFns::set_open_action(OpenAction action) {
    // Windows that exist already keep the action stored in their own table, but
    // new_model_using_drawing reads this variable at the time it runs.
    g_open_action = action;
}

ModelFns::OpenAction ModelFns::inq_open_action() {
    return g_open_action;
}

KRVString ModelFns::default_model_name(const KRVString& path) {
    // For "/m/bordeaux.crm" the stem is "bordeaux", cut to "bordeau" and returned as "Bordeau".
    std::string name = std::filesystem::path(path.c_str()).stem().string();
    name = first_characters(name, k_name_length);
    if (!name.empty()) {
        // The cast to unsigned char matters: toupper is undefined for a negative char value. The
        // test above keeps name[0] away from an empty name.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return KRVString(name.c_str());
}

KRVString ModelFns::add_drawing_message(int k) {
    // The wording has to fit the buttons add_drawing_to_model shows with it: Share or Copy for 0,
    // only Copy for more. k 1 reads "another model,", k 3 reads "3 other models,".
    if (k <= 0) {
        return "Do you want the model to share the drawing with the level, or be given a copy "
               "of it?";
    }
    std::string text = "Because the drawing uses attributes from ";
    text += k > 1 ? std::to_string(k) + " other models," : std::string("another model,");
    text +=
        " it cannot be shared with the model. The model will be given a copy, with the "
        "other attributes removed.";
    return KRVString(text.c_str());
}

bool ModelFns::model_current(PGBrowserWindow_PBC* window) {
    // A true answer also proves that window is not null, which the callers rely on when they use
    // it straight afterwards.
    const PalTemplate* t = current_template(window);
    return t != nullptr && t != DefPalTemplate::inq_defpal_template(nullptr);
}

bool ModelFns::drawing_can_join(PGBrowserWindow_PBC* window) {
    if (!model_current(window) || window->inq_doc()->inq_reference_drawings() == nullptr) {
        return false;
    }
    // The model's own list of reference drawings in this level. A model without such a list cannot
    // take a drawing through the menu.
    const DrawingChoice* choice =
        window->inq_doc()->inq_reference_drawings()->inq_list_for(current_template(window));
    if (choice == nullptr) {
        return false;
    }
    const int id = CurrDrawMngr::inq_sysmngr()->inq_curr();
    for (int i = 0; i < choice->inq_num_entries(); ++i) {
        if (choice->inq_entry(i) == id) {
            return false;
        }
    }
    return true;
}

bool ModelFns::drawing_can_be_reference(PGBrowserWindow_PBC* window) {
    const int id = CurrDrawMngr::inq_sysmngr()->inq_curr();
    // An id of -1 means there is no current drawing, so nothing is borrowed for it.
    if (!model_current(window) || id == -1) {
        return false;
    }
    DrawingBorrow d(id);
    int key = -1;
    // The order of the tests counts: marked_reference fills key, and only then does key >= 0 tell
    // that the drawing uses the model at all.
    return d.get() != nullptr && !marked_reference(d.get(), current_template(window), &key) &&
           key >= 0;
}

bool ModelFns::reference_exists(PGBrowserWindow_PBC* window) {
    const PalTemplate* t = current_template(window);
    // current_template accepts a null window, so the window is tested again here before its
    // document is read.
    const DrawingList* list = window != nullptr && window->inq_doc() != nullptr
                                  ? window->inq_doc()->inq_drawing_list()
                                  : nullptr;
    if (t == nullptr || list == nullptr) {
        return false;
    }
    for (int i = 0; i < list->size(); ++i) {
        DrawingBorrow d(list->inq_id(i));
        int key = -1;
        if (d.get() != nullptr && marked_reference(d.get(), t, &key)) {
            return true;
        }
    }
    return false;
}

bool ModelFns::add_model(PGBrowserWindow_PBC* window, const KRVEvent*) {
    const WithoutUndo without_undo(window);
    PGDoc* level = window != nullptr ? window->inq_doc() : nullptr;
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (level == nullptr || ui == nullptr) {
        return false;
    }
    KRVUIServices::FilePanel panel;
    panel.title = "Add Model";
    panel.extensions.push_back("crm");
    panel.several = true;
    std::vector<KRVString> paths;
    if (!ui->run_file_open_panel(panel, paths) || paths.empty()) {
        return false;
    }
    // The drawings are written with the model; unsaved edits go first.
    if (level->inq_dirty() && !window->save()) {
        return false;
    }
    bool added = false;
    for (const KRVString& path : paths) {
        KRVFile file(path, false, true);
        // A file for which the updater answers true is skipped without a message from here.
        if (PGUpdater::update_if_required(&file, false, false)) {
            continue;
        }
        KRVString why;
        // Each file succeeds or fails by itself: a failure is told and the loop goes on, so one
        // good file among several is enough for the action to answer true.
        if (DrawPalListUtils::add_colour_model(
                level->inq_drawing_list(), &file, level->inq_palette_list(),
                window->inq_lcol2visatt(), level->inq_reference_drawings(), level->inq_changemngr(),
                nullptr, nullptr, nullptr, &why)) {
            added = true;
        } else {
            tell(why);
        }
    }
    // The windows are rebuilt once, after the last file, and not at all if nothing joined the
    // level.
    if (added) {
        window->reset_palette_ui();
        window->reset_reference_window();
    }
    return added;
}

bool ModelFns::remove_model(PGBrowserWindow_PBC* window, const KRVEvent*) {
    if (!model_current(window)) {
        return false;
    }
    const WithoutUndo without_undo(window);
    PGDoc* level = window->inq_doc();
    const PaletteList* list = window->inq_curr_palette_list(nullptr);
    // Built from the list's location while the list still exists; after the removal only file is
    // needed, and list is not read again.
    KRVFile file(list->inq_location(), false, true);
    // Must come before the removal, while the template can still be compared with what the windows
    // show.
    let_go_of_model(window, list->inq_template());
    KRVString why;
    if (!DrawPalListUtils::remove_colour_model(
            level->inq_drawing_list(), &file, window->inq_lcol2visatt(),
            level->inq_reference_drawings(), level->inq_palette_list(), &why)) {
        // The windows emptied above show what the level holds now.
        window->reset_palette_ui();
        tell(why);
        return false;
    }
    // The removal wrote every drawing it changed: "Don't save" could not
    // take it back, so the level claims only what is left to write.
    if (!inq_document_parts_dirty(level)) {
        level->set_dirty_no_inform(false);
    }
    window->reset_palette_ui();
    window->reset_reference_window();
    return true;
}

bool ModelFns::clear_reference(PGBrowserWindow_PBC* window, const KRVEvent*) {
    const WithoutUndo without_undo(window);
    const PalTemplate* t = current_template(window);
    PGDoc* level = window != nullptr ? window->inq_doc() : nullptr;
    if (t == nullptr || level == nullptr) {
        return false;
    }
    // Goes through the whole list without stopping at the first match, so several marked drawings
    // would all be cleared. Finding none still answers true.
    DrawingList* list = level->inq_drawing_list();
    for (int i = 0; i < list->size(); ++i) {
        const int id = list->inq_id(i);
        DrawingBorrow d(id);
        int key = -1;
        if (d.get() == nullptr || !marked_reference(d.get(), t, &key)) {
            continue;
        }
        set_reference_flag(d.get(), key, false);
        // The release answers the get_drawing made when the drawing entered the choices, so it
        // happens only if remove really took an entry out. The borrow d is still alive at that
        // point, which keeps d->inq_file() usable.
        if (DrawingChoiceArray* choices = level->inq_reference_drawings();
            choices != nullptr && choices->remove(t, id)) {
            DrawingProvider::release_drawing(*d->inq_file());
        }
    }
    window->reset_reference_window();
    return true;
}

bool ModelFns::set_reference(PGBrowserWindow_PBC* window, const KRVEvent* event) {
    const WithoutUndo without_undo(window);
    // Tested before the old reference is cleared, so a refused request leaves that one in place.
    if (!drawing_can_be_reference(window)) {
        return false;
    }
    // A model has at most one reference drawing in a level.
    clear_reference(window, event);
    const PalTemplate* t = current_template(window);
    const int id = CurrDrawMngr::inq_sysmngr()->inq_curr();
    // Borrowed and looked up afresh after clear_reference. The call to marked_reference is also
    // what supplies the key for the flag below.
    DrawingBorrow d(id);
    int key = -1;
    if (d.get() == nullptr || marked_reference(d.get(), t, &key) || key < 0) {
        return false;
    }
    set_reference_flag(d.get(), key, true);
    // Holds the drawing for the choices entry added next; clear_reference releases it when it
    // removes that entry.
    DrawingProvider::get_drawing(*d->inq_file(), false);
    if (DrawingChoiceArray* choices = window->inq_doc()->inq_reference_drawings()) {
        choices->add(t, id, window->inq_lcol2visatt(), true);
    }
    window->reset_reference_window();
    return true;
}

bool ModelFns::add_drawing_to_model(PGBrowserWindow_PBC* window, const KRVEvent*) {
    const WithoutUndo without_undo(window);
    if (!model_current(window)) {
        return false;
    }
    PGDoc* level = window->inq_doc();
    const PalTemplate* t = current_template(window);
    const int source = CurrDrawMngr::inq_sysmngr()->inq_curr();
    // The group leads from the template to the model's file. Without a group or a location there
    // is nowhere to write, and the action stops.
    const PaletteList* group = level->inq_palette_list()->inq_list_for(t);
    if (source == -1 || group == nullptr || group->inq_location().is_null()) {
        return false;
    }
    KRVFile model(group->inq_location(), false, true);
    KRVString name;
    {
        // The borrow ends with this block, before any alert is shown; only the name is carried on.
        DrawingBorrow d(source);
        if (d.get() == nullptr || DrawingProvider::inq_is_placeholder(*d.get())) {
            return false;
        }
        name = d->inq_name();
    }
    // Refused before anything is asked: a drawing of that name (this one
    // shared already, or another) is in the model.
    if (const KRVString refusal =
            ModelDrawingFns::repeated_name_refusal(ModelDrawingFns::inq_drawing_names(model), name);
        !refusal.str().empty()) {
        run_alert_panel(refusal.c_str(), "Add Drawing To Model");
        return false;
    }
    // The number of other models decides the question: with at least one, sharing is not offered
    // and copy keeps its starting value of true.
    const int k = DrawingUtils::inq_num_other_models(source, model);
    bool copy = true;
    if (k > 0) {
        if (run_alert_panel(add_drawing_message(k).c_str(), "Add Drawing To Model", "Copy",
                            "Cancel") != 1) {
            return false;
        }
    } else {
        // The answers are 1 for Share, 0 for Copy and -1 for Cancel, so after the test for -1 only
        // 0 means a copy.
        const int answer = run_alert_panel(add_drawing_message(0).c_str(), "Add Drawing To Model",
                                           "Share", "Copy", "Cancel");
        if (answer == -1) {
            return false;
        }
        copy = answer == 0;
    }
    int id = source;
    KRVString why;
    // An open model is changed through its document and saved by its own window, so that its lists
    // and its file agree. The other branch edits the file directly.
    if (PGBrowserWindow_PBC* open = PGBrowserWindow_PBC::inq_window(model)) {
        PGDoc* target = open->inq_doc();
        DrawingList* list = target->inq_drawing_list();
        if (copy) {
            id = ModelDrawingFns::copy_into_model(source, list, *target->inq_file());
            if (id < 0) {
                return false;
            }
        } else {
            // Sharing keeps the source's id, so it takes its own hold on the drawing and inserts
            // it at the end of the model's list. The copy branch passes the list to
            // copy_into_model instead.
            DrawingBorrow d(source);
            DrawingProvider::get_drawing(*d->inq_file(), true);
            list->insert(id, list->size());
        }
        DrawingBorrow d(id);
        d->add_parent(target);
        KRVFile* file = d->inq_file4readwrite();
        // Or-ed in, so the flags the file already has are kept.
        file->set_flags(file->inq_flags() | k_listed_by_document);
        if (KRVFileReferenceList* refs = target->inq_opened_drawings_reflist()) {
            refs->add(KRVFileReference(*target->inq_file(), *file, "Drawings"), -1);
        }
        DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
        if (DrawingChoiceArray* choices = target->inq_reference_drawings()) {
            choices->add(t, id, open->inq_lcol2visatt(), false);
            DrawingProvider::get_drawing(*file, true);
        }
        // Set before the save, so that the save finds the list of drawings changed.
        target->set_drawings_reflist_dirty(true);
        open->save();
        if (open->inq_browser_canvas() != nullptr) {
            open->show_list(list);
        }
        open->reset_reference_window();
    } else {
        // The model's kvd is read again under its folder's lock, as a
        // document save reads it: a damaged one is never written over, and
        // drawings another program listed since are kept.
        KRVFolderLock lock;
        // The order matters: the folder is read only once the lock is held, and why comes from
        // whichever step failed. The lock lives to the end of this branch, so it also covers the
        // copying and the write of the kvd.
        if (!lock.lock(model.inq_local_path(), true, &why) || !DocumentFolder::read(&model, &why)) {
            run_alert_panel(why.c_str(), "Add Drawing To Model");
            return false;
        }
        if (copy) {
            if (level->inq_dirty() && !window->save()) {
                return false;
            }
            // No document is open for this model, so a temporary list takes the place of its
            // drawing list.
            DrawingList scratch(nullptr);
            id = ModelDrawingFns::copy_into_model(source, &scratch, model);
            if (id < 0) {
                return false;
            }
            DrawingBorrow d(id);
            // scratch ends with this block while the drawing is used further on, so it must not
            // remain one of its parents.
            d->remove_parent(&scratch);
            DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
            // The copy is on disk before the model names it.
            if (!d->save_all(&why)) {
                run_alert_panel(why.c_str(), "Add Drawing To Model");
                DrawingProvider::release_drawing_id(id);
                return false;
            }
            // This changes only the model in memory; write_kvd puts it on disk. If that fails, the
            // new copy's id is released and the action stops before the level's lists are touched.
            model.add_reference("Drawings", *d->inq_file());
            if (!DocumentFolder::write_kvd(&model, nullptr, &why)) {
                run_alert_panel(why.c_str(), "Add Drawing To Model");
                DrawingProvider::release_drawing_id(id);
                return false;
            }
        } else {
            // A shared drawing is not saved here; only the model's list gains a reference to the
            // file it already has.
            DrawingBorrow d(source);
            model.add_reference("Drawings", *d->inq_file());
            if (!DocumentFolder::write_kvd(&model, nullptr, &why)) {
                run_alert_panel(why.c_str(), "Add Drawing To Model");
                return false;
            }
        }
    }
    // The level's own choices follow once the model has the drawing. id is the source for a shared
    // drawing and the new drawing for a copy.
    if (DrawingChoiceArray* choices = level->inq_reference_drawings()) {
        DrawingBorrow d(id);
        choices->add(t, id, window->inq_lcol2visatt(), false);
        if (copy) {
            // A failure here is reported but does not stop the action, as the model already lists
            // the copy.
            if (!d->save_all(&why)) {
                run_alert_panel(why.c_str(), "Add Drawing To Model");
            }
            DrawPalListUtils::setup_paltemplates_used(id, level->inq_changemngr(), nullptr, nullptr,
                                                      true);
            if (PGBrowserWindow_PBC::inq_window(model) != nullptr) {
                DrawingProvider::get_drawing(*d->inq_file(), true);
            }
        } else {
            DrawingProvider::get_drawing(*d->inq_file(), false);
        }
    }
    window->reset_reference_window();
    return true;
}

bool ModelFns::new_model_using_drawing(PGBrowserWindow_PBC* window, const KRVEvent* event) {
    const WithoutUndo without_undo(window);
    namespace fs = std::filesystem;
    PGDoc* level = window != nullptr ? window->inq_doc() : nullptr;
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (level == nullptr || ui == nullptr) {
        return false;
    }
    KRVUIServices::FilePanel panel;
    panel.title = "New Model";
    panel.extensions.push_back("crm");
    KRVString chosen;
    if (!ui->run_file_save_panel(panel, chosen) || chosen.is_null()) {
        return false;
    }
    const KRVFile target(chosen, false, false);
    const fs::path path(target.inq_local_path().c_str());
    // Every question is asked before anything is written or deleted.
    if (inq_file_exists(target.inq_local_path())) {
        // An open model, or one this level uses, would lose its files while in use, so it is
        // refused before the question about replacing is put.
        if (PGBrowserWindow_PBC::inq_window(target) != nullptr || level_uses_model(level, target)) {
            run_alert_panel(k_model_open);
            return false;
        }
        if (run_alert_panel(
                "Replacing an existing model with a new model will destroy the existing model.",
                "Alert", "Replace", "Cancel") != 1) {
            return false;
        }
        // Replacing deletes what is at the path, so anything that does not look like a model
        // folder is refused even after the user has agreed.
        if (!replaceable_model(path)) {
            run_alert_panel(k_delete_failed);
            return false;
        }
    }
    KRVString name = default_model_name(target.inq_local_path());
    // Cancelling the name panel does not cancel the action: name keeps the default. A typed name
    // is cut to the same length but its first letter is left as typed.
    if (std::optional<KRVString> typed =
            GetStringPanel::ask("Set model name", "Model name:", name)) {
        name = KRVString(first_characters(typed->str(), k_name_length).c_str());
    }

    // Built beside the path, moved in only when complete.
    fs::path temp = path;
    // For "/m/a.crm" and process 4321 this gives "/m/a.crm.new-4321", in the same folder as the
    // target. The process id keeps two running programs from building in one place.
    temp += ".new-" + std::to_string(::getpid());
    // Clears away a leftover of the same name, so that the new files start from nothing.
    recursive_delete_file_or_directory(KRVString(temp.c_str()));
    {
        // The block ends the life of made before its folder is moved away from under that path.
        KRVFile made(KRVString(temp.c_str()), false, false);
        made.set_string_value("Name", name);
        KRVString why;
        if (!DrawPalListUtils::create_default_model_files(&made, level->inq_changemngr(), &why)) {
            recursive_delete_file_or_directory(KRVString(temp.c_str()));
            tell(why);
            return false;
        }
    }
    std::string why_move;
    if (!move_into_place(temp, path, &why_move)) {
        recursive_delete_file_or_directory(KRVString(temp.c_str()));
        run_alert_panel(k_delete_failed);
        return false;
    }
    KRVFile model(target.inq_local_path(), false, true);
    KRVString why;
    // From here the model exists on disk. If it cannot join the level, the files stay and the
    // action answers false.
    if (!DrawPalListUtils::add_colour_model(
            level->inq_drawing_list(), &model, level->inq_palette_list(), window->inq_lcol2visatt(),
            level->inq_reference_drawings(), level->inq_changemngr(), nullptr, nullptr, nullptr,
            &why)) {
        tell(why);
        return false;
    }
    window->reset_palette_ui();
    // Needed before the next step, because add_drawing_to_model gives the drawing to the current
    // model.
    select_model(window, model);
    // The result is ignored on purpose of flow: a cancelled or refused drawing still leaves a
    // valid new model, and the action goes on to answer true.
    if (CurrDrawMngr::inq_sysmngr()->inq_curr() != -1) {
        add_drawing_to_model(window, event);
    }
    window->reset_palette_ui();
    window->reset_reference_window();
    if (g_open_action != nullptr) {
        g_open_action(window, event);
    }
    return true;
}
