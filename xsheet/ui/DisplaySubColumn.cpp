/*
 * Draws one track of the exposure sheet and carries out its edits: it owns the cell displays,
 * gives them their rectangles, paints the column and its grid, and turns key creation, moves and
 * retimings into change events. Layout flows from the container's sheet-wide numbers through
 * set_bounds to the cells, which ask back for their row's rectangle. Edits call about_to_change,
 * change the model directly or through an event's toggle, then give the event to the sheet. The
 * model pointer can be cleared by model_gone while the display lives on, so methods test it before
 * use.
 */
#include "xsheet/ui/DisplaySubColumn.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "coversheet/CoverSheet.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "scene/KRVScene.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/CellType.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/ColumnTimingBatch.h"
#include "xsheet/ui/ColumnWidthEvt.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/MoveCellsEvt.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// The cell list stores plain KRVObject pointers, and the cast is unchecked. It holds because
// add_cell, which takes a BaseDisplayCell, is where cells enter the list.
BaseDisplayCell* cell_of(KRVObject* o) {
    return static_cast<BaseDisplayCell*>(o);
}

}  // namespace

DisplaySubColumn::DisplaySubColumn(SubColumn* sub_column, DisplayColumn* container)
    : m_sub_column(sub_column), m_container(container) {
    // The model side reaches its display through this static hook, which is how model_gone gets
    // called. Each constructor stores the same captureless function, so setting it again changes
    // nothing.
    SubColumn::display_orphaned = [](DisplaySubColumn* display) { display->model_gone(); };
    if (m_sub_column) {
        m_sub_column->set_display_graphic(this);
    }
}

DisplaySubColumn::~DisplaySubColumn() {
    // The back pointer is cleared only while it still names this display. If another display has
    // since registered with the same track, its registration must survive this destructor.
    if (m_sub_column && m_sub_column->inq_display_graphic() == this) {
        m_sub_column->set_display_graphic(nullptr);
    }
    // Copy first: a cell leaving the canvas must not find itself half-listed.
    std::vector<KRVObject*> cells(m_cells.begin(), m_cells.end());
    m_cells.clear();
    m_by_row.clear();
    for (KRVObject* o : cells) {
        BaseDisplayCell* cell = cell_of(o);
        // A cell leaves its canvas before it is deleted, so the canvas is not left holding a
        // dangling graphic.
        if (GraphicCanvas_PBC* canvas = cell->inq_canvas()) {
            canvas->remove_graphic(cell, false);
        }
        delete cell;
    }
}

// ---- DisplayGraphic

void DisplaySubColumn::draw_self(const KRVRectangle&) {}

void DisplaySubColumn::unselect() {
    set_selected(false);
}

// Sets this display's own box, then lays out its cells. The y axis points up, so the bottom is the
// top point minus the height. A hidden track gets a box of no width and a collapsed one a thin
// strip. Cells ask inq_bounds_for_row for their place, which starts from m_top_point, so the point
// must be set before this runs.
void DisplaySubColumn::set_bounds() {
    double bottom = m_top_point.y - inq_height();
    double right = m_top_point.x + inq_width();
    if (inq_is_hidden()) {
        right = m_top_point.x;
    } else if (inq_is_collapsed()) {
        right = m_top_point.x + inq_collapsed_width();
    }
    DisplayGraphic::set_bounds(
        BoundingBox(Vector2(m_top_point.x, bottom), Vector2(right, m_top_point.y)));
    int from_row = 0;
    int to_row = 0;
    // When the container names a range of rows for a scroll, only the cells that matter to that
    // range are placed. The other cells keep the bounds they had.
    if (inq_scroll_layout_rows(&from_row, &to_row)) {
        lay_out_rows(from_row, to_row);
        return;
    }
    // Every cell asks for its row's rectangle: the sheet-wide values behind
    // it are read once for all of them (a long sheet has thousands).
    const RowGeometry geometry{inq_first_shown_row(), inq_header_lines(), inq_row_height(),
                               inq_width()};
    // The pointer refers to a local, so it must be back to null before this method returns. While
    // it is set, inq_bounds_for_row uses these four values instead of asking the container again
    // for each cell.
    m_row_geometry = &geometry;
    for (KRVObject* o : m_cells) {
        cell_of(o)->set_bounds();
    }
    m_row_geometry = nullptr;
}

// Returns the cells sorted by row, rebuilt on demand. add_cell and both removal methods clear
// m_by_row_valid, as the old list would lack the new cell or still point at one that has gone. The
// sort is stable, so cells sharing a row keep their order from m_cells, and binary searches by row
// land on the first of them.
const std::vector<BaseDisplayCell*>& DisplaySubColumn::cells_by_row() const {
    if (!m_by_row_valid) {
        m_by_row.clear();
        m_by_row.reserve(static_cast<size_t>(m_cells.count()));
        for (KRVObject* o : m_cells) {
            m_by_row.push_back(cell_of(o));
        }
        std::stable_sort(m_by_row.begin(), m_by_row.end(),
                         [](const BaseDisplayCell* a, const BaseDisplayCell* b) {
                             return a->inq_row() < b->inq_row();
                         });
        m_by_row_valid = true;
    }
    return m_by_row;
}

// Places just the cells a scroll can affect. With cells at rows -1, 0, 1, 5, 5, 12, 30 and 61, a
// range of 10 to 40 and a scene of 60 frames, it places -1 and 0 as header, both cells at 5, then
// 12 and 30, and 61 as footer. The cell at row 1 is skipped.
void DisplaySubColumn::lay_out_rows(int from_row, int to_row) {
    const std::vector<BaseDisplayCell*>& cells = cells_by_row();
    const auto row_below = [](const BaseDisplayCell* c, int row) { return c->inq_row() < row; };
    const auto row_above = [](int row, const BaseDisplayCell* c) { return row < c->inq_row(); };
    // Header rows, then the last row before from_row, then from_row to
    // to_row, then the footer rows: each range starts where the one
    // before it ended, so no cell is laid out twice.
    auto frames = std::lower_bound(cells.begin(), cells.end(), 1, row_below);
    auto start = std::lower_bound(frames, cells.end(), from_row, row_below);
    // The last row before the range counts because a key's inbetween rows can run down into it.
    // The second search steps back to the first cell of that row, so that cells sharing it are
    // placed together.
    if (start != frames) {
        const int before = (*(start - 1))->inq_row();
        start = std::lower_bound(frames, start, before, row_below);
    }
    auto end = std::upper_bound(start, cells.end(), to_row, row_above);
    auto footer = std::upper_bound(end, cells.end(), inq_scene_length(), row_above);
    const RowGeometry geometry{inq_first_shown_row(), inq_header_lines(), inq_row_height(),
                               inq_width()};
    // Set for the loop below and cleared after it, as in set_bounds, because it points at a local.
    m_row_geometry = &geometry;
    // Walked from a copy: nothing a layout does may change the list under it.
    std::vector<BaseDisplayCell*> chosen(cells.begin(), frames);
    chosen.insert(chosen.end(), start, end);
    chosen.insert(chosen.end(), footer, cells.end());
    for (BaseDisplayCell* cell : chosen) {
        cell->set_bounds();
    }
    m_row_geometry = nullptr;
}

// The range comes from the container, which is asked in turn. Without a container the answer is
// false and set_bounds lays out the whole list.
bool DisplaySubColumn::inq_scroll_layout_rows(int* from_row, int* to_row) const {
    return m_container != nullptr && m_container->inq_scroll_layout_rows(from_row, to_row);
}

int DisplaySubColumn::inq_DG_type() const {
    return 36;
}

bool DisplaySubColumn::is_selected() const {
    return m_selected;
}

// Reports the track to the column selection list, but only on a real change. m_selected is written
// before the list is told, so if the list calls back with the same value, the call finds nothing
// to report and ends there.
void DisplaySubColumn::set_selected(bool selected) {
    ColumnSelectionList* list = inq_column_selection_list();
    bool was = m_selected;
    m_selected = selected;
    if (was != selected && list) {
        if (selected) {
            list->object_selected(m_sub_column);
        } else {
            list->object_unselected(m_sub_column);
        }
    }
}

