/*
 * Lays out one palette's colours on a grid, draws them and turns mouse, key and clipboard input
 * into selections and edits. Hit testing and drawing share one cell geometry, and inq_index_at
 * turns a shown cell into a colour index, straight from the arrangement or rewrapped to a fixed
 * column count. init has to run before the canvas has its own selection group and hears from the
 * manager. Pastes and drops meet in apply_payload, which plans its changes before making them and
 * leaves the undo step open for its caller. Whatever alters the cell size or the grid ends in
 * reset_frame, so the frame keeps matching the cells.
 */
#include "platform/swatchui/PalCanvas_PBC.h"

#include <algorithm>
#include <string>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalettePayload.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVClipboard.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/swatchui/CAECreatedAttCBack.h"

namespace {

// Cell measures in canvas units. Layout, hit testing and drawing all derive from these, so a cell
// is painted where a click finds it.
constexpr double kSwatch = 22.0;
constexpr double kPad = 4.0;
constexpr double kLine = 14.0;
constexpr double kTextWidth = 96.0;
constexpr double kFontSize = 11.0;

}  // namespace

PalCanvas_PBC::PalCanvas_PBC(CurrLColManager* manager)
    : m_manager(manager ? manager : CurrLColManager::inq_sysmanager()) {}

PalCanvas_PBC::~PalCanvas_PBC() {
    // Only a canvas that went through init is registered. The manager is used here, so it must
    // outlive the canvas.
    if (m_watching) {
        m_manager->remove_watcher(this);
    }
}

void PalCanvas_PBC::init() {
    // A second run would take another selection group and register the canvas twice.
    if (m_watching) {
        return;
    }
    selection_group = m_manager->get_next_selection_group();
    m_manager->add_watcher(this);
    m_watching = true;
    set_font(KRVFont(KRVFont::SansSerif, kFontSize));
}

void PalCanvas_PBC::set_shortcut_top_left(int top, int left) {
    m_shortcut_top = top;
    m_shortcut_left = left;
    need_redraw();
}

void PalCanvas_PBC::set_created_callback(CAECreatedAttCBack* callback) {
    // Deletes the callback set before, if there was one.
    m_created.reset(callback);
}

void PalCanvas_PBC::set_multiple_selection_allowed(bool allowed) {
    m_multiple = allowed;
    // Cuts a larger selection down to the first index inq_indices gives, so single selection never
    // starts out with several colours. Going through select counts the change and redraws.
    if (!allowed && m_selection.size() > 1) {
        PalLColSet one(m_selection.inq_template());
        one.add(m_selection.inq_indices().front());
        select(one);
    }
}

void PalCanvas_PBC::set_editable_flags(bool palette, bool template_flag, bool arrangement) {
    m_palette_editable = palette;
    m_template_editable = template_flag;
    m_arrangement_editable = arrangement;
}

void PalCanvas_PBC::set_behaviour_control(bool empty_click_deselects, bool source_drags) {
    m_empty_click_deselects = empty_click_deselects;
    m_source_drags = source_drags;
}

void PalCanvas_PBC::set_rows_text(int rows) {
    m_rows_text = std::clamp(rows, 0, 4);
    reset_frame();
}

void PalCanvas_PBC::set_va_display(char option) {
    m_va_display = option;
    // The text bits decide whether cells have a text column, so the frame has to be measured
    // again.
    reset_frame();
}

void PalCanvas_PBC::set_number_columns(int columns) {
    m_columns = columns;
    reset_frame();
}

int PalCanvas_PBC::inq_number_columns() const {
    if (m_columns > 0) {
        return m_columns;
    }
    // The answer is at least 1, even without a grid, because inq_num_rows and the Shift range in
    // mouse_down divide by it.
    const PalArrangeMap* grid = inq_arrangement();
    return grid ? std::max(1, grid->inq_num_columns()) : 1;
}

double PalCanvas_PBC::inq_height_for_one_row() const {
    // Text adds height only if it has both lines to fill and something to show. One line needs 14,
    // less than the swatch's 22, so the row is 22 + 8 = 30 high; four lines need 56 and give 64.
    const bool text = m_rows_text > 0 && (m_va_display & (ShowNames | ShowShortcuts)) != 0;
    const double lines = text ? m_rows_text * kLine : 0.0;
    return std::max(kSwatch, lines) + 2 * kPad;
}

