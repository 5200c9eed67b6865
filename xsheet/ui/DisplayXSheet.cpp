/*
 * Lays out, draws, scrolls and searches the whole sheet, and starts edits that touch many columns
 * at once. Layout has a fixed order, kept by relayout_and_update: column positions and widths
 * first, then bounds, then the redraw request. Drawing, scrolling and the scroll bar sums share
 * m_first_shown_row, m_row_height and m_top_point, so a change to one of these needs a new layout.
 * The first column is pinned to the left edge, which is why it is placed and painted after the
 * others. Edits go to the XSheet as change events, and end_change closes them into an undo step.
 */
#include "xsheet/ui/DisplayXSheet.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/UIKRVScene.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "scene/KRVScene.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnOrderEvt.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/RingCellsEvt.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/XSheetPrintInfo.h"
#include "xsheet/ui/XSheetScrollHandler.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// Children that are not DisplayColumns are left out. The result is a separate vector of unowned
// pointers, so a loop over it is not upset when the list itself is reordered.
std::vector<DisplayColumn*> columns_of(const KRVLinkedList& list) {
    std::vector<DisplayColumn*> out;
    for (KRVObject* o : list) {
        if (auto* c = dynamic_cast<DisplayColumn*>(static_cast<DisplaySubColumn*>(o))) {
            out.push_back(c);
        }
    }
    return out;
}

// Gives null when the sheet, its scene or the cover sheet is missing, so callers need a single
// test.
CoverSheet* cover_sheet_of(XSheet* xsheet) {
    KRVScene* scene = xsheet ? xsheet->inq_scene() : nullptr;
    return scene ? scene->inq_cover_sheet() : nullptr;
}

}  // namespace

DisplayXSheet::DisplayXSheet(XSheet* xsheet) : DisplayColumn(xsheet, nullptr) {
    m_top_point = Vector2(1.0, 2.0);
}

DisplayXSheet::~DisplayXSheet() {
    // Both lists were made on demand by this object and belong to it; deleting one that was never
    // made is harmless, as the pointer is then null.
    delete m_key_selection;
    m_key_selection = nullptr;
    delete m_column_selection;
    m_column_selection = nullptr;
    // The children report their unselection to lists that are gone.
    for (KRVObject* o : m_children) {
        static_cast<DisplaySubColumn*>(o)->set_container(nullptr);
    }
}

XSheet* DisplayXSheet::inq_xsheet() const {
    // The cast holds because the constructor hands the base class an XSheet as its sub-column.
    return static_cast<XSheet*>(m_sub_column);
}

// ---- Drawing

void DisplayXSheet::draw_self(const KRVRectangle&, GraphicTool*, KRVDrawState) {}

void DisplayXSheet::draw_self(const KRVRectangle& page_area) {
    GraphicCanvasPainter_PBC* painter = inq_painter();
    if (!painter) {
        return;
    }
    KRVRectangle area = page_area;
    const bool labelled = m_printing && m_print_info != nullptr;
    if (labelled) {
        // Only the local copy shrinks. The sheet is clipped to this smaller area, while the label
        // below is placed and clipped by the full page_area, so the two do not run into each
        // other.
        XSheetPrintInfo::raise_bottom_for_label(area);
    }
    draw_sheet(painter, area);
    if (labelled) {
        // The label goes in the strip kept free at the page's foot.
        painter->gsave();
        painter->clip_rect(page_area);
        painter->setgray(0.0);
        painter->set_font(XSheetPrintInfo::inq_label_font()->inq_font());
        painter->string_show(m_print_info->page_label(page_area),
                             m_print_info->label_position(page_area));
        painter->grestore();
    }
}

// Paints in two passes. The first covers the sheet, with the foreground of the first column left
// out; the second whitens the first column's strip and paints that column again on top. The strip
// hides whatever scrolled columns have slid beneath the pinned one. Printing leaves out the
// backgrounds and the current row's outline.
void DisplayXSheet::draw_sheet(GraphicCanvasPainter_PBC* painter, const KRVRectangle& area) {
    painter->gsave();
    painter->clip_rect(area);
    if (xsui::meets(area, inq_bounds())) {
        if (!m_printing) {
            draw_lower_background(painter, KRVDrawNormal, nullptr);
            draw_background(painter, KRVDrawNormal, nullptr);
        }
        draw_lower_grid(painter, KRVDrawNormal, nullptr);
        draw_top_grid(painter, KRVDrawNormal, nullptr);
        draw_foreground(painter, KRVDrawNormal, nullptr);
    }
    painter->grestore();
    DisplayColumn* first = inq_first_column();
    if (!first || first->inq_bounds().is_empty()) {
        return;
    }
    // The strip takes its left and right from the first column but its top and bottom from the
    // area being painted, so it spans the full height of the repaint.
    KRVRectangle strip = first->inq_bounds().inq_rectangle();
    strip.set_bottom(area.inq_bottom());
    strip.set_top(area.inq_top());
    // An area beside the first column (a sideways pan's band) leaves it be.
    const bool redraw_first = xsui::meets(strip, area);
    if (redraw_first) {
        painter->gsave();
        painter->clip_rect(strip);
        painter->setgray(1.0);
        painter->rectfill(strip);
    }
    // This comes after the clip and the white fill were set, so the extra unit does not widen
    // either. It counts only in the test for the current row's outline further down.
    strip.set_left(strip.inq_left() - 1.0);
    if (redraw_first) {
        if (!m_printing) {
            first->draw_lower_background(painter, KRVDrawNormal, nullptr);
            first->draw_background(painter, KRVDrawNormal, nullptr);
        }
        // The horizontal lines are drawn by the sheet and not by the column, so they have to be
        // asked for again here after the white fill.
        draw_horizontal_grid(painter, KRVDrawNormal, nullptr);
        // The white strip covered the borders between the column's tracks.
        first->draw_lower_grid(painter, KRVDrawNormal, nullptr);
        first->draw_top_grid(painter, KRVDrawNormal, nullptr);
        draw_vertical_grid(painter, KRVDrawNormal, nullptr);
        first->draw_foreground(painter, KRVDrawNormal, nullptr);
        painter->grestore();
    }
    // Drawn last, after the strip's clip has been restored, so that nothing painted for the first
    // column covers the red outline.
    if (m_current_row >= m_first_shown_row && !m_printing) {
        KRVRectangle r = first->inq_bounds_for_row(m_current_row);
        r.set_bottom(r.inq_bottom() + 1.0);
        r.set_right(r.inq_right() - 2.0);
        if (xsui::meets(r, strip)) {
            painter->setrgbcolor(1.0, 0.0, 0.0);
            painter->rectstroke(r);
        }
    }
}

