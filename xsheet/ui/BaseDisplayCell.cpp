/*
 * Shows one model cell in a sub-column: its place, selection highlight, text, ring and in-place
 * editing. The cell and its display point at each other, and layout depends on the first row the
 * sub-column shows. An edit starts in the sheet's one shared editor and comes back through
 * have_finished_text_edit, which stores the text, adjusts the column width and records the undo
 * step. m_selected and m_editing are tied together, since deselecting a cell ends its edit, while
 * the canvas keeps its own selection that callers must update as well.
 */
#include "xsheet/ui/BaseDisplayCell.h"

#include <cmath>

#include "app/UIKRVScene.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/CellTextEvt.h"
#include "xsheet/ui/ColumnWidthEvt.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

BaseDisplayCell::BaseDisplayCell(BaseCell* cell, DisplaySubColumn* display, int row)
    : m_cell(cell), m_display(display), m_row(row) {
    if (m_cell) {
        m_cell->set_display_cell(this);
    }
}

BaseDisplayCell::~BaseDisplayCell() {
    // Deselecting first closes an open edit and tells the sub-column to forget this cell while
    // both are still reachable.
    if (m_selected) {
        set_selected(false);
    }
    // Another display cell may have registered with the model cell since; its link must survive
    // this one's end.
    if (m_cell && m_cell->inq_display_cell() == this) {
        m_cell->set_display_cell(nullptr);
    }
}

void BaseDisplayCell::draw_self(const KRVRectangle&) {}

void BaseDisplayCell::unselect() {
    set_selected(false);
}

void BaseDisplayCell::set_bounds() {
    int first = m_display ? m_display->inq_first_shown_row() : 1;
    // Set first: the canvas reads the bounds back while they are set.
    m_laid_first = first;
    // With first at 10, row 9 is off screen while row 10 is on. Rows of 0 or less are not affected
    // by scrolling and stay on screen.
    m_on_screen = !(m_row > 0 && m_row < first);
    if (m_display) {
        DisplayGraphic::set_bounds(BoundingBox(m_display->inq_bounds_for_row(m_row)));
    }
    // An open editor has to follow its cell when the layout moves.
    if (m_editing) {
        if (XSheetCellEditor* editor = inq_cell_editor()) {
            editor->place(inq_text_edit_rectangle());
        }
    }
}

// Does no layout itself; it tells the sub-column display, and does so for a real change of row
// alone.
void BaseDisplayCell::set_row(int row) {
    if (row != m_row) {
        m_row = row;
        if (m_display) {
            m_display->cell_row_changed();
        }
    }
}

BoundingBox BaseDisplayCell::inq_bounds() const {
    ensure_laid_out();
    return DisplayGraphic::inq_bounds();
}

// True once the sheet has scrolled since set_bounds last ran, as m_laid_first then differs from
// the current first row. Needs a non-null m_display.
bool BaseDisplayCell::stale() const {
    return m_laid_first != m_display->inq_first_shown_row();
}

int BaseDisplayCell::inq_DG_type() const {
    return 38;
}

bool BaseDisplayCell::is_selected() const {
    return m_selected;
}

// Updates this cell and its sub-column display but not the canvas selection, so callers pair it
// with add_selection or remove_selection.
void BaseDisplayCell::set_selected(bool selected) {
    if (!selected && m_editing) {
        // finish_text_edit does nothing unless m_editing is still true, so the flag is cleared
        // after the call.
        finish_text_edit();
        m_editing = false;
    }
    m_selected = selected;
    if (m_display) {
        if (selected) {
            m_display->cell_selected(this);
        } else {
            m_display->cell_unselected(this);
        }
    }
}

bool BaseDisplayCell::do_double_click() {
    return start_text_edit(nullptr);
}

bool BaseDisplayCell::do_double_click(const Vector2&) {
    return start_text_edit(nullptr);
}

// ---- Drawing

