/*
 * Runs a browser window: the thumbnails of one document, its model and palette lists, its action
 * menus, and the questions asked on saving and closing. One window at a time is current; on
 * becoming so it pushes its colour map, colour, views and palettes into the shared managers and
 * tool windows, and it takes its colour and views back when another browser replaces it. Models
 * are chosen by their place among the document's palette groups without the system palette.
 * Windows whose documents share changed templates are saved and closed together.
 */
#include "pigmora/app/PGBrowserWindow_PBC.h"

#include "pigmora/app/VPalWin_PBC.h"

#include <algorithm>
#include <filesystem>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/ZtfcRectFromDrawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

// New windows join at the end and a window that becomes current moves to the front, so searches
// meet the most recently used browsers first.
std::vector<PGBrowserWindow_PBC*>& open_windows() {
    static std::vector<PGBrowserWindow_PBC*> windows;
    return windows;
}

// Stays set while windows of other kinds are in front; it changes only when another browser
// becomes main or this one is destroyed.
PGBrowserWindow_PBC* g_current = nullptr;
// When set, takes over the destruction of a closing window's document and map.
PGBrowserWindow_PBC::DestroyingHook g_destroying = nullptr;

}  // namespace

PGBrowserWindow_PBC::PGBrowserWindow_PBC() {
    common_init();
}

// The class name chose a window class on another system; one class serves
// every browser here.
PGBrowserWindow_PBC::PGBrowserWindow_PBC(const char*) : PGBrowserWindow_PBC() {}

// Each window gets its own selection group, made active whenever the window becomes current. The
// default colour is only a start: it is replaced by the colour in use when the window gives way to
// another browser.
void PGBrowserWindow_PBC::common_init() {
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    m_selection_group = colours->get_next_selection_group();
    m_default_colour = colours->inq_default_tcol();
    open_windows().push_back(this);
}

PGBrowserWindow_PBC::~PGBrowserWindow_PBC() {
    // Each owned window takes itself off the list as it goes.
    while (!m_owned_windows.empty()) {
        KRVWindow* owned = m_owned_windows.back();
        // Guards the loop against an owned window that does not take itself off the list: its
        // entry is removed here, or the loop would delete the same pointer again.
        const std::size_t before = m_owned_windows.size();
        delete owned;
        if (m_owned_windows.size() == before) {
            m_owned_windows.pop_back();
        }
    }
    auto& all = open_windows();
    // Off the list before the rest of the teardown, so that searches of the open windows no longer
    // find this one.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (g_current == this) {
        // The tool windows and managers are detached while the document and map still exist, since
        // they were given pointers into them. Only the current window does this; otherwise what
        // they show belongs to another browser.
        g_current = nullptr;
        if (ZtColModRefWindow* reference = ZtColModRefWindow::inq_curr_window()) {
            reference->set_choices(nullptr);
        }
        if (PalWin* palettes = PalWin::inq_curr_window()) {
            palettes->set(nullptr, nullptr, nullptr);
        }
        // The map goes with the document.
        distribute(nullptr);
        CurrLColManager* colours = CurrLColManager::inq_sysmanager();
        colours->set_active_group(0);
        colours->unselect();
        colours->set_recorded_template(nullptr);
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    } else if (g_current != nullptr) {
        // This window's canvas cleared the current drawing as it closed;
        // the drawing is the current browser's, which shows it again.
        if (SeqBrowserCanvas_PBC* canvas = g_current->inq_browser_canvas()) {
            canvas->reset_curr_draw();
        }
    }
    // The members are cleared before the hand-over, so nothing that reaches this window during the
    // destruction finds a document or map that is going away.
    PGDoc* doc = m_doc;
    LCol2VisAtt* map = m_map;
    m_doc = nullptr;
    m_map = nullptr;
    if (doc == nullptr && map == nullptr) {
        return;
    }
    if (g_destroying != nullptr) {
        g_destroying(doc, map);
    } else {
        destroy_document(doc, map, true);
    }
}

// The option is kept for the window itself and passed on to those owned windows that show
// palettes; the other kinds are skipped.
void PGBrowserWindow_PBC::set_display_option(char option) {
    m_display_option = option;
    for (KRVWindow* owned : m_owned_windows) {
        if (auto* palettes = dynamic_cast<VPalWin_PBC*>(owned)) {
            palettes->set_va_display_options(option);
        }
    }
}