void DisplayXSheet::draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset) {
    // The order sets what shows on top: trimmed rows lowest, the current row's band over them, and
    // the backgrounds of the base class last.
    draw_trimmed_areas(painter);
    KRVRectangle clip = xsui::painter_clip(painter);
    if (m_current_row >= m_first_shown_row) {
        KRVRectangle band = inq_bounds_for_row(m_current_row);
        // The row's own bounds may end before the sheet does, so the band is stretched to the
        // sheet's right edge. An empty sheet keeps the row's own right edge.
        band.set_right(inq_bounds().is_empty() ? band.inq_right() : inq_bounds().inq_max().x);
        if (xsui::meets(band, clip)) {
            KRVRectangle fill = xsui::intersection(band, clip);
            // The fill starts two units left of the visible part of the band, so no gap is left at
            // the left edge.
            fill.set_left(std::max(band.inq_left(), clip.inq_left()) - 2.0);
            painter->setcolour(xsui::selected_frame_colour());
            painter->rectfill(fill);
        }
    }
    DisplayColumn::draw_background(painter, state, offset);
}

// Tints the rows cut off by the trims at either end of the scene. With 100 rows, a start trim of
// 8, an end trim of 5 and row 3 shown first, it fills rows 3 to 8 and 96 to 100. Rows above the
// first shown one are skipped.
void DisplayXSheet::draw_trimmed_areas(GraphicCanvasPainter_PBC* painter) {
    CoverSheet* cover = cover_sheet_of(inq_xsheet());
    TrimmedXSheetConverter* trims = cover ? cover->inq_trimmed_xsht_converter() : nullptr;
    if (!trims) {
        return;
    }
    KRVRectangle clip = xsui::painter_clip(painter);
    painter->setcolour(xsui::category_colour(8, true));
    int length = inq_scene_length();
    std::vector<int> rows;
    for (int r = m_first_shown_row; r <= trims->inq_start_trim_frames(); ++r) {
        rows.push_back(r);
    }
    // The + 1 makes the count exact: 100 - 5 + 1 = 96, and rows 96 to 100 are five rows. An end
    // trim of 0 starts the loop at 101, so it adds nothing.
    for (int r = length - trims->inq_end_trim_frames() + 1; r <= length; ++r) {
        if (r >= m_first_shown_row) {
            rows.push_back(r);
        }
    }
    for (int r : rows) {
        KRVRectangle band = inq_bounds_for_row(r);
        band.set_right(inq_bounds().is_empty() ? band.inq_right() : inq_bounds().inq_max().x);
        if (xsui::meets(band, clip)) {
            KRVRectangle fill = xsui::intersection(band, clip);
            fill.set_left(std::max(band.inq_left(), clip.inq_left()) - 2.0);
            painter->rectfill(fill);
        }
    }
}

void DisplayXSheet::draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset) {
    // The row lines go first so that the base class's lower grid is drawn over them.
    draw_horizontal_grid(painter, state, offset);
    DisplayColumn::draw_lower_grid(painter, state, offset);
}

void DisplayXSheet::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset) {
    if (!xsui::meets(xsui::painter_clip(painter), inq_bounds())) {
        return;
    }
    // Calls the DisplaySubColumn version, passing over DisplayColumn, because the columns are
    // drawn by the loop below. That loop skips the first column, which draw_sheet paints later on
    // its white strip.
    DisplaySubColumn::draw_foreground(painter, state, offset);
    if (inq_contents_visible()) {
        bool first = true;
        for (DisplayColumn* column : columns_of(m_children)) {
            if (!first) {
                column->draw_foreground(painter, state, offset);
            }
            first = false;
        }
    }
}

// ---- Geometry

void DisplayXSheet::set_bounds() {
    // An ordinary layout forgets how far earlier scrolls reached. During a scroll layout the value
    // must survive, since vertical_scroll_to_line has just worked out its row range from it.
    if (!m_scroll_layout) {
        m_scroll_reach = 0;
    }
    // Taken before the base class replaces the bounds; clear_uncovered needs the old area to tell
    // what is no longer covered.
    const BoundingBox was = inq_bounds();
    DisplayColumn::set_bounds();
    BoundingBox b = inq_bounds();
    if (!b.is_empty()) {
        // Widens the area by 1 on the left, 3 on the right and 2 above and below. Bounds from (1,
        // 0) to (401, 600) become (0, -2) to (404, 602). Empty bounds are left alone, as widening
        // them would give an empty sheet an area.
        DisplayGraphic::set_bounds(
            BoundingBox(b.inq_min() + Vector2(-1.0, -2.0), b.inq_max() + Vector2(3.0, 2.0)));
    }
    clear_uncovered(was);
    // Columns added, widened or hidden change what the horizontal bar spans.
    // The height changes with every vertical scroll, whose callers set the
    // vertical bar themselves, and a sideways pan moves the pinned first
    // column: only a change of the sheet's width refreshes the bars.
    if (inq_width() != m_bars_width) {
        if (XSheetWindow_PBC* window = inq_xsheet_window()) {
            // Recorded before the refresh, so that if the refresh leads to another layout the
            // width test fails and the call is not repeated. Without a window nothing is recorded,
            // and the refresh stays due.
            m_bars_width = inq_width();
            window->refresh_scroll_bars();
        }
    }
}

