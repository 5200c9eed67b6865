/*
 * Holds Pigmora's menu commands as one static table and derives from it the menu resource, the
 * id-to-tag list and the lookup by id. Each row joins a command id to the tag the application acts
 * on, so a new menu item starts as a new row. Separators, accelerator keys and the framework's key
 * codes are kept apart from the rows, in their own lists below, and refer to commands by id or
 * tag.
 */
#include "pigmora/app/PigmoraCommandTable.h"

#include <string>

#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVMenuResource.h"

namespace {

using T = PigmoraCommandTable;

// The columns are id, tag, menu, item text and prompt, with nullptr for no prompt. Row order is
// the order on screen, and the rows of one menu must stay together. A tag of -1 marks a command
// that has no application tag, such as Exit or the Window items. The vector is filled during
// static initialisation, so another file's static initialiser must not rely on it.
const std::vector<T::Command> k_commands = {
    {T::id_new_model, T::tag_new_model, "&File", "&New Model...\tCtrl+N",
     "Create a new Color Model"},
    {T::id_new_traced_level, T::tag_new_traced_level, "&File", "New &Traced Level...", nullptr},
    {T::id_open, T::tag_open, "&File", "&Open...\tCtrl+O",
     "Open an existing Level or Color Model file"},
    {T::id_open_selection, T::tag_open_selection, "&File", "Open Se&lection...",
     "Open selected drawings from a file"},
    {T::id_close, T::tag_close, "&File", "&Close", "Close the current Level or Color Model file"},
    {T::id_save, T::tag_save, "&File", "&Save\tCtrl+S",
     "Save the current Level or Color Model file"},
    {T::id_save_drawing_tiff, T::tag_save_drawing_tiff, "&File", "Save &Drawing as TIFF...",
     "Save a drawing as a TIFF image file"},
    {T::id_save_document_tiffs, T::tag_save_document_tiffs, "&File", "Save Document as &TIFFs...",
     "Save the current Level/Model as a set of TIFF images"},
    {T::id_page_setup, -1, "&File", "Page Set&up", nullptr},
    {T::id_print, T::tag_print, "&File", "&Print\tCtrl+P", nullptr},
    {T::id_exit, -1, "&File", "E&xit\tCtrl+Q", nullptr},
    {T::id_undo, T::tag_undo, "&Edit", "&Undo\tCtrl+Z", nullptr},
    {T::id_redo, T::tag_redo, "&Edit", "&Redo\tCtrl+Y", nullptr},
    {T::id_cut, T::tag_cut, "&Edit", "Cu&t\tCtrl+X", nullptr},
    {T::id_copy, T::tag_copy, "&Edit", "&Copy\tCtrl+C", nullptr},
    {T::id_paste, T::tag_paste, "&Edit", "&Paste\tCtrl+V", nullptr},
    {T::id_select_all, T::tag_select_all, "&Edit", "Select &All",
     "Select all the drawings in the current Level/Model"},
    {T::id_show_browser, T::tag_show_browser, "&View", "&Browser\tAlt+0",
     "Show the current browser window"},
    {T::id_show_painting, T::tag_show_painting, "&View", "&Painting\tAlt+1",
     "Show the painting window"},
    {T::id_show_palette, T::tag_show_palette, "&View", "&Palette\tAlt+2",
     "Show the palette window"},
    {T::id_show_reference, T::tag_show_reference, "&View", "&Reference\tAlt+3",
     "Show the painting reference window"},
    {T::id_reg_layers, T::tag_reg_layers, "&View", "Reg &Layers",
     "Show the reg layers preference window"},
    {T::id_trace_viewing, T::tag_trace_viewing, "&View", "Trace Viewing...", nullptr},
    {T::id_traced_quality, T::tag_traced_quality, "&View", "Traced Line Quality...", nullptr},
    {T::id_status_bar, -1, "&View", "&Status Bar", nullptr},
    {T::id_add_drawing, T::tag_add_drawing, "&Image", "Add Drawing...", nullptr},
    {T::id_remove_drawings, T::tag_remove_drawings, "&Image", "Remove Drawings", nullptr},
    {T::id_add_background, T::tag_add_background, "&Image", "&Add Background...",
     "Add a background image to the painting window"},
    {T::id_remove_background, T::tag_remove_background, "&Image", "&Remove Background",
     "Remove the background image from the painting window"},
    {T::id_lock_background, T::tag_lock_background, "&Image", "&Lock To Window",
     "Lock the background image to the painting window"},
    {T::id_next, T::tag_next, "&Drawing", "&Next", "Move forward to the next drawing"},
    {T::id_previous, T::tag_previous, "&Drawing", "&Previous",
     "Move backward to the previous drawing"},
    {T::id_go_to, T::tag_go_to, "&Drawing", "&Go To...", "Move to a specified drawing"},
    {T::id_autofill, T::tag_autofill, "&Drawing", "&Autofill\tCtrl+D",
     "Automatically paint the current drawing"},
    {T::id_reg_to_ink_reset, T::tag_reg_to_ink_reset, "&Drawing", "&Reg-to Ink Reset",
     "Give every region of the current reg layer the current color"},
    {T::id_colours, T::tag_colours, "&Tools", "&Colors...", "Choose colors"},
    {T::id_preferences, T::tag_preferences, "&Tools", "&Preferences...", "Set display preferences"},
    {T::id_window_arrange, -1, "&Window", "&Arrange All", nullptr},
    {T::id_window_cascade, -1, "&Window", "&Cascade", nullptr},
    {T::id_window_tile_horz, -1, "&Window", "Tile &Horizontally", nullptr},
    {T::id_window_tile_vert, -1, "&Window", "Tile &Vertically", nullptr},
    {T::id_help_introduction, T::tag_help_introduction, "&Help", "&Introduction...",
     "Show the Introduction in online help"},
    {T::id_help_contents, T::tag_help_contents, "&Help", "&Contents...",
     "Show the contents of online help"},
    {T::id_help_index, T::tag_help_index, "&Help", "Inde&x...", "Show the index of online help"},
    {T::id_about, T::tag_about, "&Help", "&About Pigmora",
     "Show Pigmora program information and copyright"},
    {T::id_terms, T::tag_terms, "&Help", "&Terms", "Show the terms of use for this software"},
};

// Separators go before these items.
bool separator_before(int id) {
    // Separators go by id, not position, so one moves with its item when rows are reordered. An id
    // not named here gets none.
    switch (id) {
        case T::id_save_drawing_tiff:
        case T::id_page_setup:
        case T::id_exit:
        case T::id_cut:
        case T::id_select_all:
        case T::id_reg_layers:
        case T::id_status_bar:
        case T::id_add_background:
        case T::id_autofill:
        case T::id_about:
            return true;
        default:
            return false;
    }
}

}  // namespace

