/*
 * Lays out a drawing list as thumbnails on a canvas and keeps the image selection in step with a
 * current-drawing manager. rebuild() makes one thumbnail per list position, so cells, m_thumbs and
 * the list share an index. Stepping, goto and following all end in set_sel(), which clamps, marks,
 * queues redraws and then hands the drawing ids over through push(). While tracking is on, a
 * Follower brings the manager's changes back through follow(), and m_pushing breaks the loop
 * between the two. Code that edits the list must call the matching reset_after_ or
 * clean_up_after_delete method afterwards.
 */
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"

#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvasMode.h"

#include <algorithm>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrDrawWatcher.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/pgfvui/DisplaySeqDraw.h"

// Passes the manager's notices to follow(). The browser owns it, so m_owner stays valid, but it
// must be taken off the manager before it is destroyed.
class SeqBrowserCanvas_PBC::Follower : public CurrDrawWatcher {
  public:
    explicit Follower(SeqBrowserCanvas_PBC* owner) : m_owner(owner) {}
    void curr_changed(int, int entered_id) override { m_owner->follow(entered_id); }

  private:
    SeqBrowserCanvas_PBC* m_owner;
};

SeqBrowserCanvas_PBC::SeqBrowserCanvas_PBC() {
    set_display_mode(2);
}

// Closing here, while the base canvas still exists, lets the thumbnails be removed through it and
// takes the follower off the manager before m_follower goes. The manager must therefore outlive a
// browser that is still open.
SeqBrowserCanvas_PBC::~SeqBrowserCanvas_PBC() {
    close();
}

void SeqBrowserCanvas_PBC::display_primitives(const KRVRectangle& area) {
    if (inq_painter()) {
        std::vector<DisplayDraw*> shown;
        for (DisplayGraphic* g : inq_graphics_in(BoundingBox(area))) {
            // Placeholders and graphics that are not thumbnails are left to the base call below.
            auto* t = dynamic_cast<DisplaySeqDraw*>(g);
            if (t && !t->inq_is_placeholder()) {
                shown.push_back(t);
            }
        }
        DisplayDraw::render_together(shown, *inq_painter());
    }
    ZtCanvas_PBC::display_primitives(area);
}

// Looked up afresh on each call, so a watcher must be removed while m_mngr still has the value it
// was added under.
CurrDrawMngr* SeqBrowserCanvas_PBC::mngr() const {
    return m_mngr ? m_mngr : CurrDrawMngr::inq_sysmngr();
}

void SeqBrowserCanvas_PBC::set_list(DrawingList* list, CurrDrawMngr* mngr) {
    // Must come before m_mngr changes: afterwards mngr() would name the new manager and the old
    // one would keep the watcher.
    if (m_follower) {
        this->mngr()->remove_watcher(m_follower.get());
    }
    m_list = list;
    m_mngr = mngr;
    // Setting a list reopens a closed browser.
    m_closed = false;
    m_sel_start = m_sel_end = m_name_start = m_name_end = -1;
    if (m_follower) {
        this->mngr()->add_watcher(m_follower.get());
    }
    rebuild();
}

DisplaySeqDraw* SeqBrowserCanvas_PBC::inq_thumbnail(int pos) const {
    return pos >= 0 && pos < inq_num_thumbnails() ? m_thumbs[pos] : nullptr;
}

bool SeqBrowserCanvas_PBC::inq_display_mode_supported(int mode) const {
    return mode == 2 || mode == 9;
}

bool SeqBrowserCanvas_PBC::set_orientation(int o) {
    if (o < 0 || o > 2) {
        return false;
    }
    if (o != m_orientation) {
        m_orientation = o;
        rebuild();
    }
    return true;
}

void SeqBrowserCanvas_PBC::set_grid_columns(int n) {
    // inq_cell() divides by the column count, so it may not reach 0.
    n = std::max(1, n);
    if (n != m_grid_columns) {
        m_grid_columns = n;
        // In a row or column the number is just kept, for when the grid is chosen.
        if (m_orientation == 2) {
            rebuild();
        }
    }
}