void DisplayXSheet::clear_uncovered(const BoundingBox& was) {
    // Nothing draws outside the sheet: what it covered before (rows below
    // the last frame after a jump towards the end, a narrower sheet) is
    // painted afresh, or the old rows stay on screen. Only what shows
    // counts: a scroll's pixel move must not turn into a whole repaint for
    // a strip far out of view.
    GraphicCanvas_PBC* canvas = inq_canvas();
    const BoundingBox now = inq_bounds();
    if (canvas == nullptr || was.is_empty()) {
        return;
    }
    const KRVRectangle view = canvas->inq_area();
    // Accepts any two opposite corners and sorts them, so the calls below need not care which is
    // the lower left.
    const auto clear = [&](const Vector2& a, const Vector2& b) {
        const KRVRectangle strip(Vector2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                 Vector2(std::max(a.x, b.x), std::max(a.y, b.y)));
        if (xsui::meets(strip, view)) {
            canvas->need_redraw(BoundingBox(xsui::intersection(strip, view)));
        }
    };
    const Vector2 lo = was.inq_min();
    const Vector2 hi = was.inq_max();
    if (now.is_empty()) {
        clear(lo, hi);
        return;
    }
    // Up to four strips are marked, one for each side on which the old area stuck out. If the
    // sheet shrinks from x 0 to 400 down to x 0 to 300, the last test marks x 300 to 400 over the
    // old height. Strips that share a corner mark it twice, which does no harm.
    if (lo.y < now.inq_min().y) {
        clear(lo, Vector2(hi.x, now.inq_min().y));
    }
    if (hi.y > now.inq_max().y) {
        clear(Vector2(lo.x, now.inq_max().y), hi);
    }
    if (lo.x < now.inq_min().x) {
        clear(lo, Vector2(now.inq_min().x, hi.y));
    }
    if (hi.x > now.inq_max().x) {
        clear(Vector2(now.inq_max().x, lo.y), hi);
    }
}

double DisplayXSheet::inq_height() const {
    // Counts from the first shown row, so the height falls as the sheet scrolls down. With rows 20
    // high, 100 frames, 3 footer lines, 2 header lines and row 11 first, it is 20 * (100 + 3 + 2 -
    // 11 + 1) = 1900. inq_total_required_height gives the height without the scroll.
    return m_row_height *
           (inq_scene_length() + inq_footer_lines() + inq_header_lines() - m_first_shown_row + 1);
}

int DisplayXSheet::inq_total_lines() const {
    return inq_xsheet() ? inq_xsheet()->inq_total_lines() : 0;
}

double DisplayXSheet::area_height() const {
    GraphicCanvas_PBC* canvas = inq_canvas();
    return canvas ? canvas->inq_area().inq_height() : 0.0;
}

int DisplayXSheet::inq_vis_scroll_lines() const {
    if (m_printing) {
        // Pages show the whole sheet, not the window's height of it.
        return inq_scene_length() + inq_footer_lines();
    }
    // Counts whole lines only: a canvas 510 high with rows of 20 holds 25 lines, and 2 header
    // lines leave 23. On a very low canvas the result is zero or negative, which callers have to
    // allow for.
    return static_cast<int>(area_height() / m_row_height) - inq_header_lines();
}

int DisplayXSheet::inq_header_lines() const {
    return inq_xsheet() ? inq_xsheet()->inq_header_lines() : 0;
}

int DisplayXSheet::inq_footer_lines() const {
    return inq_xsheet() ? inq_xsheet()->inq_footer_lines() : 0;
}

int DisplayXSheet::inq_scene_length() const {
    return inq_xsheet() ? inq_xsheet()->inq_scene_length() : 0;
}

double DisplayXSheet::inq_total_required_height() const {
    return m_row_height * (inq_scene_length() + inq_footer_lines() + inq_header_lines());
}

void DisplayXSheet::set_first_shown_row(int row) {
    // Stores the row without checking its range or laying anything out. The caller keeps it at 1
    // or more and sets the bounds afterwards.
    m_first_shown_row = row;
}

void DisplayXSheet::set_row_height(int h) {
    // The height can only grow through this call; a smaller value is ignored, so the tallest
    // request so far wins.
    if (h > m_row_height) {
        m_row_height = h;
    }
}

double DisplayXSheet::inq_min_row_height() {
    double h = 0.0;
    for (DisplayColumn* column : columns_of(m_children)) {
        h = std::max(h, column->inq_min_row_height());
    }
    return h;
}

// ---- Selection lists

KeyCellSelectionList* DisplayXSheet::inq_key_selection_list() {
    if (!m_key_selection) {
        m_key_selection = new KeyCellSelectionList(this);
    }
    return m_key_selection;
}

ColumnSelectionList* DisplayXSheet::inq_column_selection_list() {
    if (!m_column_selection) {
        m_column_selection = new ColumnSelectionList(this);
    }
    return m_column_selection;
}

