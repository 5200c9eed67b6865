#pragma once
// PalCanvas_PBC: the palette canvas: the colours of one palette laid out on
// its arrangement grid, picked, selected, rearranged and copied and pasted.
//
// Layout (canvas units are screen pixels at zoom 1): row 0 of the grid is
// at the top, rows grow downward (negative y), columns to the right. Each
// cell holds a swatch and, to its right, up to rows_text lines of text: the
// colour's name (display option bit 0) and its shortcut (bit 1). The
// shortcut of the cell (row, column) is the two digits (top + row,
// left + column) from set_shortcut_top_left, shown while both are 0-9.
//
// Selection: each canvas keeps its own selection and its own selection
// group (CurrLColManager). A click makes the colour current and this
// canvas's group the active one; with multiple selection allowed Shift
// extends the selection (in grid order from the last clicked colour) and
// Control toggles one colour. Other canvases' selections are not touched.
//
// Editing follows three flags: palette (attributes, pastes, removing the
// selection, double-click opens the attribute editor), template (a
// double-click on an empty cell makes a new colour), arrangement (dragging
// a colour onto another cell moves it there, swapping with what was there).
// Edits of the shown palette are undoable and close their own step on the
// palette's undo manager, except paste_palette_by, whose caller closes or
// aborts the step.
//
// Clipboard: format "KRV Palette" (PalettePayload). Every paste parses and
// checks the whole block first and answers false, changing nothing, for an
// empty clipboard, a block over KRVClipboard::inq_max_bytes or a payload
// that does not parse.
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/CurrLColWatcher.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

class CAECreatedAttCBack;
class CurrLColManager;
class KRVEvent;
class KRVKeyEvent;
class KRVMouseEvent;
class PalArrangeMap;
class PalPalette;
class PalettePayload;
class VisualAttribute;

class PalCanvas_PBC : public GraphicCanvas_PBC, public CurrLColWatcher {
  public:
    static constexpr const char* clipboard_format = "KRV Palette";
    // Display option bits (set_va_display).
    enum DisplayBits { ShowNames = 1, ShowShortcuts = 2 };

    // manager null: the process's (CurrLColManager::inq_sysmanager).
    explicit PalCanvas_PBC(CurrLColManager* manager = nullptr);
    ~PalCanvas_PBC() override;

    // Takes a selection group from the manager and starts watching it.
    // Calling it again does nothing.
    void init();

    void set_shortcut_top_left(int top, int left);
    // Called with each colour this canvas makes; owned from here on.
    void set_created_callback(CAECreatedAttCBack* callback);
    CAECreatedAttCBack* inq_created_callback() const { return m_created.get(); }
    void set_multiple_selection_allowed(bool allowed);
    bool inq_multiple_selection_allowed() const { return m_multiple; }
    void set_editable_flags(bool palette, bool template_flag, bool arrangement);
    bool inq_palette_editable() const { return m_palette_editable; }
    bool inq_template_editable() const { return m_template_editable; }
    bool inq_arrangement_editable() const { return m_arrangement_editable; }
    void set_behaviour_control(bool empty_click_deselects, bool source_drags);
    bool inq_empty_click_deselects() const { return m_empty_click_deselects; }
    bool inq_source_drags() const { return m_source_drags; }

    // Lines of text beside each swatch (0-4; others are clamped).
    void set_rows_text(int rows);
    int inq_rows_text() const { return m_rows_text; }
    void set_va_display(char option);
    char inq_va_display() const { return m_va_display; }
    // Columns shown; 0 or less follows the arrangement.
    void set_number_columns(int columns);
    int inq_number_columns() const;
    // Pixels per grid row and column at zoom 1.
    double inq_height_for_one_row() const;
    double inq_width_for_one_column() const;
    // Rows the grid needs (the last occupied row + 1).
    int inq_num_rows() const;

    // The palette shown (not owned; null shows nothing). A new palette
    // clears the selection.
    void set_palette(PalPalette* palette);
    const PalPalette* inq_palette() const { return m_palette; }
    PalPalette* inq_palette4readwrite() const { return m_palette; }
    // A grid other than the palette's own (null: the palette's).
    void set_arrangement(const PalArrangeMap* arrangement);
    const PalArrangeMap* inq_arrangement() const;
    // Fits the frame to the grid and shows its top-left corner.
    void reset_frame();
    void update() override;