void BaseDisplayCell::draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                      const Vector2* offset) {
    ensure_laid_out();
    KRVRectangle clip = xsui::painter_clip(painter);
    if (!m_on_screen || !m_selected || !xsui::meets(clip, inq_bounds())) {
        return;
    }
    // The clip applies to the cell's unshifted place, so the rectangle is cut first and moved by
    // the offset afterwards.
    KRVRectangle r = xsui::intersection(inq_bounds().inq_rectangle(), clip);
    if (offset) {
        r.move_by(*offset);
    }
    if (state == KRVDrawDimmed) {
        painter->setrgbcolor(0.86, 0.8, 0.8);
    } else {
        painter->setrgbcolor(221.0 / 255.0, 133.0 / 255.0, 155.0 / 255.0);
    }
    // The fill stops one unit short of the right edge: a 60 wide rectangle is painted 59 wide.
    painter->rectfill(r.inq_left(), r.inq_bottom(), r.inq_width() - 1.0, r.inq_height());
}

void BaseDisplayCell::draw_grid(GraphicCanvasPainter_PBC*, KRVDrawState) {}

void BaseDisplayCell::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                      const Vector2* offset) {
    if (xsui::meets(xsui::painter_clip(painter), inq_bounds())) {
        draw_cell_foreground(painter, inq_bounds().inq_rectangle(), state, offset);
    }
}

void BaseDisplayCell::draw_cell_foreground(GraphicCanvasPainter_PBC* painter,
                                           const KRVRectangle& rect, KRVDrawState state,
                                           const Vector2* offset) {
    draw_text(painter, rect, state, offset);
    draw_ring(painter, rect, offset);
}

void BaseDisplayCell::draw_text(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                KRVDrawState state, const Vector2* offset) {
    CellData* data = m_cell ? m_cell->inq_data() : nullptr;
    const KRVString* text = data ? data->inq_string() : nullptr;
    if (!m_on_screen || !text) {
        return;
    }
    draw_text(painter, rect, *text, state, offset);
}

void BaseDisplayCell::draw_text(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                const KRVString& text_in, KRVDrawState state,
                                const Vector2* offset) {
    if (!m_on_screen) {
        return;
    }
    // A null string is drawn and measured as a single space.
    KRVString text = text_in.is_null() ? KRVString(" ") : text_in;
    XSheetFont* font = inq_font();
    double width = text_width(text);
    Vector2 start = rect.inq_bottom_left() + (font ? font->inq_draw_start() : Vector2(4.0, 4.0));
    if (offset) {
        start = start + *offset;
    }
    // Case 0 centres the text: a 60 wide cell with 40 wide text has 20 to spare, so the start
    // moves right by 10. Text too wide for the cell keeps its left start there, while in case 2 a
    // negative spare pulls the start to the left.
    double spare = rect.inq_width() - width;
    switch (inq_text_alignment()) {
        case 0:
            if (spare > 0) {
                start.x += spare / 2.0;
            }
            break;
        case 1:
            start.x += (font ? font->inq_x_border() : 10.0) / 2.0;
            break;
        case 2:
            start.x += spare;
            break;
        default:
            break;
    }
    double draw_start_y = font ? font->inq_draw_start().y : 4.0;
    double height = font ? font->inq_height(inq_canvas()) : 0.0;
    // Shares the height left over above the draw start equally. With a cell 20 high, a draw start
    // of 4 and a font height of 10, this adds 3, so the text starts 7 above the bottom.
    start.y += (rect.inq_height() - draw_start_y - height) / 2.0;
    // Dropping the fractions puts the text on whole coordinates, after all shifts have been added.
    start = Vector2(std::trunc(start.x), std::trunc(start.y));
    painter->setgray(state == KRVDrawDimmed ? 0.4 : 0.0);
    if (font) {
        painter->set_font(font->inq_font());
    }
    painter->string_show(text, start);
}