// Tells whether the selected keys form one unbroken run, and adds that run to out in order. It
// walks back from any selected key to the start of its run, then forwards while keys stay
// selected. If A, B and D are selected with C between them, a start at A or B reaches 2 of 3 keys
// and the answer is false. The keys reached are then already in out, so callers should use out
// only when the answer is true.
bool DisplayXSheet::inq_contiguous_key_selection_list(KRVLinkedList& out) {
    KRVLinkedList keys = inq_key_selection_list()->inq_list();
    if (keys.is_empty()) {
        return false;
    }
    auto selected = [&keys](KeyCell* k) { return k && keys.find_index_of(k) >= 0; };
    auto* key = static_cast<KeyCell*>(keys.inq_first());
    while (selected(key->inq_prev_key())) {
        key = key->inq_prev_key();
    }
    int reached = 0;
    for (; selected(key); key = key->inq_next_key()) {
        out.add(key);
        ++reached;
    }
    return reached == keys.count();
}

// ---- Shown state and layout

void DisplayXSheet::about_to_change_length(int new_length) {
    if (new_length < m_current_row) {
        XSheetWindow_PBC* window = inq_xsheet_window();
        if (window && window->inq_ui_scene()) {
            window->inq_ui_scene()->set_current_frame(new_length, true, true);
        }
        // Needed when there is no window or UI scene to change the frame, or when that call did
        // not bring this sheet's row down. The current row must not lie past the new end.
        if (m_current_row > new_length) {
            m_current_row = new_length;
        }
    }
    DisplayColumn::about_to_change_length(new_length);
}

// Empty on purpose as behaviour: the sheet as a whole ignores requests to collapse or hide, and
// its columns handle these for themselves.
void DisplayXSheet::set_collapsed() {}

void DisplayXSheet::set_hidden() {}

void DisplayXSheet::set_fully_shown() {
    for (DisplayColumn* column : columns_of(m_children)) {
        column->set_fully_shown();
    }
    DisplayColumn::set_fully_shown();
}

void DisplayXSheet::perform_show_and_hide(int which, int how) {
    for (DisplayColumn* column : columns_of(m_children)) {
        column->perform_show_and_hide(which, how);
    }
}

void DisplayXSheet::unit_offset_changed(double offset) {
    for (DisplayColumn* column : columns_of(m_children)) {
        column->unit_offset_changed(offset);
    }
    set_needs_update();
}

// Places the columns from left to right, starting at m_top_point, and adds up the sheet's width.
// Each column gets its top point before its own recalculation, and its width is read only
// afterwards, because the next column's position depends on it.
void DisplayXSheet::recalc_column_positions_and_width() {
    std::vector<DisplayColumn*> columns = columns_of(m_children);
    Vector2 p = m_top_point;
    double sum = 0.0;
    int run = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        DisplayColumn* column = columns[i];
        if (!column->inq_is_collapsed()) {
            run = 0;
            column->set_collapsed_width(4.0);
        } else {
            ++run;
            bool next_collapsed = i + 1 < columns.size() && columns[i + 1]->inq_is_collapsed();
            bool after_next_collapsed =
                i + 2 < columns.size() && columns[i + 2]->inq_is_collapsed();
            double width = 4.0;
            // Long runs of collapsed columns are squeezed. The first is 4 wide, the second 8 if at
            // least two more follow, the ones between 0 and the last 4. Five in a row give 4, 8,
            // 0, 0, 4, and four give 4, 8, 0, 4, so both take 16. Three in a row stay at 4 each.
            if (run > 1 && next_collapsed) {
                if (run == 2) {
                    width = after_next_collapsed ? 8.0 : 4.0;
                } else {
                    width = 0.0;
                }
            }
            column->set_collapsed_width(width);
        }
        column->set_top_point(p);
        column->recalc_column_positions_and_width();
        p.x += column->inq_width();
        sum += column->inq_width();
    }
    // The first column is moved after the loop, so the others keep the places they would have if
    // it had not been pinned. Its x follows the canvas's pan, which keeps it at the left edge of
    // the view, and it must be recalculated to carry its sub-columns along.
    if (DisplayColumn* first = inq_first_column()) {
        GraphicCanvas_PBC* canvas = inq_canvas();
        double pan = canvas ? canvas->inq_zoom_xy().x : 0.0;
        first->set_top_point(Vector2(pan + 1.0, first->inq_top_point().y));
        first->recalc_column_positions_and_width();
    }
    set_width(sum);
}

void DisplayXSheet::relayout_and_update() {
    recalc_column_positions_and_width();
    set_bounds();
    set_needs_update();
}

// Puts the sheet's top just under the canvas's upper edge and scrolls back when a taller canvas
// would show empty space below the last line. It recalculates the columns only if something moved,
// and does not call set_bounds itself.
void DisplayXSheet::fit_to_canvas() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!canvas) {
        return;
    }
    KRVRectangle area = canvas->inq_area();
    Vector2 top(1.0, area.inq_top() - 2.0);
    int old_first = m_first_shown_row;
    int vis = static_cast<int>(area.inq_height() / m_row_height) - inq_header_lines();
    int length = inq_scene_length();
    int footer = inq_footer_lines();
    // With 100 frames, 3 footer lines and row 90 first, 14 lines remain. If 40 fit, the first row
    // becomes 100 - 40 = 60. A sheet shorter than the view goes back to row 1.
    if (vis > 0 && length + footer - m_first_shown_row + 1 < vis) {
        set_first_shown_row(std::max(length - vis, 1));
    }
    bool moved = top != m_top_point;
    m_top_point = top;
    if (moved || old_first != m_first_shown_row) {
        recalc_column_positions_and_width();
    }
}

// ---- Scrolling