void PGBrowserWindow_PBC::set_rows_text(int rows) {
    m_rows_text = rows;
    for (KRVWindow* owned : m_owned_windows) {
        if (auto* palettes = dynamic_cast<VPalWin_PBC*>(owned)) {
            palettes->set_rows_text(rows);
        }
    }
}

// Order matters here: the map must be stored before the thumbnails take their colours and before
// the palette lists look up what is shown, and the list must be shown before its first drawing can
// be selected.
void PGBrowserWindow_PBC::init(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                               char display_option, int rows_text,
                               std::unique_ptr<PGActionTable> actions) {
    m_doc = doc;
    m_map = map;
    m_peg = peg;
    m_display_option = display_option;
    m_rows_text = rows_text;
    m_actions = std::move(actions);
    if (inq_browser_canvas() != nullptr) {
        // The thumbnails show the drawings painted, in the document's colours.
        inq_browser_canvas()->set_thumbnail_colours(m_map);
    }
    if (m_doc != nullptr && inq_browser_canvas() != nullptr) {
        show_list(m_doc->inq_drawing_list());
    }
    reset_palette_ui();
    setup_action_menu();
    if (SeqBrowserCanvas_PBC* canvas = inq_browser_canvas();
        canvas != nullptr && canvas->inq_list() != nullptr && canvas->inq_list()->size() > 0) {
        // The range runs to one past the last, so 0 and 1 select just the first drawing.
        canvas->set_sel(0, 1);
    }
    if (m_doc != nullptr) {
        // Both views start as the rectangle around all the drawings; became_main_actions hands
        // them to the view manager.
        m_current_view = DrawingListUtils::inq_union_rectangle(m_doc->inq_drawing_list(),
                                                               &inq_ztfc_rect_from_drawing);
        m_saved_view = m_current_view;
    }
}

PGBrowserWindow_PBC* PGBrowserWindow_PBC::inq_curr_window() {
    return g_current;
}

// Null when no open document has this file. Windows without a document or a file are passed over.
PGBrowserWindow_PBC* PGBrowserWindow_PBC::inq_window(const KRVFile& file) {
    for (PGBrowserWindow_PBC* window : open_windows()) {
        if (window->m_doc != nullptr && window->m_doc->inq_file() != nullptr &&
            window->m_doc->inq_file()->is_same_file(file)) {
            return window;
        }
    }
    return nullptr;
}

const std::vector<PGBrowserWindow_PBC*>& PGBrowserWindow_PBC::inq_open_windows() {
    return open_windows();
}

// A window counts as closing from the moment about_to_close records a reason until a cancelled
// close clears it again.
PGBrowserWindow_PBC* PGBrowserWindow_PBC::inq_closing_window() {
    for (PGBrowserWindow_PBC* window : open_windows()) {
        if (!window->m_close_reason.is_null() && !window->m_close_reason.str().empty()) {
            return window;
        }
    }
    return nullptr;
}

void PGBrowserWindow_PBC::set_destroying_hook(DestroyingHook hook) {
    g_destroying = hook;
}

// Finds the chosen group by counting past the system palette. With groups A, system, B and
// m_palette_group 1, A takes count 0, the system group is skipped without counting, and B is
// returned. An index outside the range, such as the -1 set to force a refresh, gives null for both
// the list and the template.
PaletteList* PGBrowserWindow_PBC::inq_curr_palette_list(PalTemplate** templ) const {
    PaletteList* list = nullptr;
    if (m_doc != nullptr && m_doc->inq_palette_list() != nullptr) {
        // The system palette has a canvas of its own: groups are counted
        // without it.
        const PalTemplate* sys = SysPalTemplate::inq_syspal_template(nullptr);
        int index = 0;
        for (PaletteList* group :
             m_doc->inq_palette_list()->ordered(nullptr, m_doc->inq_paltemplates_used())) {
            if (group == nullptr || group->inq_template() == sys) {
                continue;
            }
            if (index++ == m_palette_group) {
                list = group;
                break;
            }
        }
    }
    if (templ != nullptr) {
        *templ = list != nullptr ? list->inq_template() : nullptr;
    }
    return list;
}

PalPalette* PGBrowserWindow_PBC::inq_curr_palette() const {
    PalTemplate* templ = nullptr;
    PaletteList* list = inq_curr_palette_list(&templ);
    if (list == nullptr) {
        return nullptr;
    }
    // The palette the user picked is the one the colour map shows.
    if (PalPalette* shown = m_map != nullptr ? m_map->inq_palette_for(templ) : nullptr) {
        return shown;
    }
    // The map has no palette for this template, so the first of the group stands in; an empty
    // group gives null.
    return list->size() > 0 ? list->inq_palette(0) : nullptr;
}