double PalCanvas_PBC::inq_width_for_one_column() const {
    // Uses the same test as the row height. A cell is 30 wide with the swatch alone and 126 with
    // text beside it.
    const bool text = m_rows_text > 0 && (m_va_display & (ShowNames | ShowShortcuts)) != 0;
    return kSwatch + 2 * kPad + (text ? kTextWidth : 0.0);
}

int PalCanvas_PBC::inq_num_rows() const {
    const PalArrangeMap* grid = inq_arrangement();
    if (!grid) {
        return 0;
    }
    // Shown columns may differ from the grid's: a cell past them wraps.
    const int columns = inq_number_columns();
    int rows = 0;
    // Finds the last shown row by visiting every colour index that has a cell. With a grid of 4
    // columns shown in 3, grid cell (1, 2) is number 6 in reading order and lands in shown row 2,
    // so at least 3 rows are needed.
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        int c = 0;
        if (grid->inq_position(i, r, c)) {
            int shown = (r * grid->inq_num_columns() + c) / columns;
            // Without a fixed column count the grid's own row is the shown row.
            if (m_columns <= 0) {
                shown = r;
            }
            rows = std::max(rows, shown + 1);
        }
    }
    return rows;
}

void PalCanvas_PBC::set_palette(PalPalette* palette) {
    // Handing in the same pointer again keeps the selection and the frame. After changes inside
    // the palette, reset_frame or update has to be called instead.
    if (palette == m_palette) {
        return;
    }
    m_palette = palette;
    // The selection and the anchor hold indices into the old palette's template, so neither may
    // survive the switch.
    m_selection = PalLColSet(palette ? palette->inq_template() : nullptr);
    m_anchor = -1;
    ++m_change_count;
    reset_frame();
}

void PalCanvas_PBC::set_arrangement(const PalArrangeMap* arrangement) {
    m_arrangement = arrangement;
    reset_frame();
}

const PalArrangeMap* PalCanvas_PBC::inq_arrangement() const {
    // A grid set from outside wins over the palette's own. It is read-only here: mouse_up and
    // make_colour_at refuse to work while one is set.
    if (m_arrangement) {
        return m_arrangement;
    }
    return m_palette ? m_palette->get_arrange4read() : nullptr;
}

void PalCanvas_PBC::reset_frame() {
    const double w = inq_number_columns() * inq_width_for_one_column();
    // Counts at least one row, so an empty palette still gets a frame with some height. Rows grow
    // toward negative y, so the frame runs from -h to 0: 3 columns and 2 rows with one line of
    // text give (0, -60) to (378, 0).
    const double h = std::max(1, inq_num_rows()) * inq_height_for_one_row();
    set_frame(KRVRectangle(Vector2(0, -h), Vector2(w, 0)));
    after_resize();
    need_redraw();
}

void PalCanvas_PBC::after_resize() {
    // Keep row 0 at the top of the view.
    set_zoom_xy(0, -inq_s_area().inq_height() / inq_zoom());
}

void PalCanvas_PBC::update() {
    GraphicCanvas_PBC::update();
    need_redraw();
}

bool PalCanvas_PBC::inq_cell_at(const Vector2& point, int& row, int& column) const {
    // Tested before the casts, which truncate toward zero and would otherwise put a point just
    // left of or above the grid into column or row 0.
    if (point.x < 0 || point.y > 0) {
        return false;
    }
    // With cells 126 by 30, the point (130, -35) falls in column 1, row 1. The row is held only to
    // the largest grid coordinate, not to the rows in use, so a cell below the last colour can be
    // hit and filled.
    column = static_cast<int>(point.x / inq_width_for_one_column());
    row = static_cast<int>(-point.y / inq_height_for_one_row());
    return column < inq_number_columns() && row <= PalArrangeMap::max_coordinate;
}

KRVRectangle PalCanvas_PBC::inq_cell_rect(int row, int column) const {
    // The inverse of inq_cell_at, so both must use the same width and height. Row 1 at height 30
    // spans y from -60 to -30.
    const double w = inq_width_for_one_column();
    const double h = inq_height_for_one_row();
    return KRVRectangle(Vector2(column * w, -(row + 1) * h), Vector2((column + 1) * w, -row * h));
}