bool DisplayXSheet::inq_scroll_layout_rows(int* from_row, int* to_row) const {
    // True only while vertical_scroll_to_line is setting the bounds. Otherwise the two outputs are
    // left untouched, so callers must check the result before reading them.
    if (!m_scroll_layout) {
        return false;
    }
    *from_row = m_scroll_from_row;
    *to_row = m_scroll_to_row;
    return true;
}

int DisplayXSheet::inq_rows_reached() const {
    // The visible count drops a partly shown row, so two rows are added as a margin: 23 becomes
    // 25. A negative count on a low canvas is taken as 0.
    return std::max(inq_vis_scroll_lines(), 0) + 2;
}

// Scrolls so that line is the first row shown. Lines below 1 become 1, but there is no upper limit
// here, so callers bound the line themselves. It lays out only the rows near the view, then tries
// to move the painted pixels and asks for a full redraw if that cannot be done.
void DisplayXSheet::vertical_scroll_to_line(int line) {
    line = std::max(line, 1);
    if (line == m_first_shown_row) {
        return;
    }
    const int old_first = m_first_shown_row;
    std::vector<KRVRectangle> reshaped;
    // Points at a local vector that scroll_reshaped fills during the layout. It has to be cleared
    // again before this method returns.
    m_scroll_reshaped = &reshaped;
    set_first_shown_row(line);
    // Only the cells shown before or after the scroll change their place
    // on the view: the rest are laid out when asked for.
    m_scroll_reach = std::max(m_scroll_reach, inq_rows_reached());
    // The range takes in both the rows that leave and those that arrive. Going from row 10 to 15
    // with a reach of 25 gives rows 10 to 40.
    m_scroll_from_row = std::min(old_first, line);
    m_scroll_to_row = std::max(old_first, line) + m_scroll_reach;
    m_scroll_layout = true;
    set_bounds();
    m_scroll_layout = false;
    // A cell being edited takes its editor along wherever it is.
    if (m_cell_editor != nullptr && m_cell_editor->inq_cell() != nullptr) {
        m_cell_editor->inq_cell()->ensure_laid_out();
    }
    m_scroll_reshaped = nullptr;
    if (!move_shown_rows(old_first, reshaped)) {
        need_redraw();
    }
}

void DisplayXSheet::scroll_reshaped(const BoundingBox& area) {
    // Areas are collected only while a vertical scroll is under way; at other times the report is
    // dropped.
    if (m_scroll_reshaped != nullptr && !area.is_empty()) {
        m_scroll_reshaped->push_back(area.inq_rectangle());
    }
}

// Shifts the rows already painted instead of drawing them again. A false result means that nothing
// was moved and the caller has to redraw the whole view. The zoom must be 1.0 because the shift is
// passed on in sheet units, without scaling.
bool DisplayXSheet::move_shown_rows(int old_first, const std::vector<KRVRectangle>& reshaped) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (canvas == nullptr || canvas->inq_partner() == nullptr || m_printing ||
        canvas->inq_zoom() != 1.0 || canvas->inq_needs_redraw()) {
        return false;
    }
    // Pixels still waiting for a redraw would move away from the area that
    // asked for it.
    if (auto* xcanvas = dynamic_cast<XSheetCanvas*>(canvas);
        xcanvas != nullptr && !xcanvas->inq_pending_redraw().is_empty()) {
        return false;
    }
    const KRVRectangle area = canvas->inq_area();
    const double rh = m_row_height;
    const double header_bottom = m_top_point.y - inq_header_lines() * rh;
    // The line under the header is drawn two units thick and stays put.
    const double rows_top = std::min(header_bottom - 2.0, area.inq_top());
    // Positive when scrolling down: from row 10 to 13 with rows of 20 it is 60, and the rows move
    // up, as y grows upwards.
    const double shift = (m_first_shown_row - old_first) * rh;
    // Gives up when the move would keep no more than about one row. With 460 units of rows, a
    // shift of 440 plus a row of 20 reaches the limit, and a full redraw is used instead.
    if (rows_top - area.inq_bottom() <= std::fabs(shift) + rh) {
        return false;
    }
    const KRVRectangle rows(Vector2(area.inq_left(), area.inq_bottom()),
                            Vector2(area.inq_right(), rows_top));
    // What the move uncovers the view repaints itself.
    canvas->move_rect_display_remainder(canvas->canvas2screen(rows), Vector2(0.0, shift));
    // The first shown row draws the thick line above it and repeats the
    // texts of the holds running into it; the row that was first before
    // an upward move loses both.
    auto redraw_row = [&](int row) {
        const KRVRectangle r = inq_bounds_for_row(row);
        canvas->need_redraw(KRVRectangle(Vector2(area.inq_left(), r.inq_bottom() - 2.0),
                                         Vector2(area.inq_right(), r.inq_top() + 3.0)));
    };
    redraw_row(m_first_shown_row);
    if (old_first > m_first_shown_row) {
        redraw_row(old_first);
    }
    // Cells whose shape changed cannot be put right by moving pixels, so each reported area is
    // painted again with a margin of one unit for its edges.
    for (const KRVRectangle& r : reshaped) {
        canvas->need_redraw(KRVRectangle(Vector2(r.inq_left(), r.inq_bottom() - 1.0),
                                         Vector2(r.inq_right() + 1.0, r.inq_top() + 1.0)));
    }
    return true;
}

void DisplayXSheet::perform_vertical_scroll(double fraction) {
    int range = inq_scene_length() + inq_footer_lines() - inq_vis_scroll_lines();
    vertical_scroll_to_line(static_cast<int>(range * fraction) + 1);
}