    // Selection.
    int selection_group = 0;
    const PalLColSet& inq_selected_colours() const { return m_selection; }
    // Grows by one with every change of the selection.
    int inq_change_count() const { return m_change_count; }
    void select_all();
    void select(const PalLColSet& colours);
    void clear_selection();
    // Removes the selected colours' attributes from the palette (one step
    // "Delete Colours"). False, changing nothing, without an editable
    // palette or a selection.
    bool remove_lcol_selection();

    // Grid geometry: the cell under a canvas point (false outside the grid),
    // and a cell's rectangle.
    bool inq_cell_at(const Vector2& point, int& row, int& column) const;
    KRVRectangle inq_cell_rect(int row, int column) const;
    // The colour index shown at a cell; -1 for an empty cell.
    int inq_index_at(int row, int column) const;

    // Keys 60 and 61 (Delete, Backspace) without a modifier remove the
    // selection. True when the key was used.
    bool do_key_down(const KRVKeyEvent& event);
    bool key_down(const KRVKeyEvent* event) override;
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;

    // The clipboard. copy: the selection (a colour payload). cut: copy, then
    // remove. paste: a payload's colours matched by name (created where the
    // template may grow), one step "Paste Colours".
    bool perform_cut(const KRVEvent& event);
    bool perform_copy(const KRVEvent& event);
    bool perform_paste(const KRVEvent& event);
    // The whole palette to the clipboard.
    bool copy_palette(const KRVEvent& event);
    // The clipboard's palette into the shown palette: by name (a colour of
    // the same name in the template gets the attribute; a missing name is
    // created when the template may grow, else skipped) or by position
    // (index for index; indices the template lacks are skipped).
    // merge_in_place: the shown palette is the document's own and the edits
    // are undoable; otherwise it is a new palette the caller made, edited
    // without undo and marked dirty. False, changing nothing, on an empty or
    // invalid clipboard, a palette that is not editable, or when no colour
    // could be pasted. The caller closes (or aborts) the undo step.
    bool paste_palette_by(bool by_name, const KRVEvent& event, bool merge_in_place);

    // The bytes of the selection as a colour payload (empty without a
    // palette or a selection), for drags.
    std::vector<unsigned char> inq_selection_payload() const;
    // A dropped payload: pasted by name like perform_paste. False, changing
    // nothing, for bytes that do not parse.
    bool drop_payload(const std::vector<unsigned char>& bytes);

    void curr_lcol_changed(const TemplateColour& c) override;
    void selection_cleared() override;

    void display_primitives(const KRVRectangle& area) override;
    void after_resize() override;

  protected:
    // Opens the attribute editor on a colour (double-click); the portable
    // canvas has none and answers false.
    virtual bool open_attribute_editor(int index);
    // Called while a drag of the selection leaves the canvas (source_drags);
    // the portable canvas has nowhere to drag to.
    virtual void start_source_drag() {}
    // Applies a parsed payload; see paste_palette_by.
    bool apply_payload(const PalettePayload& payload, bool by_name, bool undoable);
    bool read_clipboard(PalettePayload& out) const;
    bool write_clipboard(const std::vector<unsigned char>& bytes) const;
    void close_step(const char* label) const;
    void selection_changed();

  private:
    void draw_cell(int row, int column, int index);
    KRVString shortcut_text(int row, int column) const;
    bool make_colour_at(int row, int column);

    CurrLColManager* m_manager;
    bool m_watching = false;
    PalPalette* m_palette = nullptr;
    const PalArrangeMap* m_arrangement = nullptr;
    PalLColSet m_selection;
    int m_anchor = -1;
    int m_change_count = 0;
    std::unique_ptr<CAECreatedAttCBack> m_created;
    bool m_multiple = false;
    bool m_palette_editable = false;
    bool m_template_editable = false;
    bool m_arrangement_editable = false;
    bool m_empty_click_deselects = true;
    bool m_source_drags = false;
    int m_rows_text = 1;
    char m_va_display = ShowNames;
    int m_columns = 0;
    int m_shortcut_top = 1;
    int m_shortcut_left = 0;
    // The colour pressed on, for dragging (-1: none).
    int m_drag_index = -1;
    bool m_drag_left = false;
};
