#pragma once
// XSheetWindow_PBC: the portable part of a scene's exposure-sheet window.
// It owns the canvas (XSheetCanvas) and its scroll handler, builds the
// display tree of the scene's sheet (install_xsheet) and carries what the
// menus, the cover sheet, undo events and the displays ask of the window:
// adding columns, the scene length and trims, the current frame, hiding
// and showing columns, the light-box frames and printing. The on-screen
// part (XSheetWindow) implements the header's display operations.
//
// Operations that need the sheet do nothing (or answer 0, 15 for the row
// height) while none is installed. Length changes that would cut off keys,
// and lengths of 0 or less, are refused with an alert and change nothing.

#include <memory>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/GraphicWindow.h"

class Column;
class CoverSheet;
class DisplayColumn;
class DisplaySubColumn;
class DisplayXSheet;
class KRVScene;
class SubColumn;
class UIKRVScene;
class XSheet;
class XSheetCanvas;
class XSheetScrollHandler;

class XSheetWindow_PBC : public GraphicWindow {
  public:
    // The window of ui_scene (may be null in tests): makes the canvas and
    // its scroll handler; the light-box mode starts at 1 (all frames).
    explicit XSheetWindow_PBC(UIKRVScene* ui_scene);
    // Deletes the canvas with the display tree still on it.
    ~XSheetWindow_PBC() override;

    // Builds the display tree of sheet on the canvas and fills the header.
    virtual void install_xsheet(XSheet* xsheet);
    // Takes the display tree off the canvas and deletes it.
    virtual void uninstall_xsheet();

    XSheet* inq_xsheet() const { return m_xsheet; }
    KRVScene* inq_scene() const { return m_scene; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }
    XSheetCanvas* inq_main_canvas() const { return m_canvas.get(); }
    XSheetScrollHandler* inq_xsheet_scroll_handler() const { return m_scroll.get(); }
    // Always null: the header is a form, not a canvas.
    GraphicCanvas_PBC* inq_header_canvas() const { return nullptr; }
    // The display of the sheet; null until a sheet is installed.
    virtual DisplayXSheet* inq_display_xsheet() const { return m_display_xsheet; }
    GraphicCanvas_PBC* get_canvas() override;

    // ---- Columns (each one undo step; the new column is selected).
    // "add column": an empty column.
    virtual void add_empty_column();
    // "add frame number column" and "add notes column": a column holding one
    // track of that kind, added and undone as a whole.
    virtual void add_frame_number_sub_column();
    virtual void add_notes_sub_column();
    // Adds sub to the column shown by display_column as the step "add sub
    // column"; sub is owned by the step.
    virtual void add_and_display_sub_column(SubColumn* sub, DisplayColumn* display_column);
    // Not offered by this program: they do nothing.
    virtual void add_east_west_sub_column();
    virtual void add_north_south_sub_column();
    virtual void add_numeric_sub_column(int elements);
    virtual void add_doping_sub_column();
    virtual void add_artwork_sub_column();
    virtual void add_colour_sub_column();

    // ---- Length and frame.
    // The longest scene the sheet takes: every frame-number track holds a
    // key per frame, so a length typed by mistake (seconds read as frames,
    // an exponent) would otherwise fill the memory instead of being refused.
    static constexpr int max_scene_length = 1000000;
    // The whole scene length (trims included), as the step "Change length".
    // A length of 0 or less ("A scene must be at least 1 frame long."), one
    // that would cut keys, or one above max_scene_length is refused with an
    // alert saying why.
    virtual void change_length(int length);
    // Length and trims together, as the step "Change XSheet length  or
    // trim values" (the cover sheet's length page).
    virtual void change_length_with_trim(int length, int start_trim, int end_trim);
    // A length typed in the cover sheet's unit; the trims are added. Text
    // that does not read as a number is refused ("\"abc\" is not a number:
    // the value stays 98.", the active length in that unit).
    virtual void change_length(const char* text);
    // Shows the active length in the cover sheet's unit (the argument is
    // not used).
    virtual void update_length(int length);
    // Makes the trimmed frame current (below 1 counts as 1, past the end as
    // the last frame) and shows the frame as given (raised to 1).
    virtual void change_frame(int frame);
    virtual void edit_info_field(int field, const char* text);