// Draws the ring as four curves that meet at the middle of each side, going from the right over
// the top, left and bottom. The control points sit at or within one unit of the corners, so the
// ring hugs the cell more closely than an ellipse would. The last curve ends at the starting
// point, which closes the shape.
void BaseDisplayCell::draw_ring(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect_in,
                                const Vector2* offset) {
    CellData* data = m_cell ? m_cell->inq_data() : nullptr;
    if (!m_on_screen || !data || !data->inq_cell_ringed()) {
        return;
    }
    KRVRectangle r = rect_in;
    if (offset) {
        r.move_by(*offset);
    }
    double left = r.inq_left();
    double right = r.inq_right() - 2.0;
    double top = r.inq_top();
    double bottom = r.inq_bottom();
    double mx = (left + right) / 2.0;
    double my = (top + bottom) / 2.0;
    painter->setgray(0.0);
    painter->newpath();
    painter->moveto(right, my);
    painter->curveto(right, top - 1.0, right - 1.0, top, mx, top);
    painter->curveto(left + 1.0, top, left, top - 1.0, left, my);
    painter->curveto(left, bottom + 1.0, left + 1.0, bottom, mx, bottom);
    painter->curveto(right - 1.0, bottom, right, bottom + 1.0, right, my);
    painter->stroke();
}

bool BaseDisplayCell::inq_cell_data_is_void() const {
    return false;
}

// ---- Behaviour

bool BaseDisplayCell::is_selectable() const {
    // A cell without a display counts as selectable; a hidden sub-column is what rules it out.
    return !(m_display && m_display->inq_is_hidden());
}

bool BaseDisplayCell::is_editable() const {
    return true;
}

bool BaseDisplayCell::is_movable() const {
    return false;
}

bool BaseDisplayCell::inq_only_move_horiz() const {
    return false;
}

bool BaseDisplayCell::inq_only_move_vert() const {
    return false;
}

XSheetCellEditor* BaseDisplayCell::inq_cell_editor() const {
    DisplayXSheet* sheet = m_display ? m_display->inq_display_xsheet() : nullptr;
    return sheet ? sheet->inq_cell_editor() : nullptr;
}

// Opens the shared editor on this cell, showing the given text or, when that is null, the cell's
// own. Without a text or an editor nothing changes, and the result tells whether an edit was
// already open.
bool BaseDisplayCell::start_text_edit(const KRVString* text) {
    CellData* data = m_cell ? m_cell->inq_data() : nullptr;
    const KRVString* own = data ? data->inq_string() : nullptr;
    const KRVString* shown = text ? text : own;
    XSheetCellEditor* editor = inq_cell_editor();
    if (!shown || !editor) {
        return m_editing;
    }
    editor->set_cell(this);
    editor->set_text(*shown);
    KRVRectangle r = inq_text_edit_rectangle();
    // The left, bottom and top edges each go out by one unit; the right edge stays.
    r.set_left(r.inq_left() - 1.0);
    r.set_bottom(r.inq_bottom() - 1.0);
    r.set_top(r.inq_top() + 1.0);
    editor->start_edit(r);
    m_editing = true;
    return m_editing;
}

void BaseDisplayCell::finish_text_edit() {
    XSheetCellEditor* editor = inq_cell_editor();
    // The editor is shared by the sheet and may have moved on to another cell, whose edit must not
    // be ended from here.
    if (m_editing && editor && editor->inq_cell() == this) {
        editor->finish(0);
    }
}