// ---- Geometry

int DisplaySubColumn::inq_minimum_width() const {
    return 4;
}

// Stores the width and lays out at once, even when the width is unchanged. update_width is the
// variant that lets the container do the layout.
void DisplaySubColumn::set_width(double width) {
    m_width = width;
    set_bounds();
}

void DisplaySubColumn::set_top_point(const Vector2& point) {
    // Laying out touches many cells, so an unchanged point is dropped here.
    if (point != m_top_point) {
        m_top_point = point;
        set_bounds();
    }
}

// The width in effect, which can differ from the stored m_width: zero when this track is hidden or
// its container's contents are not visible, the strip width when collapsed. m_width itself is left
// alone by hiding and collapsing.
double DisplaySubColumn::inq_width() const {
    if (inq_is_hidden()) {
        return 0.0;
    }
    if (m_container && !m_container->inq_contents_visible()) {
        return 0.0;
    }
    if (inq_is_collapsed()) {
        return inq_collapsed_width();
    }
    return m_width;
}

// Without a container this and the queries below answer with fixed numbers, so geometry can still
// be computed. Those numbers are not meant to add up with one another.
double DisplaySubColumn::inq_height() const {
    return m_container ? m_container->inq_height() : 100.0;
}

double DisplaySubColumn::inq_row_height() const {
    return m_container ? m_container->inq_row_height() : 100.0;
}

int DisplaySubColumn::inq_total_lines() const {
    return m_container ? m_container->inq_total_lines() : 100;
}

int DisplaySubColumn::inq_first_shown_row() const {
    return m_container ? m_container->inq_first_shown_row() : 50;
}

int DisplaySubColumn::inq_vis_scroll_lines() const {
    return m_container ? m_container->inq_vis_scroll_lines() : 50;
}

int DisplaySubColumn::inq_header_lines() const {
    return m_container ? m_container->inq_header_lines() : 5;
}

int DisplaySubColumn::inq_footer_lines() const {
    return m_container ? m_container->inq_footer_lines() : 4;
}

int DisplaySubColumn::inq_scene_length() const {
    return m_container ? m_container->inq_scene_length() : 50;
}

int DisplaySubColumn::inq_header_lines_to_draw_vert() const {
    return 1 - (m_sub_column ? m_sub_column->inq_header_line() : 0);
}

KRVRectangle DisplaySubColumn::inq_bounds_for_row(int row) const {
    const RowGeometry g = m_row_geometry ? *m_row_geometry
                                         : RowGeometry{inq_first_shown_row(), inq_header_lines(),
                                                       inq_row_height(), inq_width()};
    int r = row;
    if (row >= g.first) {
        r = row - g.first + 1;
    } else if (row >= 1) {
        // Frames scrolled out above the view are all sent to one line well above the header. With
        // 5 header lines the bottom is 15 row heights over the top point, so such cells fall
        // outside the column's box.
        r = -20;
    }
    // The rectangle starts one unit right of the column's left edge and is one unit shorter than a
    // row, which leaves room for the grid lines.
    double bottom = m_top_point.y - (r + g.header) * g.rh;
    return KRVRectangle(Vector2(m_top_point.x + 1.0, bottom),
                        Vector2(m_top_point.x + 1.0 + g.width, bottom + g.rh - 1.0));
}

// The inverse of inq_bounds_for_row. With 5 header lines, first shown row 20 and a point 5.5 row
// heights down, the quotient truncates to 5, r is 1 and the row is 20. Points outside give far-off
// markers instead: twice the scene length when below the box, otherwise minus twice the header
// lines, which also covers points to the side and an empty box.
int DisplaySubColumn::inq_row_containing(const Vector2& point) const {
    BoundingBox b = inq_bounds();
    if (!b.is_empty() && b.is_inside(point)) {
        int r =
            static_cast<int>((m_top_point.y - point.y) / inq_row_height()) - inq_header_lines() + 1;
        // Lines above zero are frames and take the scroll position into account; header lines are
        // returned unshifted, since they stay put.
        return r > 0 ? r + inq_first_shown_row() - 1 : r;
    }
    if (!b.is_empty() && point.y < b.inq_min().y) {
        return 2 * inq_scene_length();
    }
    return -2 * inq_header_lines();
}

// Accepts rows from the track's own header line through the last footer line. Outside that span
// the slot carries no display but still carries the row, so the caller can tell on which side the
// point fell.
DisplayXSheetSlot DisplaySubColumn::inq_slot_containing(const Vector2& point) {
    int row = inq_row_containing(point);
    int header_line = m_sub_column ? m_sub_column->inq_header_line() : 0;
    if (row < header_line || row > inq_scene_length() + inq_footer_lines()) {
        return DisplayXSheetSlot(nullptr, row);
    }
    return DisplayXSheetSlot(this, row);
}

// The widest demand among the cells, with inq_minimum_width as the floor. Collapsed and hidden
// tracks answer at once without asking their cells. set_fully_shown uses the result as the new
// width, and make_key_display widens the track when it exceeds the present one.
double DisplaySubColumn::calc_minimum_required_width() {
    if (inq_is_collapsed()) {
        return inq_collapsed_width();
    }
    if (inq_is_hidden()) {
        return 0.0;
    }
    double width = inq_minimum_width();
    for (KRVObject* o : m_cells) {
        width = std::max(width, cell_of(o)->calc_minimum_required_width());
    }
    return width;
}

double DisplaySubColumn::inq_collapsed_width() const {
    return m_container ? 4.0 : 0.0;
}

// ---- Cells

void DisplaySubColumn::add_cell(BaseDisplayCell* cell) {
    if (!cell) {
        return;
    }
    // The cell learns its track before it goes onto the canvas and into the list, so whatever
    // those steps ask of it can already find its column. From here on this display owns the cell
    // and deletes it in its destructor.
    cell->set_display_sub_column(this);
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        canvas->add_graphic(cell);
    }
    m_cells.add(cell);
    m_by_row_valid = false;
    // Adding a cell to a hidden track brings the track back into view. That changes its width, so
    // the columns around it are positioned again and the sheet is laid out. A collapsed track
    // stays collapsed.
    if (inq_is_hidden()) {
        set_fully_shown();
        if (m_container && m_container->inq_container()) {
            m_container->inq_container()->recalc_column_positions_and_width();
            m_container->inq_container()->set_bounds();
        }
    }
}

namespace {

// Takes a cell off its column and canvas, letting go of its selection first.
void detach_cell(BaseDisplayCell* cell) {
    cell->set_display_sub_column(nullptr);
    // The canvas is asked of the cell itself, not of the column, since the link to the column has
    // just been cut.
    GraphicCanvas_PBC* canvas = cell->inq_canvas();
    if (cell->is_selected()) {
        cell->set_selected(false);
        if (canvas) {
            canvas->remove_selection(cell);
        }
    }
    if (canvas) {
        canvas->remove_graphic(cell, false);
    }
}

}  // namespace

// Gives the cell back to the caller, who then owns it. It is off the list, the canvas and the
// selection, but its link to the model is not touched here.
BaseDisplayCell* DisplaySubColumn::remove_cell(BaseDisplayCell* cell) {
    if (!cell) {
        return nullptr;
    }
    m_cells.remove(cell);
    m_by_row_valid = false;
    detach_cell(cell);
    return cell;
}