int PalCanvas_PBC::inq_index_at(int row, int column) const {
    const PalArrangeMap* grid = inq_arrangement();
    if (!grid) {
        return -1;
    }
    if (m_columns <= 0) {
        return grid->inq_index_at(row, column);
    }
    // Shown with another number of columns: cells follow in reading order.
    const int cell = row * m_columns + column;
    const int gc = std::max(1, grid->inq_num_columns());
    return grid->inq_index_at(cell / gc, cell % gc);
}

// --- Selection ---------------------------------------------------------------

void PalCanvas_PBC::selection_changed() {
    ++m_change_count;
    need_redraw();
}

void PalCanvas_PBC::select(const PalLColSet& colours) {
    m_selection = colours;
    // Ties the set to the shown palette's template, whichever template the caller built it with.
    if (m_palette) {
        m_selection.set_template(m_palette->inq_template());
    }
    selection_changed();
}

void PalCanvas_PBC::select_all() {
    if (!m_palette || !m_palette->inq_template()) {
        return;
    }
    PalLColSet all(m_palette->inq_template());
    const PalArrangeMap* grid = inq_arrangement();
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        int c = 0;
        // A colour must be in the template and have a cell; one without a cell is not drawn and
        // stays out of the selection.
        if (m_palette->inq_template()->inq_lcol_info(i) && grid && grid->inq_position(i, r, c)) {
            all.add(i);
        }
    }
    // With single selection, several candidates leave the old selection as it is rather than
    // picking one of them.
    if (!m_multiple && all.size() > 1) {
        return;
    }
    select(all);
}

void PalCanvas_PBC::clear_selection() {
    // An already empty selection is not counted as a change, but the anchor is dropped either way.
    if (!m_selection.empty()) {
        m_selection.clear();
        selection_changed();
    }
    m_anchor = -1;
}

bool PalCanvas_PBC::remove_lcol_selection() {
    if (!m_palette || !m_palette_editable || !m_palette->inq_is_editable() || m_selection.empty()) {
        return false;
    }
    bool removed = false;
    for (int i : m_selection.inq_indices()) {
        if (m_palette->inq_mapping(i)) {
            // remove_mapping stands first so that it runs for each colour; after "removed ||" it
            // would be skipped once one removal had succeeded.
            removed = m_palette->remove_mapping(i) || removed;
        }
    }
    // The selection goes even if none of its colours had a mapping, but an undo step is closed
    // only if something was removed. The template keeps its colours, which are then drawn as
    // crossed swatches.
    m_selection.clear();
    selection_changed();
    if (removed) {
        close_step("Delete Colours");
    }
    return removed;
}

void PalCanvas_PBC::curr_lcol_changed(const TemplateColour&) {
    // The colour itself is not used. The redraw is for the selection outline, whose shade depends
    // on which group is active.
    need_redraw();
}

void PalCanvas_PBC::selection_cleared() {
    clear_selection();
}

// --- Input -------------------------------------------------------------------

bool PalCanvas_PBC::do_key_down(const KRVKeyEvent& event) {
    const int key = event.inq_key_code();
    if ((key == KRVKeyEvent::KeyDelete || key == KRVKeyEvent::KeyBackspace) &&
        event.inq_modifiers() == 0) {
        // The key counts as used whether or not anything could be removed.
        remove_lcol_selection();
        return true;
    }
    return false;
}

bool PalCanvas_PBC::key_down(const KRVKeyEvent* event) {
    return event && do_key_down(*event);
}