PalPalette* PGBrowserWindow_PBC::inq_system_palette() const {
    return m_map != nullptr ? m_map->inq_palette_for(SysPalTemplate::inq_syspal_template(nullptr))
                            : nullptr;
}

// The exchange runs only when the current browser really changes. The old one must resign first,
// because it reads its colour and views from the shared managers that became_main_actions then
// overwrites.
void PGBrowserWindow_PBC::became_main() {
    if (g_current != this) {
        if (g_current != nullptr) {
            g_current->resigned_main_actions();
        }
        g_current = this;
        became_main_actions();
    }
    SeqBrowserWindow_PBC::became_main();
}

// Being current is not given up here: a painting or palette window in front still works for this
// browser. The state is saved in resigned_main_actions, when another browser takes over.
void PGBrowserWindow_PBC::resigned_main() {
    SeqBrowserWindow_PBC::resigned_main();
}

// The counterpart of became_main_actions: what is read here is put back there when this window is
// current again.
void PGBrowserWindow_PBC::resigned_main_actions() {
    m_default_colour = CurrLColManager::inq_sysmanager()->inq_currlcol();
    CurrViewMngr* views = CurrViewMngr::inq_sysmngr();
    m_current_view = views->inq_current();
    m_saved_view = views->inq_saved();
}

void PGBrowserWindow_PBC::became_main_actions() {
    auto& all = open_windows();
    // Moves this window to the front and keeps the order of the others: A, B, C becomes C, A, B
    // when C is made current.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    all.insert(all.begin(), this);
    SeqBrowserCanvas_PBC* canvas = inq_browser_canvas();
    if (canvas != nullptr) {
        canvas->reset_curr_draw();
    }
    CurrViewMngr* views = CurrViewMngr::inq_sysmngr();
    views->set_current(m_current_view);
    views->set_saved(m_saved_view);
    if (m_doc != nullptr) {
        views->set_union(DrawingListUtils::inq_union_rectangle(m_doc->inq_drawing_list(),
                                                               &inq_ztfc_rect_from_drawing));
    }
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    const PalPalette* palette = inq_curr_palette();
    // Recording the template of the palette shown keeps update() from switching models as long as
    // the current colour belongs to that template.
    colours->set_recorded_template(palette != nullptr ? palette->inq_template() : nullptr);
    colours->set_currlcol(m_default_colour);
    colours->set_active_group(m_selection_group);
    reset_reference_window();
    PalWin::inq_window()->set(m_map, inq_curr_palette(), inq_system_palette());
    distribute(m_map);
}

void PGBrowserWindow_PBC::reset_reference_window() {
    ZtColModRefWindow::inq_window()->set_choices(m_doc != nullptr ? m_doc->inq_reference_drawings()
                                                                  : nullptr);
}

// Gives the colour map to the painting canvas and the reference window, if they exist. Null takes
// the map away from both, as the destructor does before the document goes.
void PGBrowserWindow_PBC::distribute(const LCol2VisAtt* map) {
    if (ZtDrawCanvas* painting = ZtDrawCanvas::inq_curr_canvas()) {
        painting->set_lcol2visatt(map);
    }
    if (ZtColModRefWindow* reference = ZtColModRefWindow::inq_curr_window()) {
        reference->set_default_map(map);
    }
}

void PGBrowserWindow_PBC::palette_selected(PalPalette* palette) {
    PalWin::inq_window()->set(palette);
}

namespace {

// The document's palette groups as the model list shows them (the system
// palette has its own canvas).
std::vector<PaletteList*> model_groups(const PGDoc* doc) {
    // The same filter and order as in inq_curr_palette_list, which turns a place in this list back
    // into a group. The two must be changed together, or the menu would choose the wrong model.
    std::vector<PaletteList*> groups;
    if (doc == nullptr || doc->inq_palette_list() == nullptr) {
        return groups;
    }
    const PalTemplate* sys = SysPalTemplate::inq_syspal_template(nullptr);
    for (PaletteList* group :
         doc->inq_palette_list()->ordered(nullptr, doc->inq_paltemplates_used())) {
        if (group != nullptr && group->inq_template() != sys) {
            groups.push_back(group);
        }
    }
    return groups;
}

}  // namespace