// Removes many cells with one walk over the list, looking up each entry in a hash set. Calling
// remove_cell for each would change the list once per cell. The cells must be distinct, because
// each pointer passed in is deleted.
void DisplaySubColumn::remove_and_delete_cells(const std::vector<BaseDisplayCell*>& cells) {
    if (cells.empty()) {
        return;
    }
    const std::unordered_set<const KRVObject*> going(cells.begin(), cells.end());
    KRVLinkedList kept(false);
    for (KRVObject* o : m_cells) {
        if (going.count(o) == 0) {
            kept.add(o);
        }
    }
    // The shortened list takes effect before the first deletion, so code that runs while a cell is
    // being detached cannot meet an already deleted one through m_cells.
    m_cells = std::move(kept);
    m_by_row_valid = false;
    for (BaseDisplayCell* cell : cells) {
        detach_cell(cell);
        delete cell;
    }
}

// Searches by bisection. When several cells share the row, the first of them in list order is
// returned; when none sits exactly there, null. A row covered by an earlier key's hold therefore
// gives null.
BaseDisplayCell* DisplaySubColumn::inq_cell_at(int row) const {
    const std::vector<BaseDisplayCell*>& cells = cells_by_row();
    auto it = std::lower_bound(cells.begin(), cells.end(), row,
                               [](const BaseDisplayCell* c, int r) { return c->inq_row() < r; });
    return it != cells.end() && (*it)->inq_row() == row ? *it : nullptr;
}

// Cells are tested in list order and the first hit wins, so overlapping areas are settled by that
// order, not by row.
BaseDisplayCell* DisplaySubColumn::inq_cell_containing(const Vector2& point) {
    for (KRVObject* o : m_cells) {
        if (cell_of(o)->contains(point)) {
            return cell_of(o);
        }
    }
    return nullptr;
}

// Makes sure every cell of the model, keys as well as miscellaneous ones, has a display and that
// the display is on the canvas. Existing displays are reused and put on the canvas only if absent
// from it, so calling this again adds nothing twice.
void DisplaySubColumn::install_contents() {
    if (!m_sub_column) {
        return;
    }
    for (BaseCellList* list :
         {m_sub_column->inq_key_cell_list(), m_sub_column->inq_misc_cell_list()}) {
        for (BaseCell* cell = list->inq_first_cell(); cell; cell = cell->inq_next()) {
            if (BaseDisplayCell* existing = cell->inq_display_cell()) {
                if (GraphicCanvas_PBC* canvas = inq_canvas()) {
                    if (!canvas->inq_has_graphic(existing)) {
                        canvas->add_graphic(existing);
                    }
                }
            } else {
                add_cell(create_new_display_cell(cell));
            }
        }
    }
}

// Takes the cells off the canvas and out of its selection but keeps them in m_cells.
// install_contents can then put the same displays back without creating new ones.
void DisplaySubColumn::uninstall_contents() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!canvas) {
        return;
    }
    for (KRVObject* o : m_cells) {
        BaseDisplayCell* cell = cell_of(o);
        if (cell->is_selected()) {
            cell->set_selected(false);
            canvas->remove_selection(cell);
        }
        if (cell->inq_canvas() == canvas) {
            canvas->remove_graphic(cell, false);
        }
    }
}

// The model cell's class name picks the kind of display the factory builds, so a new kind of cell
// has to be known to the factory, not to this method.
BaseDisplayCell* DisplaySubColumn::create_new_display_cell(BaseCell* cell) {
    return XSUIFactory::create_cell(cell->class_name(), cell, this, cell->inq_number());
}

void DisplaySubColumn::do_bb_select(const KRVRectangle& rect, bool toggle) {
    for (KRVObject* o : m_cells) {
        cell_of(o)->do_bb_select(rect, toggle);
    }
}

// Copies the row numbers from the model after keys have moved there, then lays out. Displays
// without a model cell keep the row they had.
void DisplaySubColumn::update_cell_rows() {
    for (KRVObject* o : m_cells) {
        BaseDisplayCell* cell = cell_of(o);
        if (cell->inq_cell()) {
            cell->set_row(cell->inq_cell()->inq_number());
        }
    }
    set_bounds();
}

// ---- Drawing

void DisplaySubColumn::draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                       const Vector2* offset) {
    // Nothing is painted when the column lies outside the clip or its contents are hidden or
    // collapsed.
    if (!m_sub_column || !xsui::meets(xsui::painter_clip(painter), inq_bounds()) ||
        !inq_contents_visible()) {
        return;
    }
    for (BaseCell* cell = m_sub_column->inq_misc_cell_list()->inq_first_cell(); cell;
         cell = cell->inq_next()) {
        if (BaseDisplayCell* d = cell->inq_display_cell()) {
            d->draw_background(painter, state, offset);
        }
    }
    int first = inq_first_shown_row();
    BaseCellList* keys = m_sub_column->inq_key_cell_list();
    // Drawing starts with the last key at or before the first shown row, because its inbetween
    // rows may reach into view. With keys at 5, 12 and 30 and row 20 on top, the walk starts at
    // 12.
    BaseCell* key = keys->find_cell_at_or_before(first);
    if (!key) {
        // With no key that early, the first key is used: its display also draws the blank rows
        // above it, which may be what is in view.
        key = keys->inq_first_cell();
    }
    for (; key && key->inq_number() <= first + inq_vis_scroll_lines(); key = key->inq_next()) {
        if (BaseDisplayCell* d = key->inq_display_cell()) {
            d->draw_background(painter, state, offset);
        }
    }
}

// Same walk as draw_background, for the foreground layer: the miscellaneous cells first, then the
// keys from the one that reaches into view down to the last visible row.
void DisplaySubColumn::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                       const Vector2* offset) {
    if (!m_sub_column || !xsui::meets(xsui::painter_clip(painter), inq_bounds()) ||
        !inq_contents_visible()) {
        return;
    }
    for (BaseCell* cell = m_sub_column->inq_misc_cell_list()->inq_first_cell(); cell;
         cell = cell->inq_next()) {
        if (BaseDisplayCell* d = cell->inq_display_cell()) {
            d->draw_foreground(painter, state, offset);
        }
    }
    int first = inq_first_shown_row();
    BaseCellList* keys = m_sub_column->inq_key_cell_list();
    BaseCell* key = keys->find_cell_at_or_before(first);
    if (!key) {
        key = keys->inq_first_cell();
    }
    for (; key && key->inq_number() <= first + inq_vis_scroll_lines(); key = key->inq_next()) {
        if (BaseDisplayCell* d = key->inq_display_cell()) {
            d->draw_foreground(painter, state, offset);
        }
    }
}

// Each pass draws only what its display shows inside the painter's clip;
// the offset (a drag) moves the drawing sideways only.

bool DisplaySubColumn::pass_meets_clip(const GraphicCanvasPainter_PBC* painter,
                                       const Vector2* offset, double grow) const {
    BoundingBox bounds = inq_bounds();
    if (bounds.is_empty()) {
        return false;
    }
    KRVRectangle shown = bounds.inq_rectangle();
    if (offset) {
        shown.move_by(Vector2(offset->x, 0.0));
    }
    KRVRectangle clip = xsui::painter_clip(painter);
    clip.add_border(grow);
    return xsui::meets(clip, shown);
}

void DisplaySubColumn::draw_lower_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                             const Vector2* offset) {
    if (!m_sub_column || !pass_meets_clip(painter, offset, 0.0)) {
        return;
    }
    // Only a column has a node. Other tracks leave it null and skip the node tests below.
    XSNode* node =
        m_sub_column->is_column() ? static_cast<Column*>(m_sub_column)->inq_node() : nullptr;
    // Selection is tested first and ends the pass, so the highlight replaces the other background
    // colours and is shown even for a disabled node.
    if (is_selected()) {
        draw_highlight_background(painter, state, offset);
        return;
    }
    if (!inq_contents_visible() && node && node->inq_inchoate_flag()) {
        return;
    }
    const KRVColour* bg = m_sub_column->inq_bg_colour();
    const int colour_type = m_sub_column->inq_colour_type();
    if ((!bg && colour_type < 0) || (node && node->inq_is_disabled())) {
        return;
    }
    // Temporary disabling comes before the track's own colour, and that before the colour of its
    // category. Such a track still needs a colour of its own or a category to get this far; one
    // with neither was turned away above and stays unpainted.
    if (node && node->inq_is_temp_disabled()) {
        painter->setcolour(inq_temp_disabled_bg_colour(state));
    } else if (bg) {
        painter->setcolour(*bg);
    } else {
        painter->setcolour(xsui::category_colour(colour_type, true));
    }
    KRVRectangle area = inq_bounds().inq_rectangle();
    if (offset) {
        area.move_by(Vector2(offset->x, 0.0));
    }
    // Filling only the overlap with the clip keeps a long column cheap to repaint.
    painter->rectfill(xsui::intersection(area, xsui::painter_clip(painter)));
}