void PalCanvas_PBC::mouse_down(const KRVMouseEvent* event) {
    // Cleared before any return, so a press that picks no colour cannot carry on the drag of an
    // earlier one.
    m_drag_index = -1;
    m_drag_left = false;
    if (!event || !m_palette || !m_palette->inq_template()) {
        return;
    }
    int row = 0;
    int column = 0;
    const bool in_grid = inq_cell_at(event->inq_location(), row, column);
    const int index = in_grid ? inq_index_at(row, column) : -1;
    const PalTemplate* t = m_palette->inq_template();
    // A cell counts as empty if the grid has no index there or the template lacks that index. A
    // double-click there that may not make a colour is handled like a single click.
    if (index < 0 || !t->inq_lcol_info(index)) {
        if (event->inq_is_double_click() && in_grid && m_template_editable) {
            make_colour_at(row, column);
        } else if (m_empty_click_deselects) {
            clear_selection();
        }
        return;
    }
    // Returns with m_drag_index still -1, so the release after a double-click moves nothing.
    if (event->inq_is_double_click()) {
        if (m_palette_editable) {
            open_attribute_editor(index);
        }
        return;
    }
    // The new selection is built on a copy and compared with the old one at the end, so a click
    // that changes nothing does not raise the change count.
    PalLColSet next = m_selection;
    next.set_template(t);
    if (m_multiple && event->inq_control()) {
        if (next.includes(index)) {
            next.remove(index);
        } else {
            next.add(index);
        }
    } else if (m_multiple && event->inq_shift() && m_anchor >= 0) {
        // Every colour between the anchor and this one in reading order.
        const int columns = inq_number_columns();
        // The anchor is kept as a colour index, not a cell, so its cell is looked up in the layout
        // shown now. If it has none, the range shrinks to the clicked cell.
        int ar = 0;
        int ac = 0;
        bool found = false;
        const int rows = inq_num_rows();
        for (int r = 0; r < rows && !found; ++r) {
            for (int c = 0; c < columns && !found; ++c) {
                if (inq_index_at(r, c) == m_anchor) {
                    ar = r;
                    ac = c;
                    found = true;
                }
            }
        }
        int from = found ? ar * columns + ac : row * columns + column;
        int to = row * columns + column;
        // The anchor may lie after the clicked cell. In 4 columns, an anchor at (1, 1) and a click
        // at (0, 2) give 5 and 2, swapped to run from 2 to 5.
        if (from > to) {
            std::swap(from, to);
        }
        // Adds to what is already selected and passes over empty cells.
        for (int cell = from; cell <= to; ++cell) {
            const int i = inq_index_at(cell / columns, cell % columns);
            if (i >= 0 && t->inq_lcol_info(i)) {
                next.add(i);
            }
        }
    } else {
        next.clear();
        next.add(index);
    }
    // A Shift click leaves the anchor in place, so several in a row all reach from the same
    // colour.
    if (!(m_multiple && event->inq_shift())) {
        m_anchor = index;
    }
    m_drag_index = index;
    // The group is made active before the colour is set, so a watcher that checks the group on
    // hearing of the colour finds this canvas. This also happens when Control has just taken the
    // colour out of the selection.
    m_manager->set_active_group(selection_group);
    m_manager->set_currlcol(TemplateColour(t, static_cast<uint8_t>(index)));
    if (!(next == m_selection)) {
        m_selection = next;
        selection_changed();
    } else {
        need_redraw();
    }
}

void PalCanvas_PBC::mouse_dragged(const KRVMouseEvent* event) {
    if (!event || m_drag_index < 0 || !m_source_drags || m_drag_left) {
        return;
    }
    const KRVRectangle view = inq_area();
    const Vector2& p = event->inq_location();
    if (p.x < view.inq_left() || p.x > view.inq_right() || p.y < view.inq_bottom() ||
        p.y > view.inq_top()) {
        // Lets start_source_drag run once per press, and keeps mouse_up from also moving the
        // colour in the grid if the pointer comes back.
        m_drag_left = true;
        start_source_drag();
    }
}

void PalCanvas_PBC::mouse_up(const KRVMouseEvent* event) {
    const int index = m_drag_index;
    m_drag_index = -1;
    // Moving needs the shown cells to be the palette's own grid cells, so it is off under an
    // outside arrangement or a fixed column count.
    if (!event || index < 0 || m_drag_left || !m_arrangement_editable || m_arrangement ||
        !m_palette || m_columns > 0) {
        return;
    }
    PalArrangeMap* grid = m_palette->get_arrange4readwrite();
    int row = 0;
    int column = 0;
    if (!grid || !inq_cell_at(event->inq_location(), row, column)) {
        return;
    }
    int old_row = 0;
    int old_column = 0;
    // Release in the cell of the press is a plain click and must not leave an undo step.
    if (!grid->inq_position(index, old_row, old_column) ||
        (old_row == row && old_column == column)) {
        return;
    }
    // A colour already in the target cell swaps places with the dragged one
    // (placing alone would push it off the grid).
    const int other = grid->inq_index_at(row, column);
    if (other >= 0 && !grid->place(other, old_row, old_column)) {
        return;
    }
    if (grid->place(index, row, column)) {
        close_step("Move Colour");
        reset_frame();
    }
}