// Takes the editor's result. Equal text returns early, so it leaves no undo step and does not mark
// the sub-column for saving.
void BaseDisplayCell::have_finished_text_edit(const KRVString& new_text) {
    CellData* data = m_cell ? m_cell->inq_data() : nullptr;
    if (!data) {
        return;
    }
    const KRVString* current = data->inq_string();
    // This has to be a copy taken before set_string, because the undo event needs the old text
    // afterwards.
    KRVString old_text = current ? *current : KRVString();
    if (old_text == new_text) {
        return;
    }
    double old_width = text_width(old_text);
    m_editing = false;
    data->set_string(new_text);
    const KRVString* now = data->inq_string();
    double new_width = text_width(now ? *now : KRVString());
    XSheet* xsheet = inq_xsheet();
    if (m_display) {
        double column_width = m_display->inq_width();
        ColumnWidthEvt* width_evt = nullptr;
        // In a column 50 wide, new text 60 wide asks for a width of 60. If the old text filled the
        // column and the new one is narrower, the column goes back to the minimum its cells need.
        // Going from 40 to 30 in that column changes nothing.
        if (column_width <= new_width) {
            width_evt = new ColumnWidthEvt(m_display, new_width);
        } else if (column_width <= old_width && new_width - 2.0 < old_width) {
            width_evt = new ColumnWidthEvt(m_display, m_display->calc_minimum_required_width());
        }
        if (width_evt) {
            // Toggling applies the width now. The text event below is not toggled, since
            // set_string has already made its change.
            width_evt->toggle();
            if (xsheet) {
                xsheet->add_change_event(width_evt);
            } else {
                // Without a sheet no one takes the event over, so it is deleted here; the width it
                // applied remains.
                delete width_evt;
            }
        }
    }
    auto* evt = new CellTextEvt(this, old_text, new_text);
    // Has to come before end_change, which closes the step that any layout moves should belong to.
    check_node_update();
    if (xsheet) {
        xsheet->add_change_event(evt);
        xsheet->end_change("edit cell text");
    } else {
        delete evt;
    }
    if (m_display && m_display->inq_sub_column()) {
        m_display->inq_sub_column()->set_needs_saving();
    }
}

// Steps to the next or previous cell and wraps at the end of the list. The wrap goes to the key
// cells, or to the misc cells when there are no keys, so a step past the last key returns to the
// first. A direction of 0 reopens this cell.
bool BaseDisplayCell::move_to_editing_next_cell(int direction) {
    if (!m_cell) {
        return false;
    }
    SubColumn* sub = m_display ? m_display->inq_sub_column() : nullptr;
    BaseCell* target = m_cell;
    if (direction > 0) {
        target = m_cell->inq_next();
        if (!target && sub) {
            target = sub->inq_key_cell_list()->inq_first_cell();
            if (!target) {
                target = sub->inq_misc_cell_list()->inq_first_cell();
            }
        }
    } else if (direction < 0) {
        target = m_cell->inq_prev();
        if (!target && sub) {
            target = sub->inq_key_cell_list()->inq_last_cell();
            if (!target) {
                target = sub->inq_misc_cell_list()->inq_last_cell();
            }
        }
    }
    return move_to_editing_cell(target);
}

bool BaseDisplayCell::move_to_editing_cell(BaseCell* cell) {
    BaseDisplayCell* target = cell ? cell->inq_display_cell() : nullptr;
    if (!target) {
        return false;
    }
    // What is typed next goes into the target: the user must see it (the
    // next key of a track may lie far below the rows shown).
    if (DisplayXSheet* sheet = m_display ? m_display->inq_display_xsheet() : nullptr) {
        // Scroll before opening the editor, because start_text_edit takes its rectangle from the
        // target's current bounds.
        sheet->bring_row_into_view(target->inq_row());
    }
    // Selection has not been touched at this point, so a target that cannot be edited leaves this
    // cell selected.
    if (!target->start_text_edit(nullptr)) {
        return false;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!target->is_selected()) {
        target->set_selected(true);
        if (canvas) {
            canvas->add_selection(target);
        }
    }
    // A list with one cell wraps to itself; that cell must then stay selected and in edit.
    if (m_selected && target != this) {
        // The target is now the one being edited; keep its editor open.
        m_editing = false;
        set_selected(false);
        if (canvas) {
            canvas->remove_selection(this);
        }
    }
    if (canvas) {
        // One redraw covers both the cell being left and the one being entered.
        BoundingBox area = inq_affected_bounds();
        area.add(target->inq_affected_bounds());
        canvas->need_redraw(area);
    }
    return true;
}