void PGBrowserWindow_PBC::reset_palette_ui() {
    const std::vector<PaletteList*> groups = model_groups(m_doc);
    const int count = static_cast<int>(groups.size());
    // Groups may have gone since the last call: with index 2 and two groups left, index 1 is
    // chosen. Without any groups the index is kept as it is.
    if (count > 0 && m_palette_group > count - 1) {
        m_palette_group = count - 1;
    }
    clear_model_menu();
    for (int i = 0; i < count; ++i) {
        KRVString name = groups[static_cast<std::size_t>(i)]->inq_name();
        const KRVString& location = groups[static_cast<std::size_t>(i)]->inq_location();
        // The last part of the location tells models of the same name apart: "Hero" at "shows/one"
        // is listed as "Hero (one)". A location without a slash is shown whole.
        if (!location.is_null()) {
            const std::string where = location.c_str();
            const std::size_t slash = where.find_last_of('/');
            name += " (";
            name += slash == std::string::npos ? where.c_str() : where.substr(slash + 1).c_str();
            name += ")";
        }
        add_model_menu_entry(name, i);
    }
    end_model_menu();
    if (count > 0) {
        set_model_menu_selection(m_palette_group);
    }
    const int chosen = m_palette_group;
    // model_selected returns at once for the index already chosen; -1 makes it fill the palette
    // list again for the same one.
    m_palette_group = -1;
    model_selected(chosen);
    if (PalWin* palettes = PalWin::inq_curr_window()) {
        if (palettes->inq_syspalette() != inq_system_palette()) {
            palettes->set_syspalette(inq_system_palette());
        }
    }
}

void PGBrowserWindow_PBC::update() {
    const bool main = g_current == this;
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    const PalTemplate* sys = SysPalTemplate::inq_syspal_template(nullptr);
    const PalTemplate* colour = colours->inq_currlcol().inq_template();
    // The model list follows the current colour: a colour from a template other than the recorded
    // one switches the list to its model. System colours leave the choice alone, and only the
    // current browser reacts.
    if (main && colour != nullptr && colour != sys && colour != colours->inq_recorded_template()) {
        const std::vector<PaletteList*> groups = model_groups(m_doc);
        // One past the last group stands for "not found". The menu is still told, but the chosen
        // group then stays as it was.
        int found = static_cast<int>(groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i]->inq_template() == colour) {
                found = static_cast<int>(i);
                break;
            }
        }
        set_model_menu_selection(found);
        if (found < static_cast<int>(groups.size())) {
            m_palette_group = -1;
            model_selected(found);
        }
        // Recorded even when no group matched, so the search is not repeated at each update while
        // the colour's template stays the same.
        colours->set_recorded_template(colour);
    }
    if (main) {
        if (PalWin* palettes = PalWin::inq_curr_window();
            palettes != nullptr && palettes->inq_syspalette() != inq_system_palette()) {
            palettes->set_syspalette(inq_system_palette());
        }
    }
    Timestamp now;
    // The palettes themselves may have changed under the same model, so the list is filled again
    // although the index is the same; the -1 gets past the early return.
    if (m_doc != nullptr && m_doc->palette_list_changed_to_present_from(m_palette_time, &now)) {
        m_palette_time = now;
        const int group = m_palette_group;
        m_palette_group = -1;
        model_selected(group);
    }
    SeqBrowserWindow_PBC::update();
    set_document_edited(inq_dirty());
}

// Fills the palette list for a model and marks the palette the colour map shows for it. Callers
// that need a refresh of the same model set m_palette_group to -1 first.
void PGBrowserWindow_PBC::model_selected(int index) {
    if (index == m_palette_group) {
        return;
    }
    m_palette_group = index;
    PalTemplate* templ = nullptr;
    PaletteList* list = inq_curr_palette_list(&templ);
    clear_palette_list();
    PalPalette* shown =
        list != nullptr && m_map != nullptr ? m_map->inq_palette_for(templ) : nullptr;
    // Stays -1 when the map shows none of the palettes in this group; the list is then left
    // without a selection.
    int selected = -1;
    for (int i = 0; list != nullptr && i < list->size(); ++i) {
        add_palette_list_entry(list->inq_palette(i)->get_name(), i);
        if (list->inq_palette(i) == shown) {
            selected = i;
        }
    }
    end_palette_list();
    if (selected >= 0) {
        set_palette_list_selection(selected);
    }
    // The palette window serves the current browser, so another window's refresh must not change
    // it.
    if (g_current == this && shown != nullptr) {
        if (PalWin* palettes = PalWin::inq_curr_window()) {
            palettes->set(shown);
        }
    }
}

