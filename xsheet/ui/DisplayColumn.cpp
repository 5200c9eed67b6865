/*
 * Shows a column as a row of child displays and passes drawing, hit tests, length changes and cell
 * moves down to them. install_contents and update_display_columns make children from the model's
 * sub-columns, while match_column_lists carries the displayed order back to the model. A width
 * change climbs to the outermost container, which asks for a new layout;
 * recalc_column_positions_and_width then places the children from left to right. The child list
 * does not own its entries, so the destructor and the removal code detach and delete them by hand.
 */
#include "xsheet/ui/DisplayColumn.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compositor/ui/DisplayCNode.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// The cast is unchecked, so a list passed through here may hold display sub-columns only.
DisplaySubColumn* child_of(KRVObject* o) {
    return static_cast<DisplaySubColumn*>(o);
}

// Gives a snapshot, so that a loop can go on when a call inside it changes the list. It does not
// keep a deleted child alive.
std::vector<DisplaySubColumn*> children_of(const KRVLinkedList& list) {
    std::vector<DisplaySubColumn*> out;
    for (KRVObject* o : list) {
        out.push_back(child_of(o));
    }
    return out;
}

}  // namespace

DisplayColumn::DisplayColumn(Column* column, DisplayColumn* container)
    : DisplaySubColumn(column, container) {}

DisplayColumn::~DisplayColumn() {
    for (DisplaySubColumn* child : children_of(m_children)) {
        // The child leaves the canvas and loses its container before it is deleted, so the canvas
        // keeps no pointer to it and its own teardown cannot reach back into this half-destroyed
        // column.
        if (GraphicCanvas_PBC* canvas = child->inq_canvas()) {
            canvas->remove_graphic(child, false);
        }
        child->set_container(nullptr);
        delete child;
    }
    m_children.clear();
}

DisplaySubColumn* DisplayColumn::child_at(int index) const {
    return child_of(m_children.inq_at(index));
}

Column* DisplayColumn::inq_column() const {
    // Holds because the constructor accepts nothing but a Column.
    return static_cast<Column*>(m_sub_column);
}

void DisplayColumn::set_bounds() {
    DisplaySubColumn::set_bounds();
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->set_bounds();
    }
    // Widens the box by one unit on the left only: a left edge at 100 becomes 99 and the right
    // edge stays. The call names its class because the set_bounds() declared here hides the
    // overload that takes a box.
    BoundingBox b = inq_bounds();
    if (!b.is_empty()) {
        DisplayGraphic::set_bounds(
            BoundingBox(Vector2(b.inq_min().x - 1.0, b.inq_min().y), b.inq_max()));
    }
}

int DisplayColumn::inq_DG_type() const {
    return 37;
}

void DisplayColumn::set_selected(bool selected) {
    DisplaySubColumn::set_selected(selected);
    // A node column and its node's box in the scene graph are chosen
    // together, so the graph's Cut and Delete and the sheet's act on the
    // same nodes. The graph tells the sheet back only when the column's
    // state differs, so this does not come round again.
    XSNode* node = inq_column() != nullptr ? inq_column()->inq_node() : nullptr;
    DisplayCNode* box = node != nullptr ? node->inq_display_node() : nullptr;
    if (box == nullptr || box->is_selected() == selected) {
        return;
    }
    box->set_selected(selected);
    if (selected) {
        box->scroll_into_view();
    }
}

void DisplayColumn::draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset) {
    // One test skips the whole subtree, which counts on the children drawing inside this column's
    // bounds.
    if (!xsui::meets(xsui::painter_clip(painter), inq_bounds())) {
        return;
    }
    DisplaySubColumn::draw_background(painter, state, offset);
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->draw_background(painter, state, offset);
    }
}

void DisplayColumn::draw_lower_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                          const Vector2* offset) {
    if (!xsui::meets(xsui::painter_clip(painter), inq_bounds())) {
        return;
    }
    DisplaySubColumn::draw_lower_background(painter, state, offset);
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->draw_lower_background(painter, state, offset);
    }
}