void DisplaySubColumn::draw_highlight_background(GraphicCanvasPainter_PBC* painter,
                                                 KRVDrawState state, const Vector2* offset) {
    const double x = m_top_point.x + (offset ? offset->x : 0.0);
    const double height = inq_height();
    const double bottom = m_top_point.y - height;
    // Every frame row and only the header lines the vertical borders reach.
    const double tall =
        height - inq_row_height() * (inq_header_lines() - inq_header_lines_to_draw_vert());
    // A chosen column shows the choice whatever its node's state; a node
    // switched off for now shows grey once its column is no longer chosen.
    const KRVRectangle area(Vector2(x, bottom), Vector2(x + inq_width(), bottom + tall));
    const KRVRectangle clip = xsui::painter_clip(painter);
    if (tall > 0.0 && xsui::meets(area, clip)) {
        painter->setcolour(inq_highlight_bg_colour(state));
        painter->rectfill(xsui::intersection(area, clip));
    }
}

void DisplaySubColumn::draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                       const Vector2* offset) {
    if (pass_meets_clip(painter, offset, 1.0)) {
        draw_vertical_grid(painter, state, offset);
    }
}

void DisplaySubColumn::draw_top_grid(GraphicCanvasPainter_PBC*, KRVDrawState, const Vector2*) {}

void DisplaySubColumn::draw_vertical_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                          const Vector2* offset) {
    if (!pass_meets_clip(painter, offset, 1.0)) {
        return;
    }
    painter->setcolour(inq_vert_grid_border_colour(state));
    KRVRectangle clip = xsui::painter_clip(painter);
    const double x = m_top_point.x + (offset ? offset->x : 0.0);
    // The count becomes a grid line number. Lines are numbered from minus the header lines at the
    // top of the column to 0 under the header, so 1 header line to draw means starting at line -1.
    const int line = -inq_header_lines_to_draw_vert();
    // The first child's left border is its container's.
    if ((!m_container || m_container->inq_top_point().x != m_top_point.x) &&
        clip.inq_left() - 1.0 <= x && x <= clip.inq_right() + 1.0) {
        draw_vertical_grid_line(painter, x, line);
    }
    // The right border is tested where it is, so that a redraw band that
    // misses the left edge still gets it.
    const double right = x + inq_width();
    if (clip.inq_left() - 1.0 <= right && right <= clip.inq_right() + 1.0) {
        draw_vertical_grid_line(painter, right, line);
    }
}

// Strokes a vertical line from the column's bottom up to the given grid line, cut to the clip. For
// a height of 600, rows of 10, 5 header lines and line -1, the length is 600 minus 40, so the line
// ends four rows below the top.
void DisplaySubColumn::draw_vertical_grid_line(GraphicCanvasPainter_PBC* painter, double x,
                                               int line) {
    KRVRectangle clip = xsui::painter_clip(painter);
    const double height = inq_height();
    const double length = height - inq_row_height() * (line + inq_header_lines());
    const double bottom = m_top_point.y - height;
    const double from = std::max(bottom, clip.inq_bottom());
    const double to = std::min(bottom + length, clip.inq_top());
    // After cutting to the clip the ends may have crossed, which means no part of the line is
    // visible.
    if (from > to) {
        return;
    }
    painter->newpath();
    painter->moveto(x, from);
    painter->lineto(x, to);
    painter->stroke();
}

void DisplaySubColumn::draw_horizontal_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                            const Vector2* offset) {
    KRVRectangle clip = xsui::painter_clip(painter);
    double x0 = m_top_point.x + (offset ? offset->x : 0.0);
    double x1 = x0 + inq_width();
    if (x1 < clip.inq_left() || x0 > clip.inq_right()) {
        return;
    }
    x0 = std::max(x0, clip.inq_left());
    x1 = std::min(x1, clip.inq_right());
    const double rh = inq_row_height();
    const int first = inq_first_shown_row();
    const int length = inq_scene_length();
    // Each horizontal line is tested against the clip by its own height, since the second stroke
    // of a thick line may be visible when the first is not.
    auto stroke_at = [&](double y) {
        if (clip.inq_bottom() <= y && y <= clip.inq_top()) {
            painter->newpath();
            painter->moveto(x0, y);
            painter->lineto(x1, y);
            painter->stroke();
        }
    };
    double y = m_top_point.y;
    // Lines run from the header's top edge; the line under the header is
    // the one above the first shown frame, so scrolled-out lines are
    // skipped. The top of the first shown frame and the end of the scene
    // are drawn two units thick.
    for (int line = -inq_header_lines(); line <= inq_scene_length() + inq_footer_lines();
         ++line, y -= rh) {
        // The extra unit allows for the second stroke above the first shown frame, which lies one
        // unit higher than its line.
        if (y + 1.0 < clip.inq_bottom()) {
            break;  // every further line lies below the clip
        }
        if (line == 0) {
            // The number jumps while y stays where it is. With row 20 on top, the line under the
            // header takes number 19 and the next one down is 20, so colours follow the real
            // frames. With row 1 on top the jump changes nothing.
            line = first - 1;
        }
        painter->setcolour(inq_horiz_grid_border_colour(state, line));
        stroke_at(y);
        if (line == first - 1) {
            stroke_at(y + 1.0);
        }
        if (line == length) {
            stroke_at(y - 1.0);
        }
    }
}

// Picks the colour by line number, and the order of the tests decides where lines coincide.
// Unscrolled, the line under the header is number 0 and red; scrolled to row 20 it is number 19
// and black. The colours are static, so the returned references stay valid.
const KRVColour& DisplaySubColumn::inq_horiz_grid_border_colour(KRVDrawState state,
                                                                int line) const {
    static const KRVColour dimmed(0.5);
    static const KRVColour red(1.0, 0.0, 0.0);
    static const KRVColour black(0.0);
    static const KRVColour dark(0.23, 0.23, 0.38);
    static const KRVColour medium(0.66, 0.66, 0.8);
    static const KRVColour light(0.8, 0.86, 0.93);
    if (state == KRVDrawDimmed) {
        return dimmed;
    }
    const int header = inq_header_lines();
    const int length = inq_scene_length();
    if (line == 0 || line == length) {
        return red;
    }
    if (line == inq_first_shown_row() - 1 || line == -header ||
        line == length + inq_footer_lines()) {
        return black;
    }
    if (line == -1 || line == 1 - header) {
        return dark;
    }
    if (line <= 0) {
        return light;
    }
    // Frame lines are stressed by number: 16, 32 and 48 are dark, 8, 24 and 40 medium, the rest
    // light. The test for 16 must come first, as its multiples are multiples of 8 too.
    if (line % 16 == 0) {
        return dark;
    }
    return line % 8 == 0 ? medium : light;
}

const KRVColour& DisplaySubColumn::inq_vert_grid_border_colour(KRVDrawState state) const {
    static const KRVColour dimmed(0.3);
    static const KRVColour normal(0.18, 0.246, 0.246);
    return state == KRVDrawDimmed ? dimmed : normal;
}

const KRVColour& DisplaySubColumn::inq_highlight_bg_colour(KRVDrawState state) const {
    static const KRVColour dimmed(0.5);
    return state == KRVDrawDimmed ? dimmed : xsui::selected_column_colour();
}