    // Reads a length typed in units (1 seconds, 2 feet and frames, other
    // frames) at frame_rate, trims not added. False when nothing reads as a
    // number. A frame rate below 1 reads seconds as frames.
    static bool read_length_text(const char* text, int units, int frame_rate, int& length);
    // The length as shown in units: "4.17s", "6' 4" or "100".
    static KRVString format_length_text(int length, int units, int frame_rate);

    // ---- Showing and hiding columns.
    virtual void hide_selected_columns(bool contract);
    virtual void hide_unselected_columns(bool contract);
    virtual void show_selected_columns();
    virtual void show_all_columns();
    virtual void hide_header_area();
    virtual void show_header_area();
    virtual void update_display_columns();
    virtual void recalc_column_sizes_if_reqd();
    virtual void unit_offset_changed(double offset);
    virtual void change_insert_edit_mode(bool on);
    virtual void save_column_preferences();
    virtual void load_motion_data();
    virtual void save_motion_data();

    // ---- Light-box frames.
    // 1 all frames, 2 break down, 3 keys only; rebuilds the list.
    virtual void change_lightbox_mode(int mode);
    int inq_lightbox_mode() const { return m_lightbox_mode; }
    // The frames of the selected keys of the first track, filtered by the
    // mode against the current track.
    virtual void update_swatch_frame_list();
    SlotList* inq_swatch_frames() { return &m_swatch_frames; }

    // ---- Finders and sizes.
    virtual DisplaySubColumn* find_selected_display_sub_column();
    virtual DisplaySubColumn* find_current_display_sub_column();
    DisplaySubColumn* find_current_doping_column();
    DisplaySubColumn* find_selected_doping_column();
    double inq_total_width() const;
    double inq_total_scroll_height() const;
    double inq_vis_scroll_height() const;
    double inq_row_height() const;

    // ---- Undo (through the open scene; a cell edit is ended first).
    bool can_undo(KRVString* label) const;
    bool can_redo(KRVString* label) const;
    void undo();
    void redo();
    // Ends the cell edit of the canvas, if any.
    void finish_text_edit();

    // ---- Scrolling (called by the scroll handler around a vertical scroll).
    void about_to_scroll();
    void did_scroll();

    // Set when column widths changed; the canvas lays the sheet out again
    // before its next update and clears it.
    void set_needs_column_size_recalc(bool needed = true) { m_needs_column_size_recalc = needed; }
    void clear_needs_column_size_recalc() { m_needs_column_size_recalc = false; }
    bool inq_needs_column_size_recalc() const { return m_needs_column_size_recalc; }
    // Asks for a column-order check (a wiring change). Ignored while an
    // undo or redo replays: the step puts back the order it recorded.
    void set_column_order_needs_recheck();
    void clear_column_order_needs_recheck() { m_column_order_needs_recheck = false; }
    // Runs the check asked for, recording the reorder in the open undo
    // step; the scene's history calls it just before a step closes.
    void check_column_order_in_step();

    void update() override;
    void became_main() override;
    void resigned_main() override;
    bool about_to_close() override { return true; }
    // Prints the whole sheet (XSheetPrinter) after the print dialog.
    virtual void print();

    // ---- The header's display operations (the on-screen part).
    virtual void show_length_text(const KRVString& text) = 0;
    virtual void show_frame_number(int frame) = 0;
    virtual void refresh_scroll_bars() = 0;
    virtual void show_production() = 0;
    virtual void show_sequence() = 0;
    virtual void show_scene_name() = 0;
    virtual void show_animator() = 0;
    virtual void show_synopsis() = 0;
    virtual void show_special_instructions() = 0;
    virtual void show_spare_field() = 0;

  protected:
    CoverSheet* inq_cover_sheet() const;

  private:
    // Adds an empty column with its display and records the addition
    // without closing the step; answers the column (null without a sheet).
    Column* perform_add_column();
    // Adds a column holding sub (taken over) as the one step label, and
    // selects it.
    void add_column_holding(SubColumn* sub, const char* label);
    // Re-lays the sheet out after columns were shown or hidden.
    void relayout_sheet();
    bool refuse_length(int length);

    UIKRVScene* m_ui_scene;
    KRVScene* m_scene = nullptr;
    XSheet* m_xsheet = nullptr;
    std::unique_ptr<XSheetCanvas> m_canvas;
    std::unique_ptr<XSheetScrollHandler> m_scroll;
    DisplayXSheet* m_display_xsheet = nullptr;
    bool m_needs_column_size_recalc = false;
    bool m_column_order_needs_recheck = false;
    SlotList m_swatch_frames;
    int m_lightbox_mode = 1;
};