float DisplayXSheet::inq_vert_scroll_bar_width() const {
    int vis = inq_vis_scroll_lines();
    int lines = inq_scene_length() + inq_footer_lines();
    // Normally the share of lines in view, such as 23 of 103, or about 0.22; it exceeds 1 when
    // there is room to spare. When the header alone fills the canvas, the header lines are counted
    // on both sides of the fraction instead.
    if (vis >= 1) {
        return lines > 0 ? static_cast<float>(vis) / static_cast<float>(lines) : 1.0F;
    }
    int all = lines + inq_header_lines();
    int fit = static_cast<int>(area_height() / m_row_height);
    return all > 0 ? static_cast<float>(fit) / static_cast<float>(all) : 1.0F;
}

float DisplayXSheet::inq_vert_scroll_bar_position() const {
    int vis = inq_vis_scroll_lines();
    int lines = inq_scene_length() + inq_footer_lines();
    int range = vis >= 1 ? lines - vis : lines + inq_header_lines();
    // Every row fits: there is nothing to scroll.
    if (range <= 0) {
        return 0.0F;
    }
    // The inverse of perform_vertical_scroll: row 81 with a range of 80 gives 1.0, and row 1 gives
    // 0.
    return static_cast<float>(m_first_shown_row - 1) / static_cast<float>(range);
}

double DisplayXSheet::inq_total_scroll_height() const {
    return inq_total_required_height() - area_height();
}

double DisplayXSheet::inq_vis_scroll_height() const {
    return area_height() - (inq_header_lines() + 1) * m_row_height;
}

// ---- Current row and sub-column

void DisplayXSheet::set_current_row(int row, bool redraw) {
    perform_set_current(row, true, nullptr, false, redraw);
}

void DisplayXSheet::set_current_column(DisplaySubColumn* column, bool redraw) {
    // The 0 is only a filler, as the false flag makes the row ignored. A null column is accepted
    // and leaves no sub-column current.
    perform_set_current(0, false, column, true, redraw);
}

void DisplayXSheet::set_current(int row, DisplaySubColumn* column, bool redraw) {
    perform_set_current(row, true, column, true, redraw);
}

int DisplayXSheet::first_row_showing(int row, int vis) const {
    const int e = inq_scene_length() + inq_footer_lines() - vis;
    // When every row fits there is nothing to scroll.
    if (e <= 0) {
        return 1;
    }
    // Centres the row and then keeps the view inside the sheet. With 103 lines and 23 visible, e
    // is 80: row 50 gives 39, row 5 gives 1, and row 98 gives 81 instead of 87.
    return std::min(std::max(row - vis / 2, 1), e + 1);
}

// Scrolls without changing the current row, and does nothing if the row is already fully in view
// or no row fits. The slider is set here because set_bounds leaves the vertical bar to whoever
// scrolls.
void DisplayXSheet::bring_row_into_view(int row) {
    const int vis = inq_vis_scroll_lines();
    if (vis < 1 || (row >= m_first_shown_row && row <= m_first_shown_row + vis - 1)) {
        return;
    }
    vertical_scroll_to_line(first_row_showing(row, vis));
    auto* canvas = dynamic_cast<XSheetCanvas*>(inq_canvas());
    if (XSheetScrollHandler* scroll =
            canvas != nullptr ? canvas->inq_xsheet_scroll_handler() : nullptr) {
        scroll->set_vert_slider(inq_vert_scroll_bar_position());
    }
}

// The flags say which of row and column counts. A row outside 1 to the scene's length, or equal to
// the current one, is ignored without notice, and then neither the frame field nor the scroll
// position is touched.
void DisplayXSheet::perform_set_current(int row, bool set_row, DisplaySubColumn* column,
                                        bool set_column, bool redraw) {
    int length = inq_scene_length();
    if (set_row && row > 0 && row <= length && row != m_current_row) {
        m_current_row = row;
        XSheetWindow_PBC* window = inq_xsheet_window();
        if (window != nullptr) {
            // The header's Frame field counts frames inside the trims.
            CoverSheet* cover = cover_sheet_of(inq_xsheet());
            TrimmedXSheetConverter* trims =
                cover != nullptr ? cover->inq_trimmed_xsht_converter() : nullptr;
            window->show_frame_number(trims != nullptr ? trims->inq_trimmed_frame_nu(row) : row);
        }
        int vis = inq_vis_scroll_lines();
        if (row < m_first_shown_row || row > m_first_shown_row + vis - 1) {
            // Changes the row directly and lays out the whole sheet, without the pixel move of
            // vertical_scroll_to_line. With redraw false, asking for the update is left to the
            // caller.
            set_first_shown_row(first_row_showing(row, vis));
            set_bounds();
            auto* canvas = dynamic_cast<XSheetCanvas*>(inq_canvas());
            if (XSheetScrollHandler* scroll =
                    canvas != nullptr ? canvas->inq_xsheet_scroll_handler() : nullptr) {
                scroll->set_vert_slider(inq_vert_scroll_bar_position());
            }
        }
        if (redraw) {
            set_needs_update();
        }
    }
    if (set_column && column != m_current_sub_col) {
        DisplayColumn* first = inq_first_column();
        // The pinned first column and its direct sub-columns never become current here; choosing
        // one keeps the earlier current sub-column.
        bool in_first = column && first && (column == first || column->inq_container() == first);
        if (!in_first) {
            m_current_sub_col = column;
            if (redraw) {
                set_needs_update();
            }
        }
    }
}

DisplayColumn* DisplayXSheet::find_first_selected_column() const {
    for (DisplayColumn* column : columns_of(m_children)) {
        if (column->is_selected()) {
            return column;
        }
    }
    return nullptr;
}