const KRVColour& DisplaySubColumn::inq_temp_disabled_bg_colour(KRVDrawState) const {
    static const KRVColour grey(0.7);
    return grey;
}

bool DisplaySubColumn::inq_draw_blanks() const {
    return true;
}

// Marks a run of empty rows with a cross in its first and last row, joined by a line. Rows
// scrolled out above are cut off: with row 5 on top, a run from 3 to 10 shows crosses at 5 and 10.
// A run ending above the view draws nothing, and a one-row run gets a single cross.
void DisplaySubColumn::draw_blanking(GraphicCanvasPainter_PBC* painter, const KRVRectangle& clip,
                                     int from_row, int to_row, KRVDrawState state) {
    if (!inq_draw_blanks()) {
        return;
    }
    int first = inq_first_shown_row();
    if (to_row < first) {
        return;
    }
    from_row = std::max(from_row, first);
    KRVRectangle r1 = inq_bounds_for_row(from_row);
    KRVRectangle r2 = inq_bounds_for_row(to_row);
    // The test uses the box around both end rows, so the joining line is drawn even when neither
    // cross is inside the clip.
    BoundingBox both(r1);
    both.add(r2);
    if (!xsui::meets(clip, both)) {
        return;
    }
    painter->setgray(state == KRVDrawDimmed ? 0.7 : 0.15);
    draw_blank_cross(painter, r1);
    if (to_row != from_row) {
        draw_blank_cross(painter, r2);
        // Two adjacent rows have no space between their crosses, so the line needs at least one
        // row in between.
        if (from_row < to_row - 1) {
            painter->newpath();
            painter->moveto((r1.inq_left() + r1.inq_right()) / 2.0, r1.inq_bottom());
            painter->lineto((r2.inq_left() + r2.inq_right()) / 2.0, r2.inq_top() + 2.0);
            painter->stroke();
        }
    }
}

void DisplaySubColumn::draw_blank_cross(GraphicCanvasPainter_PBC* painter,
                                        const KRVRectangle& rect) {
    KRVRectangle r = rect;
    // The rectangle is drawn in a little, with one more unit on the right, so that the cross does
    // not touch the grid lines.
    r.add_border(-1.0);
    r.set_right(r.inq_right() - 1.0);
    painter->newpath();
    painter->moveto(r.inq_top_left());
    painter->lineto(r.inq_bottom_right());
    painter->stroke();
    painter->newpath();
    painter->moveto(r.inq_top_right());
    painter->lineto(r.inq_bottom_left());
    painter->stroke();
}

// Draws the line and an arrow head pointing down at its end. The tip is cut to whole units so that
// both halves of the head land evenly on the pixel grid. The halves end one unit apart, at 0 and
// 1, and rise 6 units to -3 and 4, which makes the head symmetrical around a tip two units wide.
void DisplaySubColumn::draw_arrow_line(GraphicCanvasPainter_PBC* painter, const Vector2& from,
                                       const Vector2& to) {
    painter->newpath();
    painter->moveto(from);
    painter->lineto(to);
    painter->stroke();
    Vector2 p(std::trunc(to.x), std::trunc(to.y));
    painter->newpath();
    painter->moveto(p + Vector2(-3.0, 6.0));
    painter->lineto(p);
    painter->moveto(p + Vector2(1.0, 0.0));
    painter->lineto(p + Vector2(4.0, 6.0));
    painter->stroke();
}

// The counterpart of draw_arrow_line for a hold that ends in a bar: the line, then a stroke
// reaching 4 units to either side of its end.
void DisplaySubColumn::draw_end_line(GraphicCanvasPainter_PBC* painter, const Vector2& from,
                                     const Vector2& to) {
    painter->newpath();
    painter->moveto(from);
    painter->lineto(to);
    painter->stroke();
    painter->newpath();
    painter->moveto(to + Vector2(-4.0, 0.0));
    painter->lineto(to + Vector2(4.0, 0.0));
    painter->stroke();
}

// ---- Editing

namespace {

// The key of an edit on a track that refuses the user's keys (a path
// track's, made for a new marker): placed at a free frame of the scene,
// from the value shown there.
KeyCell* place_edit_key(SubColumn* sub, int row) {
    // Columns are excluded, as are frames outside the scene and frames that already hold a key.
    // The caller has tried can_make_key before it comes here.
    if (sub->is_column() || row < 1 || row > sub->inq_scene_length() ||
        sub->inq_celltype(row) == cell_type_key) {
        return nullptr;
    }
    KeyCell* key = sub->create_new_key();
    if (key == nullptr) {
        return nullptr;
    }
    BaseCell* shown = sub->inq_cell(row);
    CellData* data = shown != nullptr ? shown->inq_data() : nullptr;
    // The data is duplicated so that the new key can be edited without changing the cell it was
    // taken from. A frame that shows nothing gets fresh data from the key itself.
    key->set_data(data != nullptr ? data->duplicate() : key->create_data());
    // Until insert_key succeeds, the key belongs to this function, which must delete it when the
    // track refuses it.
    if (!sub->insert_key(key, row)) {
        delete key;
        return nullptr;
    }
    return key;
}

}  // namespace

// Creates a key at the row together with its display and records both the key and any widening.
// With by_user set, a track that refuses the user's keys ends the call with null before anything
// changes; otherwise place_edit_key is tried. The sheet's change is left open, so the caller
// decides when to call end_change.
BaseDisplayCell* DisplaySubColumn::make_key_display(int row, bool by_user) {
    if (!m_sub_column) {
        return nullptr;
    }
    const bool users_key = m_sub_column->can_make_key(row);
    if (by_user && !users_key) {
        return nullptr;
    }
    about_to_change();
    // The previous key is looked up before the new one goes in, because the event needs to know
    // what the new key follows.
    auto* prev = static_cast<KeyCell*>(m_sub_column->inq_key_cell_list()->find_cell_before(row));
    auto* evt = new InsertKeyCellEvt(this, prev);
    KeyCell* key = users_key ? m_sub_column->make_key(row) : place_edit_key(m_sub_column, row);
    if (!key) {
        delete evt;
        return nullptr;
    }
    // The key is already in the model, so this event is recorded without a toggle. remove_key_at
    // uses the same kind of event and toggles it to take a key out.
    evt->set_new_key(key);
    BaseDisplayCell* display =
        XSUIFactory::create_cell(key->class_name(), key, this, key->inq_number());
    add_cell(display);
    // Placed at once: a text edit may open over it before the next layout.
    if (display) {
        display->set_bounds();
    }
    XSheet* xsheet = inq_xsheet();
    double needed = calc_minimum_required_width();
    if (needed > inq_width()) {
        auto* width_evt = new ColumnWidthEvt(this, needed);
        // Unlike the key, the new width has not been applied yet, so the event's toggle does it.
        // Without a sheet there is nowhere to record the event, and it is deleted after use.
        width_evt->toggle();
        if (xsheet) {
            xsheet->add_change_event(width_evt);
        } else {
            delete width_evt;
        }
    }
    if (xsheet) {
        xsheet->add_change_event(evt);
    } else {
        delete evt;
    }
    return display;
}

// Creates a key where the user double-clicked, selects it and hands the click on to it. Returns
// false when no key could be made, so the caller may treat the click in another way.
bool DisplaySubColumn::handle_double_click(int row, const Vector2& point) {
    BaseDisplayCell* display = make_key_display(row, true);
    if (!display) {
        return false;
    }
    if (XSheet* xsheet = inq_xsheet()) {
        // The step is closed before the click is passed on, which keeps the creation of the key
        // apart from whatever editing the click starts.
        xsheet->end_change("create key");
    }
    KeyCell* key = static_cast<KeyCell*>(display->inq_cell());
    if (KeyCell* prev = key->inq_prev_key()) {
        if (BaseDisplayCell* prev_display = prev->inq_display_cell()) {
            // The previous key's inbetween rows used to run past this frame and now end at the new
            // key, so its box must be computed again.
            prev_display->set_bounds();
        }
    }
    if (GraphicCanvas_PBC* canvas = display->inq_canvas()) {
        canvas->add_selection(display);
    }
    display->set_selected(true);
    display->do_double_click(point);
    return true;
}