// The inverse of position_at(). With 4 grid columns, position 5 is column 1, row 1, so its cell
// starts at (120, -280) and reaches up to y = -140. The position is not checked against the list,
// which redraw_cells() relies on.
KRVRectangle SeqBrowserCanvas_PBC::inq_cell(int pos) const {
    int col = pos;
    int row = 0;
    if (m_orientation == 1) {
        col = 0;
        row = pos;
    } else if (m_orientation == 2) {
        col = pos % m_grid_columns;
        row = pos / m_grid_columns;
    }
    // Rows go down the screen: canvas y grows upward.
    return KRVRectangle(Vector2(col * cell_width, -(row + 1) * cell_height), cell_width,
                        cell_height);
}

int SeqBrowserCanvas_PBC::position_at(const Vector2& p) const {
    // Tested before the casts, which truncate toward zero: x = -5 would otherwise land in column
    // 0.
    if (p.y > 0 || p.x < 0) {
        return -1;
    }
    const int col = static_cast<int>(p.x / cell_width);
    const int row = static_cast<int>(-p.y / cell_height);
    int pos = -1;
    if (m_orientation == 0) {
        pos = row == 0 ? col : -1;
    } else if (m_orientation == 1) {
        pos = col == 0 ? row : -1;
    } else if (col < m_grid_columns) {
        // The column test matters: without it a point right of a 4-column grid, say column 4 of
        // row 0, would give position 4, the first cell of the next row.
        pos = row * m_grid_columns + col;
    }
    return pos >= 0 && pos < inq_num_thumbnails() ? pos : -1;
}

KRVRectangle SeqBrowserCanvas_PBC::inq_name_area(int pos) const {
    const DisplaySeqDraw* t = inq_thumbnail(pos);
    if (t == nullptr) {
        return KRVRectangle();
    }
    const KRVRectangle cell = inq_cell(pos);
    // From the cell's bottom up to the picture's: the name line plus the margin that rebuild()
    // leaves above it.
    return KRVRectangle(cell.inq_origin(), cell.inq_width(),
                        t->inq_box().inq_bottom() - cell.inq_bottom());
}

void SeqBrowserCanvas_PBC::rebuild() {
    for (DisplaySeqDraw* t : m_thumbs) {
        remove_graphic(t, true);
    }
    m_thumbs.clear();
    // A closed browser counts as empty, so a late call here brings no thumbnails back.
    const int n = (m_list && !m_closed) ? m_list->size() : 0;
    BoundingBox all;
    for (int i = 0; i < n; ++i) {
        const KRVRectangle cell = inq_cell(i);
        // The image box sits above the name line, with a margin all round.
        const double m = 8.0;
        // With the margin of 8 the box is 120 - 16 = 104 wide, whatever the drawing's own size.
        const KRVRectangle box(
            Vector2(cell.inq_left() + m, cell.inq_bottom() + DisplaySeqDraw::name_height + m),
            cell.inq_width() - 2 * m, cell.inq_height() - DisplaySeqDraw::name_height - 2 * m);
        auto* t = new DisplaySeqDraw(m_list->inq_id(i), box, m_thumbnail_colours);
        add_graphic(t);
        m_thumbs.push_back(t);
        all.add(cell);
    }
    if (all.is_empty()) {
        clear_frame();
    } else {
        set_frame(KRVRectangle(all.inq_min(), all.inq_max()));
    }
    // The new thumbnails know nothing of the selection, so the marks are put on again.
    apply_marks();
    need_redraw();
}

void SeqBrowserCanvas_PBC::set_thumbnail_colours(const LCol2VisAtt* map) {
    // Compares the pointer, not the colours behind it.
    if (map == m_thumbnail_colours) {
        return;
    }
    m_thumbnail_colours = map;
    for (int i = 0; i < inq_num_thumbnails(); ++i) {
        remake_thumbnail(i);
    }
    need_redraw();
}