bool PalCanvas_PBC::open_attribute_editor(int) {
    return false;
}

bool PalCanvas_PBC::make_colour_at(int row, int column) {
    // m_palette is used unchecked: mouse_down has already made sure of it. All the conditions are
    // tested before the template is touched, so a refusal changes nothing.
    PalTemplate* t = m_palette->inq_template4readwrite();
    PalArrangeMap* grid = m_palette->get_arrange4readwrite();
    if (!t || !grid || !t->inq_can_create() || !m_palette->inq_is_editable() ||
        !grid->inq_is_editable() || m_arrangement || m_columns > 0) {
        return false;
    }
    // The number comes from the count before creation: a template with 4 colours gets "Colour 5".
    const std::string name = "Colour " + std::to_string(t->inq_num_colours() + 1);
    const int index = t->create_colour(KRVString(name), VisAttAbility(true, true));
    if (index < 0) {
        return false;
    }
    grid->place(index, row, column);
    // Without a mapping the new colour would show as a crossed, empty swatch.
    m_palette->set_mapping(index, VisualAttribute(VisualAttribute::constant, KRVColour(1.0)));
    close_step("New Colour");
    reset_frame();
    // Called after the step is closed and the frame refitted, so the callback sees the finished
    // colour and its own edits are not part of "New Colour".
    if (m_created) {
        m_created->created(m_palette, index);
    }
    return true;
}

// --- Clipboard -----------------------------------------------------------------

std::vector<unsigned char> PalCanvas_PBC::inq_selection_payload() const {
    if (!m_palette || m_selection.empty()) {
        return {};
    }
    std::vector<std::uint8_t> bytes = make_palette_payload(*m_palette, &m_selection);
    return {bytes.begin(), bytes.end()};
}

bool PalCanvas_PBC::write_clipboard(const std::vector<unsigned char>& bytes) const {
    KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
    // Empty bytes are turned away before the clipboard is opened, so copying without a selection
    // leaves its contents alone.
    if (bytes.empty() || !clipboard || !clipboard->open()) {
        return false;
    }
    clipboard->declare_type(clipboard_format);
    const bool ok = clipboard->insert(bytes);
    clipboard->close();
    return ok;
}

bool PalCanvas_PBC::read_clipboard(PalettePayload& out) const {
    KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
    if (!clipboard || !clipboard->open()) {
        return false;
    }
    KRVClipboard::Bytes bytes;
    const bool found = clipboard->extract_mem(clipboard_format, bytes);
    // Closed before the bytes are judged, so every later return leaves the clipboard closed.
    clipboard->close();
    if (!found || bytes.empty() || bytes.size() > KRVClipboard::inq_max_bytes()) {
        return false;
    }
    return PalettePayload::parse(bytes.data(), bytes.size(), out, nullptr);
}

bool PalCanvas_PBC::perform_copy(const KRVEvent&) {
    return write_clipboard(inq_selection_payload());
}

bool PalCanvas_PBC::perform_cut(const KRVEvent& event) {
    // Checked before copying, so a cut that could not remove anything does not replace the
    // clipboard's contents either.
    if (!m_palette_editable || !m_palette || !m_palette->inq_is_editable()) {
        return false;
    }
    // Colours are removed only once the copy has succeeded.
    return perform_copy(event) && remove_lcol_selection();
}

bool PalCanvas_PBC::perform_paste(const KRVEvent&) {
    if (!m_palette_editable) {
        return false;
    }
    PalettePayload payload;
    if (!read_clipboard(payload) || !apply_payload(payload, true, true)) {
        return false;
    }
    close_step("Paste Colours");
    return true;
}