void DisplayColumn::draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset) {
    // The column has no lower grid of its own, so there is nothing to draw while its contents are
    // not visible.
    if (!xsui::meets(xsui::painter_clip(painter), inq_bounds()) || !inq_contents_visible()) {
        return;
    }
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->draw_lower_grid(painter, state, offset);
    }
}

void DisplayColumn::draw_top_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                  const Vector2* offset) {
    if (!xsui::meets(xsui::painter_clip(painter), inq_bounds())) {
        return;
    }
    if (inq_contents_visible()) {
        for (DisplaySubColumn* child : children_of(m_children)) {
            child->draw_top_grid(painter, state, offset);
        }
    }
    // Drawn after the children, so the column's own lines lie over theirs.
    draw_vertical_grid(painter, state, offset);
    // A column collapsed to a width of exactly 8.0 gets three extra lines: with its left edge at
    // 100 they stand at 103, 105 and 107.
    if (inq_is_collapsed() && m_collapsed_width == 8.0) {
        painter->setgray(0.0);
        double left = inq_bounds().inq_min().x;
        for (double dx : {3.0, 5.0, 7.0}) {
            draw_vertical_grid_line(painter, left + dx, -inq_header_lines());
        }
    }
}

void DisplayColumn::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset) {
    DisplaySubColumn::draw_foreground(painter, state, offset);
    if (inq_contents_visible()) {
        for (DisplaySubColumn* child : children_of(m_children)) {
            child->draw_foreground(painter, state, offset);
        }
    }
}

const KRVColour& DisplayColumn::inq_vert_grid_border_colour(KRVDrawState state) const {
    // Static because the method returns a reference, which has to outlive the call.
    static const KRVColour dimmed(0.5);
    static const KRVColour normal(0.0);
    return state == KRVDrawDimmed ? dimmed : normal;
}

const KRVColour& DisplayColumn::inq_highlight_bg_colour(KRVDrawState state) const {
    static const KRVColour white(1.0);
    // The same test as in draw_top_grid, so the collapsed column with the extra lines also gets a
    // white highlight. The two conditions have to change together.
    if (inq_is_collapsed() && m_collapsed_width == 8.0) {
        return white;
    }
    return DisplaySubColumn::inq_highlight_bg_colour(state);
}

BaseDisplayCell* DisplayColumn::inq_cell_containing(const Vector2& point) {
    // Children are asked first, so the innermost cell under the point wins and the column's own
    // cells are the fallback.
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (BaseDisplayCell* cell = child->inq_cell_containing(point)) {
            return cell;
        }
    }
    return DisplaySubColumn::inq_cell_containing(point);
}

DisplayXSheetSlot DisplayColumn::inq_slot_containing(const Vector2& point) {
    BoundingBox b = inq_bounds();
    if (b.is_empty() || !b.is_inside(point)) {
        // A slot without a sub-column means that nothing was found; the loop below reads a child's
        // answer the same way.
        return DisplayXSheetSlot(nullptr, 0);
    }
    for (DisplaySubColumn* child : children_of(m_children)) {
        DisplayXSheetSlot slot = child->inq_slot_containing(point);
        if (slot.inq_disp_sub_column()) {
            return slot;
        }
    }
    return DisplaySubColumn::inq_slot_containing(point);
}

void DisplayColumn::install_contents() {
    Column* column = inq_column();
    if (column) {
        // The model's list is copied first, so that the walk does not depend on it while displays
        // are made and installed.
        std::vector<SubColumn*> subs;
        for (KRVObject* o : *column->inq_sub_column_list()) {
            subs.push_back(static_cast<SubColumn*>(o));
        }
        for (SubColumn* sub : subs) {
            // An existing display is reused and put on the canvas if it is absent there. It is not
            // entered in m_children here; update_display_columns does that.
            if (DisplaySubColumn* existing = sub->inq_display_graphic()) {
                if (GraphicCanvas_PBC* canvas = inq_canvas()) {
                    if (!canvas->inq_has_graphic(existing)) {
                        canvas->add_graphic(existing);
                    }
                }
                existing->install_contents();
            } else if (DisplaySubColumn* child = create_new_display_sub_column(sub)) {
                // Passing false leaves out a request for a column size pass for each child.
                add_sub_column(child, false, nullptr);
            }
        }
    }
    DisplaySubColumn::install_contents();
}