std::unique_ptr<DrawableUpdate> SeqBrowserCanvas_PBC::new_DrawableUpdate_for(
    const DisplayDraw& dd, const Drawing* d, const IntZoom2& zoom, const IntVector2& offset) {
    // A painter looks for what is painted yet: a thumbnail with colours
    // shows the drawing as painted. Its look depends only on the canvas's
    // mode, so the renders kept under the mode's key stay right.
    if (inq_display_mode() == ZtCanvasMode::draft && dd.inq_lcol2visatt() != nullptr) {
        return std::make_unique<ModeDrawableUpdate>(d, zoom, offset, dd.inq_lcol2visatt(),
                                                    ZtCanvasMode::paint, inq_display_markup(), 0);
    }
    return ZtCanvas_PBC::new_DrawableUpdate_for(dd, d, zoom, offset);
}

// The caller must pass a valid position and ask for the redraw.
void SeqBrowserCanvas_PBC::remake_thumbnail(int pos) {
    DisplaySeqDraw* old = m_thumbs[pos];
    // A drawing that grew or shrank keeps its cell: the box is the cell's,
    // the fit inside it is the drawing's.
    auto* t = new DisplaySeqDraw(old->inq_id(), old->inq_box(), m_thumbnail_colours);
    // Everything needed from the old thumbnail is read before remove_graphic() below deletes it.
    t->set_image_selected(old->inq_image_selected());
    t->set_name_selected(old->inq_name_selected());
    remove_graphic(old, true);
    add_graphic(t);
    m_thumbs[pos] = t;
}

void SeqBrowserCanvas_PBC::resize() {
    ZtCanvas_PBC::resize();
    const double height = inq_s_area().inq_height();
    // Skipped until a real height has been seen, and when the height is unchanged.
    if (m_sized_height > 0 && height > 0 && height != m_sized_height) {
        // Keeps origin.y + height / zoom constant. Going from 600 to 500 pixels at zoom 2 raises
        // the origin by 50 canvas units.
        const Vector2 origin = inq_zoom_xy();
        set_zoom_xy(origin.x, origin.y + (m_sized_height - height) / GraphicCanvas_PBC::inq_zoom());
    }
    m_sized_height = height;
}

void SeqBrowserCanvas_PBC::update() {
    for (int i = 0; i < inq_num_thumbnails(); ++i) {
        switch (m_thumbs[i]->check_drawing()) {
            case DisplaySeqDraw::DrawingChange::none:
                // Goes on to the next thumbnail; the two cases below leave the switch and reach
                // redraw_cells().
                continue;
            case DisplaySeqDraw::DrawingChange::layout:
                remake_thumbnail(i);
                break;
            case DisplaySeqDraw::DrawingChange::contents:
                break;
        }
        redraw_cells(i, i);
    }
    // Comes last so that the cells queued above are handed to the view in this same pass.
    ZtCanvas_PBC::update();
}

// With no selection both ends are -1, and no position satisfies i < -1, so every mark is cleared.
void SeqBrowserCanvas_PBC::apply_marks() {
    for (int i = 0; i < inq_num_thumbnails(); ++i) {
        m_thumbs[i]->set_image_selected(m_images_selected && i >= m_sel_start && i < m_sel_end);
        m_thumbs[i]->set_name_selected(m_names_selected && i >= m_name_start && i < m_name_end);
    }
}

void SeqBrowserCanvas_PBC::set_sel_kind(bool images, bool names) {
    if (images == m_images_selected && names == m_names_selected) {
        return;
    }
    m_images_selected = images;
    m_names_selected = names;
    apply_marks();
    need_redraw();
}

// In a list of 5, [3, 9) becomes [3, 5) and [7, 9) becomes [4, 5). The start is clamped first
// because the end's lower limit is start + 1, which then never exceeds the size.
bool SeqBrowserCanvas_PBC::clamp(int* start, int* end) const {
    const int size = m_list ? m_list->size() : 0;
    if (size == 0 || *end <= *start) {
        return false;
    }
    *start = std::clamp(*start, 0, size - 1);
    *end = std::clamp(*end, *start + 1, size);
    return true;
}