const std::vector<PigmoraCommandTable::Command>& PigmoraCommandTable::inq_commands() {
    return k_commands;
}

// Flattens the table into id, tag, id, tag and so on: New Model adds id_new_model then
// tag_new_model, while Page Setup, whose tag is -1, adds nothing.
std::vector<int> PigmoraCommandTable::inq_tag_pairs() {
    std::vector<int> pairs;
    for (const Command& c : k_commands) {
        if (c.tag != -1) {
            pairs.push_back(c.id);
            pairs.push_back(c.tag);
        }
    }
    // The pair -1, -1 ends the list. Rows without a tag are left out above, so no earlier pair has
    // -1 as its tag.
    pairs.push_back(-1);
    pairs.push_back(-1);
    return pairs;
}

// Searches from the top and returns the first match, so a second row with the same id would never
// be found. The pointer leads into the constant table and stays good while the program runs; an
// unknown id gives null, which callers must check.
const PigmoraCommandTable::Command* PigmoraCommandTable::find(int id) {
    for (const Command& c : k_commands) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

// Maps the framework's key codes to menu tags; for example, 42 gives tag_undo just as 1 does.
// Codes 0 and 43 get a tag of their own, so a caller can tell them from unknown codes, which give
// -1.
int PigmoraCommandTable::tag_for_key_code(int key_code) {
    switch (key_code) {
        case 1:
        case 42:
            return tag_undo;
        case 2:
        case 37:
            return tag_redo;
        case 20:
            return tag_previous;
        case 21:
            return tag_next;
        case 0:
        case 43:
            return tag_full_screen_model;
        default:
            return -1;
    }
}

void PigmoraCommandTable::register_resources(const char* menu_name, const char* accel_name) {
    using Item = KRVMenuResource::Item;
    std::vector<Item> popups;
    std::string current;
    for (const Command& c : k_commands) {
        // A new popup starts whenever the menu text differs from the previous row's. As current
        // begins empty, New Model opens "&File", the other File rows join it, and Undo then opens
        // "&Edit". A File row placed after the Edit rows would make a second "&File" popup.
        if (current != c.menu) {
            popups.push_back(Item::popup(c.menu, {}));
            current = c.menu;
        }
        // Fetched afresh for each row, since adding a popup can move the vector's elements and
        // leave an older reference dangling.
        std::vector<Item>& items = popups.back().items;
        // The empty check keeps a separator from becoming the first entry of a menu, should a
        // listed item be moved to its top.
        if (separator_before(c.id) && !items.empty()) {
            items.push_back(Item::separator());
        }
        // Page setup is greyed until printing has its options.
        items.push_back(c.id == id_page_setup ? Item::greyed(c.text, c.id)
                                              : Item::command(c.text, c.id, c.prompt));
    }
    KRVMenuResource::add_resource(KRVMenuResource(menu_name, std::move(popups)));
    // These keys are given separately from the menu texts: the part after the tab in an item's
    // text is not read here. Changing a shortcut therefore means editing both this list and the
    // row's text.
    KRVAccelTable::add_table(KRVAccelTable(accel_name, {{"Ctrl+N", id_new_model},
                                                        {"Ctrl+O", id_open},
                                                        {"Ctrl+S", id_save},
                                                        {"Ctrl+P", id_print},
                                                        {"Ctrl+Q", id_exit},
                                                        {"Ctrl+Z", id_undo},
                                                        {"Ctrl+Y", id_redo},
                                                        {"Ctrl+X", id_cut},
                                                        {"Ctrl+C", id_copy},
                                                        {"Ctrl+V", id_paste},
                                                        {"Ctrl+A", id_select_all},
                                                        {"Ctrl+D", id_autofill},
                                                        {"Alt+0", id_show_browser},
                                                        {"Alt+1", id_show_painting},
                                                        {"Alt+2", id_show_palette},
                                                        {"Alt+3", id_show_reference}}));
}