void DisplayColumn::uninstall_contents() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    for (DisplaySubColumn* child : children_of(m_children)) {
        // The children are emptied, unselected and taken off the canvas, but they stay in
        // m_children and are not deleted.
        child->uninstall_contents();
        if (child->is_selected()) {
            child->set_selected(false);
            if (canvas) {
                canvas->remove_selection(child);
            }
        }
        if (canvas && child->inq_canvas() == canvas) {
            canvas->remove_graphic(child, false);
        }
    }
    DisplaySubColumn::uninstall_contents();
}

void DisplayColumn::do_bb_select(const KRVRectangle& rect, bool toggle) {
    DisplaySubColumn::do_bb_select(rect, toggle);
    // Children that are not visible must not be picked by a rectangle drawn over the column.
    if (inq_contents_visible()) {
        for (DisplaySubColumn* child : children_of(m_children)) {
            child->do_bb_select(rect, toggle);
        }
    }
}

double DisplayColumn::calc_minimum_required_width() {
    double width;
    // A collapsed column has its fixed width and a hidden one starts from 0. Otherwise the
    // children's minimums are added up, with 4.0 standing in for a sum of zero, and the base
    // class's minimum is the lower limit: children of 30 and 20 give 50 unless the base asks for
    // more.
    if (inq_is_collapsed()) {
        width = m_collapsed_width;
    } else if (inq_is_hidden()) {
        width = 0.0;
    } else {
        double sum = 0.0;
        for (DisplaySubColumn* child : children_of(m_children)) {
            sum += child->calc_minimum_required_width();
        }
        if (sum == 0.0) {
            sum = 4.0;
        }
        width = std::max(sum, DisplaySubColumn::calc_minimum_required_width());
    }
    XSheetFont* font = inq_font();
    const KRVString* text = m_sub_column ? m_sub_column->inq_header_text() : nullptr;
    if (font && text && !text->is_null()) {
        // The header is measured again only when its text differs from the cached one or no width
        // is cached yet. The fraction is cut off, so 35.7 counts as 35.
        if (!(*text == m_cached_header_text) || m_cached_header_width == 0.0) {
            m_cached_header_width = std::trunc(font->inq_string_width(*text, inq_canvas()));
            m_cached_header_text = *text;
        }
        width = std::max(width, m_cached_header_width);
    }
    return width;
}

void DisplayColumn::draw_cells_moved_vertically_by(GraphicCanvasPainter_PBC* painter, int rows,
                                                   KRVDrawState state) {
    DisplaySubColumn::draw_cells_moved_vertically_by(painter, rows, state);
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->draw_cells_moved_vertically_by(painter, rows, state);
    }
}

bool DisplayColumn::can_move_cells_vertically_by(int rows) {
    // Asks the column's own cells and then each child; a single refusal stops the move for all of
    // them. Nothing is moved here, so the question can be put at each step of a drag.
    if (!DisplaySubColumn::can_move_cells_vertically_by(rows)) {
        return false;
    }
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (!child->can_move_cells_vertically_by(rows)) {
            return false;
        }
    }
    return true;
}

void DisplayColumn::move_cells_vertically_by(int rows) {
    // Makes no check of its own: ask can_move_cells_vertically_by first, or some children may be
    // moved where another would have refused.
    DisplaySubColumn::move_cells_vertically_by(rows);
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->move_cells_vertically_by(rows);
    }
}

DisplaySubColumn* DisplayColumn::find_first_selected_sub_column() {
    // Searches depth first in display order. The column itself is not returned, even when it is
    // selected.
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (DisplaySubColumn* found = child->find_first_selected_sub_column()) {
            return found;
        }
    }
    return nullptr;
}

DisplayKeyCell* DisplayColumn::inq_chose_hold_control(const Vector2& point) {
    BoundingBox b = inq_bounds();
    // A point outside the column ends the search here, without asking the children.
    if (b.is_empty() || !b.is_inside(point)) {
        return nullptr;
    }
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (DisplayKeyCell* cell = child->inq_chose_hold_control(point)) {
            return cell;
        }
    }
    return nullptr;
}