// Finds the key at a row, or makes one on behalf of an edit, also on tracks that refuse the user's
// own keys. Unlike handle_double_click it does not call end_change, so a newly made key can share
// a step with the caller's edit. Returns null when no key could be placed or its display is of
// another kind.
DisplayKeyCell* DisplaySubColumn::get_key_at(int row) {
    if (!m_sub_column) {
        return nullptr;
    }
    if (m_sub_column->inq_celltype(row) != cell_type_key) {
        make_key_display(row, false);
    }
    BaseCell* cell = m_sub_column->inq_cell(row);
    if (!cell || !cell->is_a_key()) {
        return nullptr;
    }
    if (KeyCell* prev = static_cast<KeyCell*>(cell)->inq_prev_key()) {
        if (BaseDisplayCell* prev_display = prev->inq_display_cell()) {
            prev_display->set_bounds();
        }
    }
    set_needs_update();
    return dynamic_cast<DisplayKeyCell*>(cell->inq_display_cell());
}

// Takes the key out through an insert event: the key is named as the one inserted, and toggling
// the event reverses the insertion. Returns false if the row holds no key. The change is left open
// for the caller to end.
bool DisplaySubColumn::remove_key_at(int row) {
    if (!m_sub_column || m_sub_column->inq_celltype(row) != cell_type_key) {
        return false;
    }
    about_to_change();
    auto* key = static_cast<KeyCell*>(m_sub_column->inq_cell(row));
    // Read before the toggle, while the key is still linked to its neighbours. Its display is laid
    // out afterwards, as its hold may now run on through the freed row.
    KeyCell* prev = key->inq_prev_key();
    auto* evt = new InsertKeyCellEvt(this, prev);
    evt->set_new_key(key);
    evt->toggle();
    if (XSheet* xsheet = inq_xsheet()) {
        xsheet->add_change_event(evt);
    } else {
        delete evt;
    }
    if (prev && prev->inq_display_cell()) {
        prev->inq_display_cell()->set_bounds();
    }
    set_needs_update();
    return true;
}

void DisplaySubColumn::update_width(double width) {
    m_width = width;
    // The container lays out its children after adding up their widths, so this track need not
    // place itself. Only a track without one does.
    if (m_container) {
        m_container->update_width();
    } else {
        set_bounds();
    }
}

void DisplaySubColumn::add_selected_cell_rows(SlotList& slots) {
    if (!inq_contents_visible()) {
        return;
    }
    for (KRVObject* o : m_cells) {
        BaseDisplayCell* cell = cell_of(o);
        // Selected cells that cannot be moved are left out here, and
        // draw_cells_moved_vertically_by applies the same test, so the drag shows the same cells
        // that the move will take.
        if (cell->is_selected() && cell->is_movable()) {
            slots.add_slot(cell->inq_row());
        }
    }
}

void DisplaySubColumn::draw_cells_moved_vertically_by(GraphicCanvasPainter_PBC* painter, int rows,
                                                      KRVDrawState state) {
    // Moving down the sheet means a smaller y: 3 rows of height 12 give an offset of -36.
    Vector2 offset(0.0, -rows * inq_row_height());
    int first = inq_first_shown_row();
    for (KRVObject* o : m_cells) {
        BaseDisplayCell* cell = cell_of(o);
        // Cells that would land above the first shown row are skipped, as they would be painted
        // over the header.
        if (cell->is_selected() && cell->is_movable() && rows + cell->inq_row() >= first) {
            cell->draw_background(painter, state, &offset);
            cell->draw_foreground(painter, state, &offset);
        }
    }
}

bool DisplaySubColumn::can_move_cells_vertically_by(int rows) {
    SlotList slots;
    add_selected_cell_rows(slots);
    return m_sub_column && m_sub_column->can_move_key_cells_by(slots, rows);
}

// Moves the selected, movable cells by a number of rows as one event; with nothing to move, no
// event is made. It does not test the target rows itself, so can_move_cells_vertically_by should
// be asked first.
void DisplaySubColumn::move_cells_vertically_by(int rows) {
    auto slots = std::make_unique<SlotList>();
    add_selected_cell_rows(*slots);
    if (slots->is_empty()) {
        return;
    }
    about_to_change();
    // The event takes over the slot list. Its toggle performs the move, and only then is it given
    // to the sheet.
    auto* evt = new MoveCellsEvt(this, slots.release(), rows);
    evt->toggle();
    if (XSheet* xsheet = inq_xsheet()) {
        xsheet->add_change_event(evt);
    } else {
        delete evt;
    }
}

KeyCellSelectionList* DisplaySubColumn::inq_key_selection_list() {
    return m_container ? m_container->inq_key_selection_list() : nullptr;
}

ColumnSelectionList* DisplaySubColumn::inq_column_selection_list() {
    return m_container ? m_container->inq_column_selection_list() : nullptr;
}

bool DisplaySubColumn::inq_contiguous_key_selection_list(KRVLinkedList& out) {
    return m_container ? m_container->inq_contiguous_key_selection_list(out) : false;
}

DisplaySubColumn* DisplaySubColumn::find_first_selected_sub_column() {
    return m_selected ? this : nullptr;
}

bool DisplaySubColumn::inq_can_scribble() const {
    return false;
}

XSheetFont* DisplaySubColumn::inq_font() const {
    // One font is made on the first call, shared by the tracks that use this method and kept for
    // the life of the program. Callers must not delete it.
    static XSheetFont* font = new XSheetFont(KRVFont::SansSerif, 8);
    return font;
}

// Finds the key whose hold handle lies under the point, for the pointer tool. The box is tested
// first, so the keys are walked only for a point inside this track, and the first key that claims
// the point wins.
DisplayKeyCell* DisplaySubColumn::inq_chose_hold_control(const Vector2& point) {
    BoundingBox b = inq_bounds();
    if (b.is_empty() || !b.is_inside(point) || !inq_contents_visible() || !m_sub_column) {
        return nullptr;
    }
    for (BaseCell* key = m_sub_column->inq_key_cell_list()->inq_first_cell(); key;
         key = key->inq_next()) {
        if (auto* d = dynamic_cast<DisplayKeyCell*>(key->inq_display_cell())) {
            if (d->inq_chose_hold_control(point)) {
                return d;
            }
        }
    }
    return nullptr;
}

ColumnSubInspector* DisplaySubColumn::inq_column_sub_inspector() {
    return nullptr;
}

void DisplaySubColumn::about_to_change_length(int) {}

void DisplaySubColumn::have_changed_length() {}

// False as soon as the container's contents are not visible, whatever this track's own flags say.
bool DisplaySubColumn::inq_contents_visible() const {
    if (m_container && !m_container->inq_contents_visible()) {
        return false;
    }
    return !inq_is_hidden() && !inq_is_collapsed();
}

// Clears the selection inside the track but spares the header cell, whose selection stands for the
// column as a whole and follows match_selection.
void DisplaySubColumn::unselect_contents() {
    BaseCell* header = m_sub_column ? m_sub_column->inq_header_cell() : nullptr;
    BaseDisplayCell* header_display = header ? header->inq_display_cell() : nullptr;
    GraphicCanvas_PBC* canvas = inq_canvas();
    for (KRVObject* o : m_cells) {
        BaseDisplayCell* cell = cell_of(o);
        if (cell != header_display && cell->is_selected()) {
            cell->set_selected(false);
            if (canvas) {
                canvas->remove_selection(cell);
            }
        }
    }
}

// Changes the model's flag and drops the selection of cells that can no longer be seen. It does no
// layout of its own, unlike set_fully_shown, which ends in set_width.
void DisplaySubColumn::set_collapsed() {
    if (inq_can_hide() && !inq_is_collapsed()) {
        m_sub_column->set_collapsed();
        unselect_contents();
    }
}