// Remembers the last string measured, so drawing the same text again skips the font. Without a
// font the width is 0.
double BaseDisplayCell::text_width(const KRVString& text) {
    if (text == m_cached_text) {
        return m_cached_width;
    }
    XSheetFont* font = inq_font();
    m_cached_width = font ? font->inq_string_width(text, inq_canvas()) : 0.0F;
    m_cached_text = text;
    return m_cached_width;
}

double BaseDisplayCell::calc_minimum_required_width() {
    CellData* data = m_cell ? m_cell->inq_data() : nullptr;
    const KRVString* text = data ? data->inq_string() : nullptr;
    return text ? text_width(*text) : 0.0;
}

XSheetFont* BaseDisplayCell::inq_font() const {
    return m_display ? m_display->inq_font() : nullptr;
}

// 0 is the centred case in draw_text.
int BaseDisplayCell::inq_text_alignment() const {
    return 0;
}

KRVRectangle BaseDisplayCell::inq_text_edit_rectangle() const {
    return inq_bounds().inq_rectangle();
}

void BaseDisplayCell::display_default_panels() {}

// A cell scrolled off still has bounds, so the m_on_screen test keeps it from being hit.
bool BaseDisplayCell::contains(const Vector2& point) const {
    BoundingBox b = inq_bounds();
    return m_on_screen && !b.is_empty() && b.is_inside(point);
}

// Handles a selection rectangle. Unselected cells inside it become selected; selected ones are
// dropped if toggle is set and otherwise stay as they are.
void BaseDisplayCell::do_bb_select(const KRVRectangle& rect, bool toggle) {
    if (!inq_is_inside(rect) || !is_selectable()) {
        return;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!m_selected) {
        set_selected(true);
        if (canvas) {
            canvas->add_selection(this);
        }
    } else if (toggle) {
        set_selected(false);
        if (canvas) {
            canvas->remove_selection(this);
        }
    }
}

void BaseDisplayCell::check_node_update() {
    // A node column's header text is the node's name: the graph refreshes
    // the inputs that follow it, and the node's box is sized for the new
    // name (its old area and its new one redrawn).
    SubColumn* sub = m_display != nullptr ? m_display->inq_sub_column() : nullptr;
    // Passing the is_column test is what makes the static_cast to Column below valid.
    if (sub == nullptr || m_cell == nullptr || !sub->is_column() ||
        sub->inq_header_cell() != m_cell) {
        return;
    }
    XSNode* node = static_cast<Column*>(sub)->inq_node();
    CNodeGraph* graph = node != nullptr ? node->inq_graph() : nullptr;
    if (graph != nullptr) {
        graph->update_input_connections(node);
    }
    if (DisplayCNode* box = node != nullptr ? node->inq_display_node() : nullptr) {
        box->need_redraw();
        box->update_layout();
        box->set_bounds();
        box->need_redraw();
        box->update();
    }
    XSheetWindow_PBC* window = m_display != nullptr ? m_display->inq_xsheet_window() : nullptr;
    UIKRVScene* ui = window != nullptr ? window->inq_ui_scene() : nullptr;
    SceneGraphWindow* graph_window = ui != nullptr ? ui->inq_graph_window() : nullptr;
    GraphicCanvas_PBC* graph_canvas =
        graph_window != nullptr ? graph_window->get_canvas() : nullptr;
    if (graph_canvas == nullptr) {
        return;
    }
    // The layout's moves join the rename's own step: one edit, one Undo.
    if (graph != nullptr && AutoLayout::is_enabled()) {
        AutoLayout::layout_graph(graph, graph_canvas);
    }
    // Layout and refreshed inputs can change more than this node's box, so the request names no
    // area.
    graph_canvas->need_redraw();
}

XSheet* BaseDisplayCell::inq_xsheet() const {
    return m_display ? m_display->inq_xsheet() : nullptr;
}