ColumnSubInspector* DisplayColumn::inq_column_sub_inspector() {
    Column* column = inq_column();
    // The inspector is chosen by the class name of the column's node; a column without a node has
    // none.
    XSNode* node = column ? column->inq_node() : nullptr;
    return node ? XSUIFactory::get_inspector(node->class_name()) : nullptr;
}

void DisplayColumn::about_to_change_length(int new_length) {
    // ChangeLengthEvt announces the change on the sheet display before it resizes the model, so
    // the model still has its old length at this point; have_changed_length is the call that
    // follows the resize.
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->about_to_change_length(new_length);
    }
}

void DisplayColumn::have_changed_length() {
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->have_changed_length();
    }
}

void DisplayColumn::unit_offset_changed(double offset) {
    for (DisplaySubColumn* child : children_of(m_children)) {
        child->unit_offset_changed(offset);
    }
}

void DisplayColumn::unselect_contents() {
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (child->is_selected()) {
            child->unselect_contents();
        }
    }
}

void DisplayColumn::did_update() {
    // Children are brought up to date before the column itself, and only when its contents are
    // marked as needing it.
    if (inq_contents_need_update()) {
        for (DisplaySubColumn* child : children_of(m_children)) {
            child->did_update();
        }
    }
    DisplaySubColumn::did_update();
}

void DisplayColumn::perform_show_and_hide(int which, int how) {
    bool any_selected = false;
    bool any_refuses = false;
    for (DisplaySubColumn* child : children_of(m_children)) {
        any_selected = any_selected || child->is_selected();
        any_refuses = any_refuses || !child->inq_can_hide();
    }
    // An unselected column stands back if a child is selected or refuses to hide, unless how is
    // -1. With how 0 and one of three children selected it returns here; with -1 it goes on to the
    // base class.
    if (!is_selected() && how != -1 && (any_selected || any_refuses)) {
        return;
    }
    // A selected column may go on with selected children, but one child that cannot be hidden
    // stops it, whatever how is.
    if (is_selected() && any_refuses) {
        return;
    }
    DisplaySubColumn::perform_show_and_hide(which, how);
}

// ---- Children

void DisplayColumn::add_sub_column(DisplaySubColumn* child, bool recalc, DisplaySubColumn* after) {
    if (!child) {
        return;
    }
    // Displays from create_new_display_sub_column arrive without a container, so this is where
    // they are attached.
    child->set_container(this);
    GraphicCanvas_PBC* canvas = inq_canvas();
    // The child must be on the canvas before install_contents runs, because a nested column puts
    // its own children on the canvas it finds there.
    if (canvas && !canvas->inq_has_graphic(child)) {
        canvas->add_graphic(child);
    }
    // With after at index 2 the child goes in at 3. A null after, or one that is not a child here,
    // puts it at the end.
    int index = after ? m_children.find_index_of(after) : -1;
    if (index >= 0) {
        m_children.insert_at(index + 1, child);
    } else {
        m_children.add(child);
    }
    child->install_contents();
    // Comes after install_contents, since a nested column's minimum width is the sum of children
    // that do not exist until then.
    child->set_width(child->calc_minimum_required_width());
    if (recalc) {
        set_needs_column_size_recalc();
    }
    if (DisplayXSheet* sheet = inq_display_xsheet()) {
        // A new child may bring a taller font, so the sheet's row height is set again; the cast
        // drops any fraction.
        sheet->set_row_height(static_cast<int>(inq_min_row_height()));
    }
}

