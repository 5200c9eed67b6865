#pragma once
// PigmoraCommandTable: Pigmora's menu commands as data: each command's id,
// the tag the application dispatches on, its menu and item text, and its
// status-line prompt; from them the menu bar "IDR_PIGMORA_MENU", the
// accelerators "IDR_PIGMORA_ACCEL" and the (id, tag) pairs of the command
// table ended by (-1, -1).
//
// Items the framework serves itself (Page Setup, Exit, Status Bar and the
// Window menu) are in the menu but have no tag.

#include <vector>

class PigmoraCommandTable {
  public:
    // Command ids.
    enum Id {
        id_new_model = 57600,
        id_new_traced_level = 40010,
        id_open = 57601,
        id_open_selection = 40001,
        id_close = 57602,
        id_save = 57603,
        id_page_setup = 57605,
        id_print = 57607,
        id_save_drawing_tiff = 40003,
        id_save_document_tiffs = 40002,
        id_exit = 57665,
        id_undo = 57643,
        id_redo = 57644,
        id_cut = 57635,
        id_copy = 57634,
        id_paste = 57637,
        id_select_all = 57642,
        id_show_browser = 40074,
        id_show_painting = 40075,
        id_show_palette = 40076,
        id_show_reference = 40077,
        id_reg_layers = 40071,
        id_trace_viewing = 40011,
        id_traced_quality = 40012,
        id_status_bar = 59393,
        id_add_drawing = 40013,
        id_remove_drawings = 40014,
        id_add_background = 40004,
        id_remove_background = 40005,
        id_lock_background = 40006,
        id_next = 40007,
        id_previous = 40008,
        id_go_to = 40009,
        id_autofill = 40073,
        id_reg_to_ink_reset = 40079,
        id_colours = 40072,
        id_preferences = 40070,
        id_help_introduction = 51069,
        id_help_contents = 51070,
        id_help_index = 57666,
        id_about = 40078,
        id_terms = 51073,
        id_window_arrange = 57649,
        id_window_cascade = 57650,
        id_window_tile_horz = 57651,
        id_window_tile_vert = 57652,
    };

    // The tags menu_command dispatches on.
    enum Tag {
        tag_new_model = 401,
        tag_new_traced_level = 503,
        tag_open = 102,
        tag_open_selection = 110,
        tag_close = 103,
        tag_save = 107,
        tag_print = 201,
        tag_save_drawing_tiff = 111,
        tag_save_document_tiffs = 112,
        tag_undo = 105,
        tag_redo = 106,
        tag_cut = 700,
        tag_copy = 701,
        tag_paste = 702,
        tag_select_all = 181,
        tag_show_browser = 800,
        tag_show_painting = 801,
        tag_show_palette = 802,
        tag_show_reference = 803,
        tag_reg_layers = 192,
        tag_trace_viewing = 197,
        tag_traced_quality = 198,
        tag_add_drawing = 501,
        tag_remove_drawings = 502,
        tag_add_background = 122,
        tag_remove_background = 123,
        tag_lock_background = 124,
        tag_next = 108,
        tag_previous = 109,
        tag_go_to = 150,
        tag_autofill = 504,
        tag_reg_to_ink_reset = 505,
        tag_colours = 600,
        tag_preferences = 195,
        // The full-screen colour-model window: no window shows it here.
        tag_full_screen_model = 301,
        tag_help_introduction = 51075,
        tag_help_contents = 51076,
        tag_help_index = 51077,
        tag_about = 51073,
        tag_terms = 51074,
    };

    struct Command {
        int id;
        int tag;  // -1: served by the framework
        const char* menu;
        const char* text;
        const char* prompt;  // may be null
    };

    // Every menu item with a command, in menu order.
    static const std::vector<Command>& inq_commands();
    // The (id, tag) pairs of the tagged commands, ended by (-1, -1).
    static std::vector<int> inq_tag_pairs();
    // The command with id, or null.
    static const Command* find(int id);
    // The tag a key code of the framework runs, or -1 for keys the
    // application leaves to the framework.
    static int tag_for_key_code(int key_code);
    // Registers the menu bar and the accelerators under their names.
    static void register_resources(const char* menu_name, const char* accel_name);
};