bool SeqBrowserCanvas_PBC::set_sel(int start, int end) {
    if (m_closed || !clamp(&start, &end)) {
        return false;
    }
    // The old range is kept because its cells need redrawing too, to take their marks off.
    const int old_start = m_sel_start;
    const int old_end = m_sel_end;
    m_sel_start = m_name_start = start;
    m_sel_end = m_name_end = end;
    apply_marks();
    if (old_start >= 0) {
        redraw_cells(old_start, old_end - 1);
    }
    redraw_cells(start, end - 1);
    // Pushed once the new selection and marks are in place, since watchers run inside the call and
    // may read them.
    push();
    if (m_track_state == 2) {
        show_cell(start);
    }
    return true;
}

void SeqBrowserCanvas_PBC::inq_sel(int* start, int* end) const {
    if (start) {
        *start = m_sel_start;
    }
    if (end) {
        *end = m_sel_end;
    }
}

bool SeqBrowserCanvas_PBC::set_name_sel(int start, int end) {
    if (m_closed || !clamp(&start, &end)) {
        return false;
    }
    m_name_start = start;
    m_name_end = end;
    apply_marks();
    need_redraw();
    return true;
}

void SeqBrowserCanvas_PBC::inq_name_sel(int* start, int* end) const {
    if (start) {
        *start = m_name_start;
    }
    if (end) {
        *end = m_name_end;
    }
}

bool SeqBrowserCanvas_PBC::f_forward() {
    const int size = m_list ? m_list->size() : 0;
    if (size == 0) {
        return false;
    }
    // Steps from the first selected position, so from [1, 4) the next selection is [2, 3).
    int next = m_sel_start < 0 ? 0 : m_sel_start + 1;
    if (next >= size) {
        if (!m_wrap) {
            return false;
        }
        next = 0;
    }
    return set_sel(next, next + 1);
}

bool SeqBrowserCanvas_PBC::f_backward() {
    const int size = m_list ? m_list->size() : 0;
    if (size == 0) {
        return false;
    }
    int prev = m_sel_start < 0 ? size - 1 : m_sel_start - 1;
    if (prev < 0) {
        if (!m_wrap) {
            return false;
        }
        prev = size - 1;
    }
    return set_sel(prev, prev + 1);
}

bool SeqBrowserCanvas_PBC::f_goto(int pos) {
    // Refused here because set_sel() would clamp a position past the end to the last drawing.
    if (!m_list || pos < 0 || pos >= m_list->size()) {
        return false;
    }
    return set_sel(pos, pos + 1);
}

bool SeqBrowserCanvas_PBC::f_goto_draw_desc(const KRVString& name) {
    for (int i = 0; i < inq_num_thumbnails(); ++i) {
        // Compares the names the thumbnails hold, so nothing is found once the browser is closed.
        if (m_thumbs[i]->inq_name() == name) {
            return f_goto(i);
        }
    }
    return false;
}

void SeqBrowserCanvas_PBC::push() {
    if (!m_list || m_sel_start < 0) {
        return;
    }
    // A watcher that steps the browser must not feed back into it.
    m_pushing = true;
    // The neighbours are those of the first selected position, even when several drawings are
    // selected.
    mngr()->set_curr_prev_next(m_list->inq_id(m_sel_start), m_list->inq_id(m_sel_start - 1),
                               m_list->inq_id(m_sel_start + 1));
    m_pushing = false;
}

void SeqBrowserCanvas_PBC::reset_curr_draw() {
    if (!m_closed) {
        push();
    }
}

void SeqBrowserCanvas_PBC::goto_current_frame() {
    reset_curr_draw();
    // Scrolls in any track state, unlike set_sel(), which does so in state 2.
    if (m_sel_start >= 0) {
        show_cell(m_sel_start);
    }
}