void DisplayColumn::add_sub_column_in_model_place(DisplaySubColumn* child) {
    Column* column = inq_column();
    SubColumn* sub = child != nullptr ? child->inq_sub_column() : nullptr;
    // A child whose sub-column is not in this column's model has no place to look up and goes to
    // the end.
    if (column == nullptr || sub == nullptr ||
        column->inq_sub_column_list()->find_index_of(sub) < 0) {
        add_sub_column(child, true, nullptr);
        return;
    }
    // Finds the nearest earlier sibling that is already shown here. In a model order of A, B, C, D
    // with A and D shown, adding C stops at C with after set to A, which gives A, C, D.
    DisplaySubColumn* after = nullptr;
    for (KRVObject* o : *column->inq_sub_column_list()) {
        auto* sibling = static_cast<SubColumn*>(o);
        if (sibling == sub) {
            break;
        }
        DisplaySubColumn* shown = sibling->inq_display_graphic();
        if (shown != nullptr && m_children.find_index_of(shown) >= 0) {
            after = shown;
        }
    }
    add_sub_column(child, true, after);
    // No earlier sibling is shown, so the child belongs at the front, but a null after has just
    // put it at the end. It is taken out and inserted at 0.
    if (after == nullptr && m_children.take(child) != nullptr) {
        m_children.insert_at(0, child);
    }
}

DisplaySubColumn* DisplayColumn::add_sub_column(SubColumn* sub_column, DisplaySubColumn* after) {
    // Makes the display only; the model's list of sub-columns is not touched.
    if (!inq_column() || !sub_column) {
        return nullptr;
    }
    DisplaySubColumn* child = create_new_display_sub_column(sub_column);
    if (!child) {
        return nullptr;
    }
    add_sub_column(child, true, after);
    return child;
}

SubColumn* DisplayColumn::remove_sub_column(SubColumn* sub_column) {
    if (!sub_column || !inq_column()) {
        return nullptr;
    }
    // The display is taken off and deleted while its sub-column is still in the model. Only a
    // display that is a child here is deleted.
    if (DisplaySubColumn* display = sub_column->inq_display_graphic()) {
        if (m_children.find_index_of(display) >= 0) {
            delete remove_sub_column(display);
        }
    }
    return inq_column()->remove_sub_column(sub_column);
}

DisplaySubColumn* DisplayColumn::remove_sub_column(DisplaySubColumn* child) {
    if (!child || m_children.find_index_of(child) < 0) {
        return nullptr;
    }
    // Contents are taken down while the child still has its container and canvas.
    child->uninstall_contents();
    // Unselected while still in the tree, so the column selection list
    // never keeps a sub-column that left the sheet.
    if (child->is_selected()) {
        child->set_selected(false);
    }
    m_children.remove(child);
    child->set_container(nullptr);
    if (GraphicCanvas_PBC* canvas = child->inq_canvas()) {
        canvas->remove_selection(child);
        canvas->remove_graphic(child, false);
    }
    update_width();
    // The child is not deleted: it is handed to the caller, off the canvas and without a
    // container.
    return child;
}

void DisplayColumn::recalc_column_positions_and_width() {
    Vector2 p = m_top_point;
    bool visible = inq_contents_visible();
    for (DisplaySubColumn* child : children_of(m_children)) {
        // A nested column lays out its own children from its top point, so that point is set
        // before the recursion, and the recursion comes before its width is read below.
        child->set_top_point(p);
        if (child->inq_sub_column() && child->inq_sub_column()->is_column()) {
            if (auto* column = dynamic_cast<DisplayColumn*>(child)) {
                column->recalc_column_positions_and_width();
            }
        }
        if (visible) {
            p.x += child->inq_width();
        }
    }
    // From x 100, children of 30 and 20 stand at 100 and 130 and give a width of 50. When the
    // contents are not visible, p stays put and the minimum width decides.
    set_width(std::max(p.x - m_top_point.x, calc_minimum_required_width()));
}

DisplaySubColumn* DisplayColumn::create_new_display_sub_column(SubColumn* sub_column) {
    return XSUIFactory::create_sub_column(sub_column->class_name(), sub_column, nullptr);
}

void DisplayColumn::update_width() {
    // Only the outermost column marks the layout as stale, because a changed width shifts
    // everything to its right on the sheet.
    if (m_container) {
        m_container->update_width();
        return;
    }
    set_needs_column_size_recalc();
    if (DisplayXSheet* sheet = inq_display_xsheet()) {
        sheet->set_needs_update();
    }
}