void DisplaySubColumn::set_hidden() {
    if (inq_can_hide() && !inq_is_hidden()) {
        m_sub_column->set_hidden();
        unselect_contents();
    }
}

void DisplaySubColumn::set_fully_shown() {
    if (m_sub_column) {
        m_sub_column->set_fully_shown();
    }
    // The width is computed after the flags are cleared. In the other order
    // calc_minimum_required_width would still answer with the collapsed or hidden width.
    set_width(calc_minimum_required_width());
}

void DisplaySubColumn::set_needs_update() {
    // Only a request for this display's own area is dropped until it has
    // been drawn: one of its contents flagged (bit 2) asked for less.
    if ((m_update_flags & 1) == 0) {
        if (GraphicCanvas_PBC* canvas = inq_canvas()) {
            canvas->need_redraw(inq_bounds());
        }
    }
    m_update_flags |= 1;
    if (m_container) {
        m_container->set_contents_need_update();
    }
}

// Notes that something inside asked for a redraw, and passes this up the containers. No area is
// requested from the canvas here, since the content has its own.
void DisplaySubColumn::set_contents_need_update() {
    m_update_flags |= 2;
    if (m_container) {
        m_container->set_contents_need_update();
    }
}

void DisplaySubColumn::did_update() {
    m_update_flags = 0;
}

// Brings the header cell in line with a selection made elsewhere. If the track or its header is
// already in the wanted state nothing happens, which also stops the two from calling each other in
// circles. m_selected is not written here.
void DisplaySubColumn::match_selection(bool selected) {
    if (m_selected == selected || !m_sub_column) {
        return;
    }
    BaseCell* header = m_sub_column->inq_header_cell();
    BaseDisplayCell* header_display = header ? header->inq_display_cell() : nullptr;
    if (!header_display || header_display->is_selected() == selected) {
        return;
    }
    header_display->set_selected(selected);
    set_needs_update();
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        if (selected) {
            canvas->add_selection(header_display);
        } else {
            canvas->remove_selection(header_display);
        }
    }
    if (selected) {
        xsui::scroll_horiz_to_show(this);
    }
}

// Which picks the tracks: -1 for all, 1 for selected and 0 for unselected ones. How picks the
// state: -1 shows in full, 0 hides and 1 collapses.
void DisplaySubColumn::perform_show_and_hide(int which, int how) {
    bool applies = which == -1 || (m_selected && which == 1) || (!m_selected && which == 0);
    if (applies) {
        if (how == -1) {
            set_fully_shown();
        } else if (how == 0) {
            set_hidden();
        } else if (how == 1) {
            set_collapsed();
        }
    }
    // Collapsing the unselected tracks also opens the selected ones. For which 0 and how 1, a
    // selected track skips the first block and is shown in full here.
    if (which == 0 && how == 1 && m_selected) {
        set_fully_shown();
    }
}

bool DisplaySubColumn::inq_can_hide() const {
    return true;
}

// ---- Retiming

namespace {

// Every slot of a set, ascending.
std::vector<int> frames_of(const SlotList& slots) {
    std::vector<int> frames;
    for (const auto& range : slots.inq_ranges()) {
        // Both ends of a range belong to it, so the ranges 1 to 3 and 7 to 7 give 1, 2, 3, 7.
        for (int f = range.first; f <= range.second; ++f) {
            frames.push_back(f);
        }
    }
    return frames;
}

// Keeping the source in a function's static means it exists from its first use, whatever the order
// in which other statics are set up.
DisplaySubColumn::RandomSource& random_source() {
    static DisplaySubColumn::RandomSource source;
    return source;
}

unsigned int draw_random() {
    const DisplaySubColumn::RandomSource& source = random_source();
    return source ? source() : krvrandom();
}

void refuse_auto_timing() {
    ui_run_alert_panel("It is not possible to auto time key cells in this type of column");
}

// The display of the first key of a run, where the selection forms record.
DisplaySubColumn* display_of_key(KRVObject* key) {
    auto* cell = key ? static_cast<KeyCell*>(key)->inq_display_cell() : nullptr;
    return cell ? cell->inq_disp_sub_column() : nullptr;
}

}  // namespace

// Replaces the source of random numbers used by randomize_drawings and returns the earlier one, so
// a caller can put it back. An empty source means krvrandom is used.
DisplaySubColumn::RandomSource DisplaySubColumn::set_random_source(RandomSource source) {
    RandomSource before = std::move(random_source());
    random_source() = std::move(source);
    return before;
}

void DisplaySubColumn::time_col_auto() {
    refuse_auto_timing();
}

void DisplaySubColumn::time_selecion_auto() {
    refuse_auto_timing();
}

// Spaces the track's keys evenly, starting from the first key's frame. Keys at 1, 4 and 9 with a
// step of 2 go to 1, 3 and 5. The two arrays run in parallel: entry i of one is the old frame of a
// key and entry i of the other its new frame.
void DisplaySubColumn::time_col_by_number(int step) {
    if (!m_sub_column) {
        return;
    }
    std::unique_ptr<SlotList> slots(m_sub_column->inq_keys_slot_postions());
    if (!slots || slots->is_empty()) {
        return;
    }
    auto old_rows = std::make_unique<IntArray>();
    auto new_rows = std::make_unique<IntArray>();
    int next = slots->inq_first();
    for (int frame : frames_of(*slots)) {
        old_rows->add(frame);
        new_rows->add(next);
        next += step;
    }
    generate_time_change_event(old_rows.release(), new_rows.release(), this);
}

// Reverses the order of the keys over the frames they already occupy. Keys at 1, 4 and 9 go to 9,
// 4 and 1, so the set of frames, and with it the spacing, stays as it was and only the keys change
// places.
void DisplaySubColumn::time_col_reverse() {
    if (!m_sub_column) {
        return;
    }
    std::unique_ptr<SlotList> slots(m_sub_column->inq_keys_slot_postions());
    if (!slots || slots->is_empty()) {
        return;
    }
    const std::vector<int> frames = frames_of(*slots);
    auto old_rows = std::make_unique<IntArray>();
    auto new_rows = std::make_unique<IntArray>();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        old_rows->add(frames[i]);
        new_rows->add(frames[frames.size() - 1 - i]);
    }
    generate_time_change_event(old_rows.release(), new_rows.release(), this);
}

// Spaces a contiguous run of selected keys evenly from its first key, and moves the later keys
// along if needed. It does nothing unless the selection forms such a run.
void DisplaySubColumn::time_selecion_by_number(int step) {
    KRVLinkedList keys(false);
    if (!inq_contiguous_key_selection_list(keys) || keys.is_empty()) {
        return;
    }
    auto old_rows = std::make_unique<IntArray>();
    auto new_rows = std::make_unique<IntArray>();
    int next = static_cast<KeyCell*>(keys.inq_first())->inq_number();
    for (KRVObject* obj : keys) {
        old_rows->add(static_cast<KeyCell*>(obj)->inq_number());
        new_rows->add(next);
        next += step;
    }
    auto* last = static_cast<KeyCell*>(keys.inq_last());
    // The keys after the run move with its last key when it moves later, so
    // the gaps after it are kept; otherwise they stay.
    const int shift = std::max(0, new_rows->inq(new_rows->count() - 1) - last->inq_number());
    for (KeyCell* k = last->inq_next_key(); k; k = k->inq_next_key()) {
        old_rows->add(k->inq_number());
        new_rows->add(k->inq_number() + shift);
    }
    generate_time_change_event(old_rows.release(), new_rows.release(),
                               display_of_key(keys.inq_first()));
}