DisplayColumn* DisplayXSheet::inq_first_column() const {
    // Also null when the first child is not a DisplayColumn, so callers test the result even if
    // the sheet has children.
    return m_children.is_empty() ? nullptr
                                 : dynamic_cast<DisplayColumn*>(
                                       static_cast<DisplaySubColumn*>(m_children.inq_first()));
}

double DisplayXSheet::inq_first_column_width() const {
    DisplayColumn* first = inq_first_column();
    return first ? first->inq_width() : 0.0;
}

// ---- Sheet-wide edits

void DisplayXSheet::check_column_order() {
    XSheet* xsheet = inq_xsheet();
    KRVScene* scene = xsheet ? xsheet->inq_scene() : nullptr;
    if (!xsui::auto_column_order() || !scene || !scene->inq_graph()) {
        return;
    }
    ChangeRecorder* recorder = xsheet->inq_change_recorder();
    ChangeMngr* history = recorder != nullptr ? recorder->inq_change_mngr() : nullptr;
    if (history != nullptr && history->inq_replaying()) {
        return;
    }
    std::unique_ptr<KRVLinkedList> ordered(make_column_ordered_list(scene->inq_graph()));
    if (!ordered) {
        return;
    }
    const std::vector<KRVObject*> before(m_children.begin(), m_children.end());
    // Moving each listed column to the end in turn leaves the listed ones last, in list order,
    // with the unlisted ones before them. Children A, B, C, D and a list of C, A end as B, D, C,
    // A.
    for (KRVObject* o : *ordered) {
        auto* column = static_cast<Column*>(o);
        DisplaySubColumn* display = column->inq_display_graphic();
        if (display && m_children.find_index_of(display) >= 0) {
            m_children.remove(display);
            m_children.add(display);
        }
    }
    if (std::equal(before.begin(), before.end(), m_children.begin(), m_children.end())) {
        // Marking the sheet changed for an order that stands would leave a
        // scene undone back to its saved state looking unsaved.
        return;
    }
    match_column_lists();
    relayout_and_update();
}

void DisplayXSheet::check_column_order_in_step() {
    XSheet* xsheet = inq_xsheet();
    if (xsheet == nullptr) {
        return;
    }
    const std::vector<KRVObject*> before(m_children.begin(), m_children.end());
    // Must be made before the reorder, as it stands for the earlier order. If nothing moves, the
    // unique_ptr discards it; otherwise release hands it to the XSheet. No end_change is called,
    // so both events stay part of the step the caller is building.
    auto undo_order = std::make_unique<ColumnOrderEvt>(this, false);
    check_column_order();
    if (std::equal(before.begin(), before.end(), m_children.begin(), m_children.end())) {
        return;
    }
    // Undo puts back the order before, redo the order now.
    xsheet->add_change_event(undo_order.release());
    xsheet->add_change_event(new ColumnOrderEvt(this, true));
}

// The flag picks which side is hidden: true takes the empty sub-columns that are selected, false
// the empty ones that are not.
void DisplayXSheet::hide_empty_sub_columns(bool selected) {
    bool changed = false;
    for (DisplayColumn* column : columns_of(m_children)) {
        for (KRVObject* o : column->inq_sub_column_list()) {
            auto* child = static_cast<DisplaySubColumn*>(o);
            if (child->is_selected() == selected && child->inq_sub_column() &&
                child->inq_sub_column()->is_empty() && !child->inq_is_hidden()) {
                child->set_hidden();
                // Asked again because set_hidden may have no effect, as it has on the sheet
                // itself. Only a real change leads to the new layout, which is done once after all
                // columns.
                if (child->inq_is_hidden()) {
                    column->set_needs_update();
                    changed = true;
                }
            }
        }
    }
    if (changed) {
        relayout_and_update();
    }
}

void DisplayXSheet::show_empty_sub_columns() {
    bool changed = false;
    for (DisplayColumn* column : columns_of(m_children)) {
        if (!column->is_selected()) {
            continue;
        }
        // Emptiness is not tested here: each hidden sub-column of a selected column is shown
        // again, whatever it holds.
        for (KRVObject* o : column->inq_sub_column_list()) {
            auto* child = static_cast<DisplaySubColumn*>(o);
            if (child->inq_is_hidden()) {
                child->set_fully_shown();
                column->set_needs_update();
                changed = true;
            }
        }
    }
    if (changed) {
        relayout_and_update();
    }
}

void DisplayXSheet::save_preferences_from_selected_columns() {
    for (DisplayColumn* column : columns_of(m_children)) {
        if (column->is_selected()) {
            column->save_preferences();
        }
    }
}

void DisplayXSheet::remove_contents() {
    XSheet* xsheet = inq_xsheet();
    if (!xsheet) {
        return;
    }
    // Only the answer 1, the Yes button, goes on; any other result leaves the sheet as it is.
    if (run_alert_panel("Remove All KeyCells?", "Emptying XSheet", "Yes", "Cancel") != 1) {
        return;
    }
    std::unique_ptr<KRVLinkedList> keys(xsheet->key_cells());
    // The keys are copied out before the first one is removed, so the loop does not depend on
    // links or lists that change under it.
    std::vector<KeyCell*> all;
    for (KRVObject* o : *keys) {
        all.push_back(static_cast<KeyCell*>(o));
    }
    for (KeyCell* key : all) {
        SubColumn* sub = key->inq_sub_column();
        DisplaySubColumn* display = sub ? sub->inq_display_graphic() : nullptr;
        if (!sub || !sub->can_remove_key(key)) {
            continue;
        }
        if (!display) {
            // A track without a display has no cell to take away; remove the
            // key itself, which nothing can undo, so leave it.
            continue;
        }
        display->about_to_change();
        // An insert event is used in reverse: it is given a key that is already in the track, and
        // toggle takes that key out. The previous key is read at this key's own turn, after
        // earlier removals, so it names a neighbour that is still there.
        auto* evt = new InsertKeyCellEvt(display, key->inq_prev_key());
        evt->set_new_key(key);
        evt->toggle();
        xsheet->add_change_event(evt);
    }
    // Closing the change once after the loop makes the whole clearing a single undo step.
    xsheet->end_change("empty");
    set_needs_update();
}