bool DisplayColumn::move_sub_column_to(DisplaySubColumn* child, const Vector2& point) {
    int index = m_children.find_index_of(child);
    if (index < 0) {
        return false;
    }
    // The drawn bounds decide where the child's edges are; its top point and width serve only
    // while the bounds are empty.
    BoundingBox cb = child->inq_bounds();
    double left = child->inq_top_point().x;
    double right = left + child->inq_width();
    if (!cb.is_empty()) {
        left = cb.inq_min().x;
        right = cb.inq_max().x;
    }
    bool moving_right = point.x > right;
    bool moving_left = point.x < left;
    if (!moving_right && !moving_left) {
        return false;
    }
    std::vector<DisplaySubColumn*> all = children_of(m_children);
    int n = static_cast<int>(all.size());
    // The block that moves is the unbroken run of selected columns around child. In A, B, C, D, E
    // with B, C and E selected, dragging C moves B and C and leaves E. The child belongs to the
    // block even when it is not selected.
    int first = index;
    while (first > 0 && all[first - 1]->is_selected()) {
        --first;
    }
    int last = index;
    while (last + 1 < n && all[last + 1]->is_selected()) {
        ++last;
    }
    auto left_of = [](DisplaySubColumn* d) { return d->inq_top_point().x; };
    auto right_of = [](DisplaySubColumn* d) { return d->inq_top_point().x + d->inq_width(); };
    std::vector<DisplaySubColumn*> block(all.begin() + first, all.begin() + last + 1);
    std::vector<DisplaySubColumn*> rest;
    for (int i = 0; i < n; ++i) {
        if (i < first || i > last) {
            rest.push_back(all[i]);
        }
    }
    std::vector<DisplaySubColumn*> result;
    if (moving_right) {
        // The first test was against child alone. The pointer must also be past the block's end,
        // or it is still over another column of the block.
        if (!(point.x > right_of(all[last]))) {
            return false;
        }
        // The block goes in front of the first column whose right edge lies beyond the pointer, or
        // to the end if there is none. With A, B, C and D each 20 wide from 0, dragging A to 45
        // passes B's edge at 40 and stops at C's at 60, giving B, A, C, D. At 25 the order stays
        // the same.
        DisplaySubColumn* target = nullptr;
        for (int i = last + 1; i < n; ++i) {
            if (right_of(all[i]) > point.x) {
                target = all[i];
                break;
            }
        }
        for (DisplaySubColumn* d : rest) {
            if (d == target) {
                result.insert(result.end(), block.begin(), block.end());
            }
            result.push_back(d);
        }
        if (!target) {
            result.insert(result.end(), block.begin(), block.end());
        }
    } else {
        if (!(point.x < left_of(all[first]))) {
            return false;
        }
        // The mirror case: the block goes behind the nearest column whose left edge is left of the
        // pointer, or to the front. In the same layout, dragging D to 35 skips C at 40 and finds B
        // at 20, giving A, B, D, C.
        DisplaySubColumn* target = nullptr;
        for (int i = first - 1; i >= 0; --i) {
            if (left_of(all[i]) < point.x) {
                target = all[i];
                break;
            }
        }
        if (!target) {
            result.insert(result.end(), block.begin(), block.end());
        }
        for (DisplaySubColumn* d : rest) {
            result.push_back(d);
            if (d == target) {
                result.insert(result.end(), block.begin(), block.end());
            }
        }
    }
    // Only the displayed order changes; the model follows when match_column_lists is called. The
    // new layout is made at once, so the next pointer position is compared with the new places.
    m_children.clear();
    for (DisplaySubColumn* d : result) {
        m_children.add(d);
    }
    recalc_column_positions_and_width();
    set_bounds();
    return true;
}