bool SeqBrowserCanvas_PBC::set_track_state(int s) {
    if (s < 0 || s > 2) {
        return false;
    }
    m_track_state = s;
    // States 1 and 2 share one follower, so switching between them leaves the registration alone.
    if (s > 0 && !m_follower && !m_closed) {
        m_follower = std::make_unique<Follower>(this);
        mngr()->add_watcher(m_follower.get());
    } else if (s == 0 && m_follower) {
        mngr()->remove_watcher(m_follower.get());
        m_follower.reset();
    }
    return true;
}

void SeqBrowserCanvas_PBC::follow(int entered_id) {
    // Ignores the notice caused by the browser's own push().
    if (m_pushing || !m_list) {
        return;
    }
    const int pos = m_list->index_of(entered_id);
    // Leaving the selection alone when it already starts at pos keeps a range of several drawings
    // from shrinking to one. Otherwise set_sel() pushes again, which gives the manager the
    // neighbours from this list.
    if (pos >= 0 && pos != m_sel_start) {
        set_sel(pos, pos + 1);
    }
}

namespace {

// A null list counts 0, and drawings without a header are passed over.
template <typename Pred>
int count_headers(const DrawingList* list, Pred pred) {
    int n = 0;
    for (int i = 0; list && i < list->size(); ++i) {
        const Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        if (d && pred(*d)) {
            ++n;
        }
    }
    return n;
}

}  // namespace

int SeqBrowserCanvas_PBC::inq_num_frames() const {
    return m_list ? m_list->size() : 0;
}

int SeqBrowserCanvas_PBC::inq_num_processed() const {
    // Painted drawings, at status 2, are counted here as well.
    return count_headers(m_list, [](const Drawing& d) { return d.inq_process_status() >= 1; });
}

int SeqBrowserCanvas_PBC::inq_num_painted() const {
    return count_headers(m_list, [](const Drawing& d) { return d.inq_process_status() == 2; });
}

int SeqBrowserCanvas_PBC::inq_num_unscanned() const {
    // A drawing the store has no header for is unscanned, as before.
    const int known = count_headers(
        m_list, [](const Drawing& d) { return d.inq_process_status() >= 0 || d.inq_is_missing(); });
    // Of 10 drawings, 7 with a status of 0 or more, 1 missing and 2 without a header give 10 - 8 =
    // 2.
    return inq_num_frames() - known;
}

int SeqBrowserCanvas_PBC::inq_num_damaged() const {
    return count_headers(m_list, [](const Drawing& d) { return d.inq_is_missing(); });
}

void SeqBrowserCanvas_PBC::redraw_cells(int from, int to) {
    if (from > to) {
        std::swap(from, to);
    }
    BoundingBox area;
    // Both ends are included. The upper one is not cut to the list, so cells emptied by a deletion
    // can be redrawn too.
    for (int i = std::max(0, from); i <= to; ++i) {
        area.add(inq_cell(i));
    }
    if (!area.is_empty()) {
        need_redraw(area);
    }
}

void SeqBrowserCanvas_PBC::reset_after_replace(int pos) {
    rebuild();
    // rebuild() has asked for a full redraw; dropping that request first leaves just the changed
    // cell pending.
    clear_pending_redraw();
    redraw_cells(pos, pos);
}

void SeqBrowserCanvas_PBC::reset_after_move(int start, int dest, int n) {
    const int size = m_list ? m_list->size() : 0;
    // The list has already been reordered; its size is the same before and after, so the landing
    // position can still be worked out from the move's arguments.
    const int new_start = DrawingList::moved_start(size, start, dest, n);
    if (new_start >= 0 && m_sel_start >= 0) {
        // Where each old position went under the move.
        auto moved = [&](int p) {
            if (p >= start && p < start + n) {
                return new_start + (p - start);
            }
            if (new_start > start && p >= start + n && p < new_start + n) {
                return p - n;
            }
            if (new_start < start && p >= new_start && p < start) {
                return p + n;
            }
            return p;
        };
        // Moving 2 drawings from 1 to 3 sends positions 1 and 2 to 3 and 4, and the 3 and 4 they
        // passed back to 1 and 2.
        const int a = moved(m_sel_start);
        const int b = moved(m_sel_end - 1);
        // The move can swap the two ends: with [2, 4) selected, moving drawing 2 to 3 gives a = 3
        // and b = 2, and the range is still [2, 4).
        m_sel_start = std::min(a, b);
        m_sel_end = std::max(a, b) + 1;
        m_name_start = m_sel_start;
        m_name_end = m_sel_end;
    }
    rebuild();
    clear_pending_redraw();
    if (new_start >= 0) {
        redraw_cells(std::min(start, new_start), std::max(start, new_start) + n - 1);
    }
    push();
}