bool PalCanvas_PBC::copy_palette(const KRVEvent&) {
    if (!m_palette) {
        return false;
    }
    std::vector<std::uint8_t> bytes = make_palette_payload(*m_palette, nullptr);
    return write_clipboard({bytes.begin(), bytes.end()});
}

bool PalCanvas_PBC::paste_palette_by(bool by_name, const KRVEvent&, bool merge_in_place) {
    PalettePayload payload;
    return read_clipboard(payload) && apply_payload(payload, by_name, merge_in_place);
}

bool PalCanvas_PBC::drop_payload(const std::vector<unsigned char>& bytes) {
    PalettePayload payload;
    // These bytes do not come through read_clipboard, so its size limit and parsing are repeated
    // here.
    if (!m_palette_editable || bytes.empty() || bytes.size() > KRVClipboard::inq_max_bytes() ||
        !PalettePayload::parse(bytes.data(), bytes.size(), payload, nullptr) ||
        !apply_payload(payload, true, true)) {
        return false;
    }
    close_step("Drop Colours");
    return true;
}

// Does not close the undo step: perform_paste and drop_payload do so after it, each under its own
// label.
bool PalCanvas_PBC::apply_payload(const PalettePayload& payload, bool by_name, bool undoable) {
    if (!m_palette || !m_palette->inq_is_editable() || !m_palette->inq_template()) {
        return false;
    }
    PalTemplate* t = m_palette->inq_template4readwrite();
    // Plan every change first: a paste that can do nothing changes nothing.
    struct Step {
        int index;  // -1: a colour to create
        const PalettePayload::Colour* colour;
    };
    std::vector<Step> plan;
    // Counts down with each planned creation, so the plan never asks for more new colours than
    // there is room for. At 0, names the template lacks are skipped.
    int room = t->inq_can_create() ? 255 - t->inq_num_colours() : 0;
    for (const PalettePayload::Colour& c : payload.colours) {
        if (!by_name) {
            // By position, a payload colour is used only if the template has the same index;
            // nothing is created.
            if (t->inq_lcol_info(c.index)) {
                plan.push_back({c.index, &c});
            }
            continue;
        }
        const int match = t->find_colour_named(c.name);
        if (match >= 0) {
            plan.push_back({match, &c});
        } else if (room > 0) {
            plan.push_back({-1, &c});
            --room;
        }
    }
    if (plan.empty()) {
        return false;
    }
    PalArrangeMap* grid = m_palette->get_arrange4readwrite();
    for (const Step& s : plan) {
        int index = s.index;
        if (index < 0) {
            index = t->create_colour(s.colour->name, s.colour->ability);
            if (index < 0) {
                continue;
            }
            // Without a grid the colour is still created and mapped, only without a cell.
            if (grid) {
                int row = 0;
                int column = 0;
                grid->inq_first_free_cell(row, column);
                // If the ordinary placement is refused, the colour is placed outside undo so that
                // it still gets a cell.
                if (!grid->place(index, row, column)) {
                    grid->place_no_undo(index, row, column);
                }
            }
        }
        if (undoable) {
            m_palette->set_mapping(index, s.colour->attribute);
        } else {
            m_palette->set_mapping_no_undo(index, s.colour->attribute);
        }
    }
    if (!undoable) {
        m_palette->set_dirty(true);
    }
    // New colours may have added rows.
    reset_frame();
    return true;
}

void PalCanvas_PBC::close_step(const char* label) const {
    // Does nothing without a palette or when the palette has no undo manager.
    if (ChangeMngr* undo = m_palette ? m_palette->inq_changemngr() : nullptr) {
        undo->end_update(label);
    }
}

// --- Drawing -------------------------------------------------------------------

KRVString PalCanvas_PBC::shortcut_text(int row, int column) const {
    const int a = m_shortcut_top + row;
    const int b = m_shortcut_left + column;
    // Each part has to stay a single digit. With top 1 and left 0, cell (0, 3) gives "13", while
    // row 9 would need 10 and gets a null string, which draw_cell leaves out.
    if (a < 0 || a > 9 || b < 0 || b > 9) {
        return KRVString();
    }
    return KRVString(std::to_string(a) + std::to_string(b));
}