void DisplayXSheet::ring_unring_selected_cells() {
    XSheet* xsheet = inq_xsheet();
    if (!xsheet) {
        return;
    }
    auto* evt = new RingCellsEvt(this, inq_key_selection_list());
    // The event carries out the change itself through toggle and is then handed over to the
    // XSheet, so undo can toggle it back.
    evt->toggle();
    xsheet->add_change_event(evt);
    xsheet->end_change("ring");
}

bool DisplayXSheet::inq_insert_edit_mode() const {
    return inq_xsheet() && inq_xsheet()->inq_insert_edit_mode();
}

void DisplayXSheet::change_insert_edit_mode(bool on) {
    if (inq_xsheet()) {
        inq_xsheet()->change_insert_edit_mode(on);
    }
}

// Takes 0 for inbetween, 1 for hold and 2 for blank, as the three commands below pass them.
void DisplayXSheet::set_selected_interp_state(int state) {
    int changed = inq_key_selection_list()->set_interp_state(state);
    // Each command is its own undo step; one that changed nothing leaves
    // no step behind.
    if (changed > 0 && inq_xsheet()) {
        inq_xsheet()->end_change("interp changed");
    }
}

void DisplayXSheet::set_selected_cells_blank() {
    set_selected_interp_state(2);
}

void DisplayXSheet::set_selected_cells_hold() {
    set_selected_interp_state(1);
}

void DisplayXSheet::set_selected_cells_inbetween() {
    set_selected_interp_state(0);
}

// ---- Find

int DisplayXSheet::find(const KRVString& text, int flags) {
    XSheet* xsheet = inq_xsheet();
    if (!xsheet) {
        return 0;
    }
    bool forwards = (flags & XSheetFinderFlags::FlagForwards) != 0;
    std::vector<DisplayColumn*> columns = columns_of(m_children);
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (flags & XSheetFinderFlags::FlagHeaderMode) {
        std::vector<Column*> model;
        for (KRVObject* o : *xsheet->inq_sub_column_list()) {
            model.push_back(static_cast<Column*>(o));
        }
        int n = static_cast<int>(model.size());
        int start = forwards ? 0 : n - 1;
        if (DisplayColumn* selected = find_first_selected_column()) {
            auto it = std::find(model.begin(), model.end(), selected->inq_sub_column());
            if (it != model.end()) {
                // Starts beside the selected column so that repeating the search moves on. With
                // ten columns and index 3 selected, it tries 4 to 9 forwards or 2 down to 0
                // backwards. If the last column is selected, a forward search ends at once with 0.
                start = static_cast<int>(it - model.begin()) + (forwards ? 1 : -1);
            }
        }
        for (int i = start; i >= 0 && i < n; i += forwards ? 1 : -1) {
            if (model[i]->find(text, 0, flags) == 0) {
                continue;
            }
            DisplaySubColumn* display = model[i]->inq_display_graphic();
            if (canvas) {
                canvas->unselect_all();
            }
            if (display) {
                display->set_selected(true);
                if (canvas) {
                    canvas->add_selection(display);
                }
                // A hidden or collapsed column is opened before the layout, because the sideways
                // scroll after it needs the column's final position.
                display->set_fully_shown();
            }
            relayout_and_update();
            xsui::scroll_horiz_to_show(display);
            return -1;
        }
        return 0;
    }
    std::vector<SubColumn*> searched;
    // With a column selected, only the entries of the column selection are searched; otherwise the
    // whole sheet is.
    if (find_first_selected_column()) {
        for (KRVObject* o : inq_column_selection_list()->inq_list()) {
            searched.push_back(static_cast<SubColumn*>(o));
        }
    } else {
        for (KRVObject* o : *xsheet->inq_sub_column_list()) {
            searched.push_back(static_cast<SubColumn*>(o));
        }
    }
    // Starts beyond any expected frame so that the first hit always replaces it. The nearest hit
    // wins: from row 10 forwards, 12 beats 14. On a tie the sub-column searched first is kept, as
    // the comparison is strict.
    int best = forwards ? 10000000 : -10000000;
    SubColumn* winner = nullptr;
    for (SubColumn* sub : searched) {
        // Begins one row past the current one in the search direction, so a repeated find does not
        // stop at the same hit again.
        int frame = sub->find(text, forwards ? m_current_row + 1 : m_current_row - 1, flags);
        if (frame == 0) {
            continue;
        }
        if ((forwards && frame < best) || (!forwards && frame > best)) {
            best = frame;
            winner = sub;
        }
    }
    if (!winner) {
        return 0;
    }
    DisplaySubColumn* display = winner->inq_display_graphic();
    if (display) {
        display->set_fully_shown();
    }
    relayout_and_update();
    set_current(best, display, true);
    xsui::scroll_horiz_to_show(display);
    // The found frame is the scene's frame too: the drawing window and the
    // scene's other watchers follow, as they do after a click on a cell.
    XSheetWindow_PBC* window = inq_xsheet_window();
    if (UIKRVScene* ui = window != nullptr ? window->inq_ui_scene() : nullptr) {
        ui->set_current_frame(best, false, true);
    }
    return best;
}