void PGBrowserWindow_PBC::palette_selected_at(int index) {
    PaletteList* list = inq_curr_palette_list(nullptr);
    if (list == nullptr || index < 0 || index >= list->size() || m_map == nullptr) {
        return;
    }
    PalPalette* palette = list->inq_palette(index);
    // Picking the palette already shown does nothing. For another one the map is changed first, so
    // the palette window is told only when the map already agrees.
    if (m_map->inq_palette_for(palette->inq_template()) != palette) {
        m_map->set_palette(palette);
        if (g_current == this) {
            palette_selected(palette);
        }
    }
}

bool PGBrowserWindow_PBC::action_selected(int index, const KRVEvent* event) {
    return m_actions != nullptr && m_actions->perform_at(index, this, event);
}

bool PGBrowserWindow_PBC::action_enabled(int index) {
    return m_actions != nullptr && m_actions->enabled_at(index, this);
}

// Each entry carries its place in the action table, which action_selected and action_enabled use
// as it is. The flag splits the entries: with a first menu count of 3 and five actions, 0 to 2 get
// false, 3 and 4 get true.
void PGBrowserWindow_PBC::setup_action_menu() {
    clear_action_menus();
    if (m_actions == nullptr) {
        return;
    }
    const int first = m_actions->inq_first_menu_count();
    for (int i = 0; i < m_actions->inq_size(); ++i) {
        add_action_menu_entry(KRVString(m_actions->inq_title(i).c_str()), i, i >= first);
    }
    set_action_menu_title(KRVString(m_actions->inq_first_menu_title().c_str()));
}

namespace {

// A failure without a reason is reported to the caller only; the user sees an alert just when the
// document gave a text.
bool save_doc(PGDoc* doc, bool tell_unlisted) {
    KRVString why;
    if (doc->save(&why, tell_unlisted)) {
        return true;
    }
    if (!why.is_null()) {
        run_alert_panel(why.c_str(), "Save Failed");
    }
    return false;
}

// Joins the application's name and the matter in hand, as in "Pigmora  -  Saving"; the fixed name
// is used while there is no application object.
KRVString alert_title(const char* what) {
    const KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    const KRVString name = app != nullptr ? app->inq_app_name() : KRVString("Pigmora");
    return name + "  -  " + what;
}

// The alert's first line is kept as it is; the documents it is about
// follow, one a line.
KRVString with_names(const char* text, const std::vector<PGBrowserWindow_PBC*>& windows) {
    KRVString message(text);
    for (const PGBrowserWindow_PBC* window : windows) {
        const PGDoc* doc = window->inq_doc();
        if (doc != nullptr && doc->inq_file() != nullptr) {
            message += "\n";
            message += doc->inq_file()->inq_local_path();
        }
    }
    return message;
}

// The changed templates among those the document uses; empty for a null document or one without a
// list of used templates.
std::vector<const PalTemplate*> dirty_templates(const PGDoc* doc) {
    std::vector<const PalTemplate*> dirty;
    const PalTemplatesUsed* used = doc != nullptr ? doc->inq_paltemplates_used() : nullptr;
    for (int i = 0; used != nullptr && i < used->size(); ++i) {
        const PalTemplate* t = used->inq_template(i);
        if (t != nullptr && t->inq_dirty()) {
            dirty.push_back(t);
        }
    }
    return dirty;
}

}  // namespace

bool PGBrowserWindow_PBC::inq_dirty() const {
    return m_doc != nullptr && m_doc->inq_dirty();
}

// Finds the other windows that have unsaved changes and use a template changed here. Any use
// counts, since the template is compared with all those the other document uses. Empty when no
// template of this document has changed, even if the document itself is dirty.
std::vector<PGBrowserWindow_PBC*> PGBrowserWindow_PBC::inq_sharing_dirty_windows() const {
    std::vector<PGBrowserWindow_PBC*> sharing;
    const std::vector<const PalTemplate*> mine = dirty_templates(m_doc);
    if (mine.empty()) {
        return sharing;
    }
    for (PGBrowserWindow_PBC* other : open_windows()) {
        if (other == this || !other->inq_dirty()) {
            continue;
        }
        // The other document cannot be null at this point, because inq_dirty is false without one.
        const PalTemplatesUsed* used = other->m_doc->inq_paltemplates_used();
        for (int i = 0; used != nullptr && i < used->size(); ++i) {
            if (std::find(mine.begin(), mine.end(), used->inq_template(i)) != mine.end()) {
                sharing.push_back(other);
                break;
            }
        }
    }
    return sharing;
}