void PalCanvas_PBC::display_primitives(const KRVRectangle& area) {
    GraphicCanvas_PBC::display_primitives(area);
    if (!inq_painter() || !m_palette || !m_palette->inq_template()) {
        return;
    }
    const int rows = inq_num_rows();
    const int columns = inq_number_columns();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const KRVRectangle cell = inq_cell_rect(r, c);
            // Skips cells wholly outside the area to be painted.
            if (cell.inq_right() < area.inq_left() || cell.inq_left() > area.inq_right() ||
                cell.inq_top() < area.inq_bottom() || cell.inq_bottom() > area.inq_top()) {
                continue;
            }
            const int index = inq_index_at(r, c);
            if (index >= 0 && m_palette->inq_template()->inq_lcol_info(index)) {
                draw_cell(r, c, index);
            }
        }
    }
}

void PalCanvas_PBC::draw_cell(int row, int column, int index) {
    // The painter, the template and its entry for index are used unchecked; display_primitives
    // tests all three before calling.
    GraphicCanvasPainter_PBC& p = *inq_painter();
    const KRVRectangle cell = inq_cell_rect(row, column);
    const double x = cell.inq_left() + kPad;
    const double top = cell.inq_top() - kPad;
    const KRVRectangle swatch(Vector2(x, top - kSwatch), Vector2(x + kSwatch, top));
    const VisualAttribute* att = m_palette->inq_mapping(index);
    p.gsave();
    p.setlinewidth(0);
    if (!att) {
        // A colour this palette does not map: an empty swatch, crossed.
        p.setrgbcolor(0.85, 0.85, 0.85);
        p.rectfill(swatch);
        p.setrgbcolor(0.5, 0.5, 0.5);
        p.moveto(swatch.inq_bottom_left());
        p.lineto(swatch.inq_top_right());
        p.stroke();
    } else if (att->inq_kind() == VisualAttribute::clear) {
        // Clear shows what lies beneath: a small checkerboard.
        const double h = kSwatch / 2;
        for (int k = 0; k < 4; ++k) {
            // k counts from the lower left, k % 2 being the column and k / 2 the row, so 0 and 3
            // are the bright diagonal.
            const double g = (k == 0 || k == 3) ? 1.0 : 0.75;
            p.setrgbcolor(g, g, g);
            p.rectfill(x + (k % 2) * h, top - kSwatch + (k / 2) * h, h, h);
        }
    } else {
        const KRVColour& col = att->getOldColour();
        p.setrgbcolor(col.inq_red(), col.inq_green(), col.inq_blue());
        p.rectfill(swatch);
        if (att->inq_kind() != VisualAttribute::constant) {
            // Registration kinds: a white core marks them apart from paint.
            p.setrgbcolor(1, 1, 1);
            p.rectfill(x + kSwatch / 3, top - 2 * kSwatch / 3, kSwatch / 3, kSwatch / 3);
        }
    }
    p.setrgbcolor(0.3, 0.3, 0.3);
    p.rectstroke(swatch);

    std::vector<KRVString> lines;
    if (m_va_display & ShowNames) {
        lines.push_back(m_palette->inq_template()->inq_lcol_info(index)->inq_name());
    }
    if (m_va_display & ShowShortcuts) {
        KRVString s = shortcut_text(row, column);
        if (!s.is_null()) {
            lines.push_back(s);
        }
    }
    p.setrgbcolor(0, 0, 0);
    // The name comes first, so with both display bits set and one line of text only the name is
    // drawn.
    const int shown = std::min(static_cast<int>(lines.size()), m_rows_text);
    for (int k = 0; k < shown; ++k) {
        // The first line sits 14 - 3 = 11 below the swatch's top, each further one 14 lower.
        p.string_show(lines[static_cast<size_t>(k)],
                      Vector2(x + kSwatch + kPad, top - (k + 1) * kLine + 3));
    }

    if (m_selection.includes(index)) {
        const bool active = m_manager->inq_active_group() == selection_group;
        if (active) {
            p.setrgbcolor(0.1, 0.35, 0.9);
        } else {
            p.setrgbcolor(0.6, 0.6, 0.6);
        }
        p.setlinewidth(2);
        p.rectstroke(cell.inq_left() + 1, cell.inq_bottom() + 1, cell.inq_width() - 2,
                     cell.inq_height() - 2);
    }
    p.grestore();
}