void SeqBrowserCanvas_PBC::clean_up_after_delete(int start, int n) {
    const int size = m_list ? m_list->size() : 0;
    // The list has already shrunk, so its former length is rebuilt from n.
    const int old_size = size + n;
    if (m_sel_start >= 0 && n > 0) {
        if (m_sel_end <= start) {
            // Before the deleted block: untouched.
        } else if (m_sel_start >= start + n) {
            // Deleting 3 drawings at 4 turns a selection of [8, 9) into [5, 6).
            m_sel_start -= n;
            m_sel_end -= n;
        } else if (size == 0) {
            m_sel_start = m_sel_end = -1;
        } else {
            // Reached when the selection overlaps the deleted block; it collapses to a single
            // drawing.
            const int p = std::min(start, size - 1);
            m_sel_start = p;
            m_sel_end = p + 1;
        }
        m_name_start = m_sel_start;
        m_name_end = m_sel_end;
    }
    rebuild();
    clear_pending_redraw();
    redraw_cells(start, old_size - 1);
    // Pushed even if the selection did not move, as its neighbours may have been deleted.
    if (m_sel_start >= 0) {
        push();
    } else {
        mngr()->set_curr_prev_next(-1, -1, -1);
    }
}

void SeqBrowserCanvas_PBC::show_cell(int pos) {
    if (pos < 0 || pos >= inq_num_thumbnails()) {
        return;
    }
    const KRVRectangle area = inq_area();
    // A view without a size has nothing to scroll.
    if (area.inq_width() <= 0 || area.inq_height() <= 0) {
        return;
    }
    const KRVRectangle cell = inq_cell(pos);
    Vector2 d(0, 0);
    // If the cell overhangs both sides, the left edge wins here, and the bottom edge below.
    if (cell.inq_left() < area.inq_left()) {
        d.x = area.inq_left() - cell.inq_left();
    } else if (cell.inq_right() > area.inq_right()) {
        d.x = area.inq_right() - cell.inq_right();
    }
    if (cell.inq_bottom() < area.inq_bottom()) {
        d.y = area.inq_bottom() - cell.inq_bottom();
    } else if (cell.inq_top() > area.inq_top()) {
        d.y = area.inq_top() - cell.inq_top();
    }
    if (d.x != 0 || d.y != 0) {
        pan_image(d);
    }
}

void SeqBrowserCanvas_PBC::clear() {
    // Forgotten first, so nothing called during the base clear can reach a deleted thumbnail
    // through m_thumbs.
    m_thumbs.clear();
    ZtCanvas_PBC::clear();
}

void SeqBrowserCanvas_PBC::close() {
    if (m_closed) {
        return;
    }
    // Set first, so set_sel() refuses any call that arrives from the manager's watchers during the
    // push below.
    m_closed = true;
    // The follower goes before the push of -1 ids, so the browser does not hear its own closing.
    if (m_follower) {
        mngr()->remove_watcher(m_follower.get());
        m_follower.reset();
    }
    m_track_state = 0;
    // A browser that never showed a list never set the current drawing.
    if (m_list) {
        mngr()->set_curr_prev_next(-1, -1, -1);
    }
    m_sel_start = m_sel_end = m_name_start = m_name_end = -1;
    for (DisplaySeqDraw* t : m_thumbs) {
        remove_graphic(t, true);
    }
    m_thumbs.clear();
}