// Like time_col_reverse, but for the contiguous run of selected keys. Keys outside the run are not
// listed, as the run still covers the same frames.
void DisplaySubColumn::time_selection_reverse() {
    KRVLinkedList keys(false);
    if (!inq_contiguous_key_selection_list(keys) || keys.is_empty()) {
        return;
    }
    std::vector<int> frames;
    for (KRVObject* obj : keys) {
        frames.push_back(static_cast<KeyCell*>(obj)->inq_number());
    }
    auto old_rows = std::make_unique<IntArray>();
    auto new_rows = std::make_unique<IntArray>();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        old_rows->add(frames[i]);
        new_rows->add(frames[frames.size() - 1 - i]);
    }
    generate_time_change_event(old_rows.release(), new_rows.release(),
                               display_of_key(keys.inq_first()));
}

// Shuffles the keys among the frames they occupy, either for the whole track or for the selection.
// Frames are only exchanged, so no two keys end up on the same one.
void DisplaySubColumn::randomize_drawings(bool whole_column) {
    if (!m_sub_column) {
        return;
    }
    auto old_rows = std::make_unique<IntArray>();
    if (whole_column) {
        for (BaseCell* k = m_sub_column->inq_key_cell_list()->inq_first_cell(); k;
             k = k->inq_next()) {
            old_rows->add(k->inq_number());
        }
    } else {
        KeyCellSelectionList* selection = inq_key_selection_list();
        if (!selection) {
            return;
        }
        for (KRVObject* obj : selection->inq_list()) {
            auto* key = static_cast<KeyCell*>(obj);
            // One selected key from another track cancels the whole operation, as frames can be
            // exchanged only within one track.
            if (key->inq_sub_column() != m_sub_column) {
                return;
            }
            old_rows->add(key->inq_number());
        }
    }
    if (old_rows->is_empty()) {
        return;
    }
    auto new_rows = std::make_unique<IntArray>();
    for (int frame : *old_rows) {
        new_rows->add(frame);
    }
    const unsigned int n = static_cast<unsigned int>(new_rows->count());
    // Ten exchanges per key mix the frames. n cannot be zero here, since an empty list has
    // returned already, so the remainder is defined. Drawing the same index twice leaves the entry
    // as it was.
    for (unsigned int swap = 0; swap < 10 * n; ++swap) {
        const int a = static_cast<int>(draw_random() % n);
        const int b = static_cast<int>(draw_random() % n);
        const int va = new_rows->inq(a);
        new_rows->set(a, new_rows->inq(b));
        new_rows->set(b, va);
    }
    generate_time_change_event(old_rows.release(), new_rows.release(), this);
}

// The common end of the retiming commands. The callers give up ownership of both arrays, which go
// to the batch. Target is the track to be retimed, which for a selection may be another display
// than this one.
void DisplaySubColumn::generate_time_change_event(IntArray* old_rows, IntArray* new_rows,
                                                  DisplaySubColumn* target) {
    // A column retimed as a whole gathers its tracks' retimings into one
    // step; alone, this track's retiming is a batch of one.
    if (ColumnTimingBatch* open = ColumnTimingBatch::inq_open()) {
        // The batch that is already open is recorded by whoever opened it, so this path must not
        // record it.
        open->gather(target, old_rows, new_rows);
        return;
    }
    ColumnTimingBatch batch;
    batch.gather(target, old_rows, new_rows);
    batch.record();
}

bool DisplaySubColumn::inq_is_printing() const {
    return m_container ? m_container->inq_is_printing() : false;
}

// Does nothing here. The editing methods above call it before they touch the model, so the place
// to react to a coming change is fixed.
void DisplaySubColumn::about_to_change() {}

void DisplaySubColumn::unit_offset_changed(double) {}

bool DisplaySubColumn::inq_is_hidden() const {
    return m_sub_column && m_sub_column->compare_display_flags(SubColumn::DisplayHidden);
}

// Hidden outranks collapsed: a track with both flags set counts as hidden only, so the two states
// exclude each other for callers.
bool DisplaySubColumn::inq_is_collapsed() const {
    return m_sub_column && !inq_is_hidden() &&
           m_sub_column->compare_display_flags(SubColumn::DisplayCollapsed);
}

// Selects the given cell and the cells after it in its model list. Header cells, whose rows are 0
// or less, are refused.
void DisplaySubColumn::do_command_select_from_cell(BaseDisplayCell* cell) {
    if (!cell || cell->inq_row() <= 0 || !cell->inq_cell()) {
        return;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    for (BaseCell* c = cell->inq_cell(); c; c = c->inq_next()) {
        BaseDisplayCell* d = c->inq_display_cell();
        if (d && !d->is_selected()) {
            d->set_selected(true);
            if (canvas) {
                canvas->add_selection(d);
            }
        }
    }
    // Set after the loop, because selecting cells can move the anchor through cell_selected. The
    // next range then starts from the cell that was clicked.
    m_anchor_row = cell->inq_row();
}

// Extends the selection from the anchor to the given cell, in either direction and with both ends
// included. With the anchor at 9 and a click at 4, rows 4 to 9 are selected and the anchor moves
// to 4. Nothing is unselected, and without an anchor in the frame rows nothing happens.
void DisplaySubColumn::do_alt_select_from_cell(BaseDisplayCell* cell) {
    int r = cell ? cell->inq_row() : 0;
    if (r <= 0 || m_anchor_row <= 0) {
        return;
    }
    // The limits are fixed before the loop, as the anchor may move while cells are being selected.
    int lo = std::min(r, m_anchor_row);
    int hi = std::max(r, m_anchor_row);
    GraphicCanvas_PBC* canvas = inq_canvas();
    std::vector<KRVObject*> cells(m_cells.begin(), m_cells.end());
    for (KRVObject* o : cells) {
        BaseDisplayCell* d = cell_of(o);
        if (d->inq_row() >= lo && d->inq_row() <= hi && !d->is_selected()) {
            d->set_selected(true);
            if (canvas) {
                canvas->add_selection(d);
            }
        }
    }
    m_anchor_row = r;
}

void DisplaySubColumn::cell_selected(BaseDisplayCell* cell) {
    m_anchor_row = cell->inq_row();
}

// Unselecting moves the anchor as well, so a range can start from the cell last touched, whichever
// way it was changed.
void DisplaySubColumn::cell_unselected(BaseDisplayCell* cell) {
    m_anchor_row = cell->inq_row();
}

double DisplaySubColumn::inq_a_peg_offset() const {
    XSheet* xsheet = inq_xsheet();
    KRVScene* scene = xsheet ? xsheet->inq_scene() : nullptr;
    CoverSheet* cover = scene ? scene->inq_cover_sheet() : nullptr;
    return cover ? cover->inq_unit_offset() : 5000.0;
}

XSheet* DisplaySubColumn::inq_xsheet() const {
    return m_sub_column ? m_sub_column->inq_xsheet() : nullptr;
}

// Climbs the containers to the outermost one. The result is null if that is not a whole sheet, for
// example while the track has not been placed in one.
DisplayXSheet* DisplaySubColumn::inq_display_xsheet() const {
    const DisplaySubColumn* d = this;
    while (d->m_container) {
        d = d->m_container;
    }
    return dynamic_cast<DisplayXSheet*>(const_cast<DisplaySubColumn*>(d));
}

XSheetWindow_PBC* DisplaySubColumn::inq_xsheet_window() const {
    GraphicCanvas_PBC* canvas = inq_canvas();
    return canvas ? dynamic_cast<XSheetWindow_PBC*>(canvas->inq_window()) : nullptr;
}

void DisplaySubColumn::set_needs_column_size_recalc() {
    if (XSheetWindow_PBC* window = inq_xsheet_window()) {
        window->set_needs_column_size_recalc(true);
    }
}

// Called through the hook set in the constructor when the model track goes away first. Dropping
// the pointer keeps the destructor from writing to it, and the cells are told to let go of their
// model cells for the same reason. The cell displays themselves stay in the list until this
// display is destroyed or removes them.
void DisplaySubColumn::model_gone() {
    m_sub_column = nullptr;
    for (KRVObject* o : m_cells) {
        cell_of(o)->forget_cell();
    }
}