// Saves the windows that share changed templates first, then this one. False without a document,
// when the user cancels, or when any of the saves fails.
bool PGBrowserWindow_PBC::save(bool tell_unlisted) {
    if (m_doc == nullptr) {
        return false;
    }
    const std::vector<PGBrowserWindow_PBC*> others = inq_sharing_dirty_windows();
    if (!others.empty()) {
        const KRVString text = with_names(
            "To maintain consistency of saved data, other windows have to be saved as well",
            others);
        if (run_alert_panel(text.c_str(), alert_title("Saving").c_str(), "OK", "Cancel") != 1) {
            return false;
        }
    }
    bool saved = true;
    for (PGBrowserWindow_PBC* other : others) {
        // save_doc stands before the && so that it runs even after an earlier failure: one
        // document that cannot be saved does not keep the others from being tried.
        saved = save_doc(other->m_doc, tell_unlisted) && saved;
    }
    return save_doc(m_doc, tell_unlisted) && saved;
}

bool PGBrowserWindow_PBC::about_to_close() {
    return about_to_close("Closing Window");
}

// Asks about this document first, then about the windows that share its changed templates, and
// records the reason once the close is agreed. False means the window stays open.
bool PGBrowserWindow_PBC::about_to_close(const KRVString& reason) {
    // The user has already agreed to close this window, so a quit that follows only replaces the
    // reason and asks nothing again.
    if (reason == KRVString("Quitting") && m_close_reason == KRVString("Closing Window")) {
        m_close_reason = reason;
        return true;
    }
    const KRVString title = alert_title(reason.c_str());
    bool yes = true;
    if (inq_dirty()) {
        const PGDoc* doc = m_doc;
        const bool model =
            doc->inq_file() != nullptr && is_model_path(doc->inq_file()->inq_local_path());
        KRVString name =
            doc->inq_file() != nullptr ? doc->inq_file()->inq_string_value("Name") : KRVString();
        if (name.is_null() && doc->inq_file() != nullptr) {
            // A level made by another program may carry no "Name": the
            // question still says which document it is about.
            name = KRVString(
                std::filesystem::path(doc->inq_file()->inq_local_path().c_str()).stem().string());
        }
        const KRVString text =
            KRVString(model ? "The model " : "The level ") + name + " has unsaved changes!";
        const int answer =
            run_alert_panel(text.c_str(), title.c_str(), model ? "Save Model" : "Save Level",
                            "Don't save", "Cancel");
        // 1 is the save button, 0 is "Don't save", and any other answer cancels. Saving allows the
        // close only if the document is clean afterwards, so a failed or cancelled save keeps the
        // window open.
        if (answer == 1) {
            yes = save(true) && !inq_dirty();
        } else {
            yes = answer == 0;
        }
    }
    if (yes) {
        // Looked up after the answer above: a save may have cleaned the shared templates, while
        // "Don't save" leaves them changed and the other windows still have to go.
        const std::vector<PGBrowserWindow_PBC*> others = inq_sharing_dirty_windows();
        if (!others.empty()) {
            KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
            const bool updating = app != nullptr && app->inq_auto_update();
            // Automatic updates are held back while the alert is up, and turned on again only if
            // they were on before.
            if (updating) {
                app->set_auto_update(false);
            }
            const KRVString text = with_names(
                "To maintain consistency of saved data, other windows with unsaved data have to "
                "be closed as well",
                others);
            yes = run_alert_panel(text.c_str(), title.c_str(), "OK", "Cancel") == 1;
            if (updating) {
                app->set_auto_update(true);
            }
            if (yes) {
                // Agreed: the drawings the others let go as they close are
                // no move of the user's.
                m_close_reason = reason;
                // The list is a copy, so the loop is not disturbed when each destructor takes its
                // window off the open windows. The others are not asked about their own changes;
                // the alert above covered them.
                for (PGBrowserWindow_PBC* other : others) {
                    delete other;
                }
            }
        }
    }
    // A refused close clears the reason, so inq_closing_window no longer finds this window and a
    // later quit asks its questions afresh.
    m_close_reason = yes ? reason : KRVString();
    return yes;
}