bool DisplayColumn::update_display_columns() {
    Column* column = inq_column();
    if (!column) {
        return false;
    }
    // The former children are kept aside while the list is rebuilt in model order. With A, B, C
    // shown and a model of C, A, D, the list becomes C, A and a new D, and B is left for the
    // clean-up below.
    std::vector<DisplaySubColumn*> old = children_of(m_children);
    m_children.clear();
    std::vector<SubColumn*> subs;
    for (KRVObject* o : *column->inq_sub_column_list()) {
        subs.push_back(static_cast<SubColumn*>(o));
    }
    for (SubColumn* sub : subs) {
        DisplaySubColumn* display = sub->inq_display_graphic();
        if (display) {
            display->set_container(this);
            m_children.add(display);
            if (GraphicCanvas_PBC* canvas = inq_canvas()) {
                // Contents are installed only for a display that was not on the canvas yet.
                if (!canvas->inq_has_graphic(display)) {
                    canvas->add_graphic(display);
                    display->install_contents();
                }
            }
            if (sub->is_column()) {
                if (auto* child_column = dynamic_cast<DisplayColumn*>(display)) {
                    // A reused nested column may itself be out of step with its model, so it is
                    // rebuilt in the same way.
                    child_column->update_display_columns();
                }
            }
        } else if (DisplaySubColumn* child = create_new_display_sub_column(sub)) {
            add_sub_column(child, false, nullptr);
        }
    }
    // A display left over matches no sub-column of the model any more:
    // take it off as a display (never read it as a model object).
    for (DisplaySubColumn* stale : old) {
        if (m_children.find_index_of(stale) >= 0) {
            continue;
        }
        // The canvas is fetched while the display still has its container, and is used after its
        // contents are gone.
        GraphicCanvas_PBC* canvas = stale->inq_canvas();
        if (stale->is_selected()) {
            stale->set_selected(false);
        }
        stale->uninstall_contents();
        if (canvas) {
            canvas->remove_selection(stale);
            canvas->remove_graphic(stale, false);
        }
        stale->set_container(nullptr);
        if (DisplayXSheet* sheet = inq_display_xsheet()) {
            DisplaySubColumn* current = sheet->inq_current_sub_col();
            // The sheet must not keep a current sub-column that is about to be deleted. Children
            // of a stale column count too, because its destructor deletes them.
            if (current == stale || (current && current->inq_container() == stale)) {
                sheet->set_current_column(nullptr, false);
            }
        }
        delete stale;
    }
    column->set_needs_saving();
    return true;
}

double DisplayColumn::inq_min_row_height() {
    // The tallest font among the direct children plus 5.0: heights 12 and 14 give 19, and a column
    // without any fonts gives 5.0.
    double h = 0.0;
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (XSheetFont* font = child->inq_font()) {
            h = std::max(h, font->inq_height(inq_canvas()));
        }
    }
    return h + 5.0;
}

void DisplayColumn::match_column_lists() {
    Column* column = inq_column();
    if (!column) {
        return;
    }
    // Each sub-column is moved behind the one shown before it. A display order of C, A, B makes
    // the moves C after null, A after C and B after A, so the model ends up in the same order.
    SubColumn* after = nullptr;
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (SubColumn* sub = child->inq_sub_column()) {
            column->move_sub_column(sub, after);
            after = sub;
        }
    }
    column->set_needs_saving();
}

void DisplayColumn::hide_empty_sub_columns(bool selected) {
    for (DisplaySubColumn* child : children_of(m_children)) {
        // The argument picks the group: true hides empty children that are selected, false those
        // that are not. Children that cannot be hidden or already are hidden are passed over.
        if (child->is_selected() == selected && child->inq_can_hide() && !child->inq_is_hidden() &&
            child->inq_sub_column() && child->inq_sub_column()->is_empty()) {
            child->set_hidden();
        }
    }
}

void DisplayColumn::show_hidden_sub_columns() {
    // Acts only for a selected column, and shows its direct children only.
    if (!is_selected()) {
        return;
    }
    for (DisplaySubColumn* child : children_of(m_children)) {
        if (child->inq_is_hidden()) {
            child->set_fully_shown();
        }
    }
}

void DisplayColumn::save_preferences() {
    Column* column = inq_column();
    if (column && column->inq_node()) {
        column->inq_node()->store_column_preferences();
    }
}

void DisplayColumn::set_sub_column_list(const KRVLinkedList& children) {
    // Replaces the order and nothing else: containers, model, positions and bounds are left to the
    // caller, as ColumnOrderEvt::restore does with its three further calls. The argument must not
    // be this column's own list, which is emptied before the copy.
    m_children.clear();
    for (KRVObject* o : children) {
        m_children.add(o);
    }
}
