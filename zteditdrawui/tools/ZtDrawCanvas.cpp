/*
 * Keeps a painting canvas in step with the current drawing, view, colour maps and ink preferences,
 * and passes titles, zoom and counts to its window. The driver is update(), which compares the
 * shared managers with what the canvas last showed and rebuilds what differs. A drawing is locked
 * by set_draw() and unlocked by take_off_shown() or the destructor, so the shown graphic lives
 * inside that lock. The graphics are given plain pointers to colour maps owned by the canvas, so a
 * replacement map is handed over before the old one is dropped. Background colour and last display
 * mode are shared between canvases.
 */
#include "zteditdrawui/tools/ZtDrawCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileReferenceListIter.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/DisplayMipMap.h"
#include "platform/panelkit/GraphicWindow.h"
#include "platform/panelkit/Toolkit_PBC.h"
#include "platform/pgfvui/ComposedDrawableUpdate.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/PlacePaintDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/ZtfcRect.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ExtraDrawingGraphic.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

namespace {

// Returned by reference so that set_background_colour() can write the one shared value; the local
// static makes it ready at first use, whatever the order of static initialisation.
KRVColour& background_colour() {
    static KRVColour colour(0.833);
    return colour;
}

int g_last_display_mode = ZtCanvasMode::paint;

// Every painting canvas that exists, oldest first.
std::vector<ZtDrawCanvas*>& canvases() {
    static std::vector<ZtDrawCanvas*> all;
    return all;
}

}  // namespace

ZtDrawCanvas::ZtDrawCanvas() {
    set_clear_colour(background_colour());
    // The base version is named outright because this class's own set_display_mode() would also
    // apply edits and report to a window, which a canvas under construction is not ready for.
    ZtCanvas_PBC::set_display_mode(g_last_display_mode);
    m_seen_scale = GraphicCanvas_PBC::inq_zoom();
    canvases().push_back(this);
}

ZtDrawCanvas::~ZtDrawCanvas() {
    auto& all = canvases();
    // Leaving the list here keeps set_background_colour() and inq_curr_canvas() from reaching a
    // destroyed canvas.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The hooks belong to a toolkit that may be going too.
    m_hooks = ToolHooks();
    // Gives back the lock set_draw() took. An id of -1 means no lock is held.
    if (m_locked_id != -1) {
        DrawingProvider::unlock(m_locked_id);
        m_locked_id = -1;
    }
    m_shown_id = -1;
}

// The current canvas is the one created last, not the one with focus; when it is destroyed, the
// next newest takes its place.
ZtDrawCanvas* ZtDrawCanvas::inq_curr_canvas() {
    return canvases().empty() ? nullptr : canvases().back();
}

void ZtDrawCanvas::set_background_colour(const KRVColour& colour) {
    background_colour() = colour;
    for (ZtDrawCanvas* canvas : canvases()) {
        canvas->set_clear_colour(colour);
        canvas->need_redraw();
    }
}

const KRVColour& ZtDrawCanvas::inq_background_colour() {
    return background_colour();
}

// Text editing is closed before the hook runs. The result reports the hook alone, so it is false
// without a hook even if text was being edited.
bool ZtDrawCanvas::apply_edits() {
    end_text_editing();
    return m_hooks.apply_edits ? m_hooks.apply_edits() : false;
}

KRVString ZtDrawCanvas::inq_pending_edit_label() const {
    return m_hooks.pending_edit_label ? m_hooks.pending_edit_label() : KRVString();
}

void ZtDrawCanvas::report_message(const KRVString& text) {
    if (ZtDrawWindow_PBC* window = draw_window()) {
        window->report_edit_message(text);
    }
}

ZtDrawWindow_PBC* ZtDrawCanvas::draw_window() const {
    return dynamic_cast<ZtDrawWindow_PBC*>(inq_window());
}

void ZtDrawCanvas::set_change_rec(std::unique_ptr<ChangeRecorder> recorder) {
    // The change tracker gets the new recorder before the assignment below destroys the old one,
    // so it is not left pointing at a dead recorder.
    m_changes.set_canvas_recorder(recorder.get());
    m_own_recorder = std::move(recorder);
}

bool ZtDrawCanvas::inq_ink_not_paint() const {
    // The tool's hook decides only while the canvas is in a window; otherwise the base class
    // answers.
    if (inq_window() != nullptr && m_hooks.ink_not_paint) {
        return m_hooks.ink_not_paint();
    }
    return ZtCanvas_PBC::inq_ink_not_paint();
}

DisplayDraw* ZtDrawCanvas::inq_displaydraw() const {
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
            return dd;
        }
    }
    return nullptr;
}

void ZtDrawCanvas::set_non_place_paint_background(DisplayGraphic* background) {
    // The old background's bounds have to be asked for while it is still set, as its area must be
    // redrawn once it is gone.
    if (inq_background() != nullptr) {
        need_redraw(inq_background()->inq_bounds());
    }
    set_background(background);
    // Tells a picture installed here from the previous drawing that track mode puts behind. While
    // it is set, update_placepaint() leaves the background alone.
    m_background_installed = background != nullptr;
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
            // Cached renders depend on whether something is behind the drawing, so they cannot
            // outlive a change of background.
            dd->clear_cache();
        }
    }
    // A picture locked to the window has no area of its own.
    need_redraw();
}

void ZtDrawCanvas::update() {
    if (inq_clear_colour() != background_colour()) {
        set_clear_colour(background_colour());
        need_redraw();
    }
    // The view is settled before a drawing is put up, and the place-paint and map checks come
    // after, so that they look at the drawing now shown.
    sync_view_with_current();
    const int curr = CurrDrawMngr::inq_sysmngr()->inq_curr();
    if (curr != m_shown_id) {
        if (curr == -1) {
            // No drawing is current any more: the old one goes with its lock, the toolkit is
            // disabled, and a null drawing makes reset_bg_ref() drop the reference picture.
            take_off_shown();
            if (Toolkit_PBC* toolkit = inq_toolkit()) {
                toolkit->set_toolkit_enabled(false);
            }
            reset_bg_ref(nullptr);
            set_win_characteristics();
        } else {
            set_draw(curr);
        }
    }
    update_placepaint();
    if (shown_map_stale()) {
        renew_maps();
    }
    need_redraw(m_changes.unite_changes());
    // The counter stands for the whole preference list: a different count means the cached renders
    // may carry old ink colours, and remembering it avoids clearing them on each update.
    if (m_prefs != nullptr && m_prefs->inq_list()->inq_change_count() != m_pref_change_count) {
        m_pref_change_count = m_prefs->inq_list()->inq_change_count();
        for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
            if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
                dd->clear_cache();
            }
        }
        need_redraw();
    }
    ZtCanvas_PBC::update();
    report_unfilled();
}

void ZtDrawCanvas::sync_view_with_current() {
    const KRVRectangle& current = CurrViewMngr::inq_sysmngr()->inq_current();
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(current.inq_width() > 0) || !(current.inq_height() > 0)) {
        return;
    }
    // Compared as whole screen pixels, so a difference that vanishes in rounding does not start
    // another zoom. This matters because view_changed() writes the area reached back as the
    // current view.
    if (IntRect::roundoff(canvas2screen(current)) != IntRect::roundoff(inq_s_area())) {
        zoom_rect_to_win(current, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
    }
}

void ZtDrawCanvas::take_off_shown() {
    // The notes and arrows belong to the drawing going.
    MarkupCanvasInstaller::remove_notes(this);
    // The graphics are gathered first and removed in a second loop, since removing one during the
    // walk would cut the chain that inq_next() follows.
    std::vector<DisplayGraphic*> drawings;
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
            need_redraw(dd->inq_c_actual_drawing_bounds());
            drawings.push_back(g);
        }
    }
    for (DisplayGraphic* g : drawings) {
        remove_graphic(g, true);
    }
    // Unlocked after the graphics are gone, because a DisplayDraw still on the canvas could ask
    // for the drawing.
    if (m_locked_id != -1) {
        DrawingProvider::unlock(m_locked_id);
        m_locked_id = -1;
    }
    m_shown_id = -1;
}

void ZtDrawCanvas::set_draw(int id) {
    // Markup belongs to the outgoing drawing, so its area is collected now, while its graphics are
    // still in the list.
    if (inq_display_markup()) {
        BoundingBox marks;
        for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
            if (dynamic_cast<DisplayDraw*>(g) == nullptr) {
                marks.add(g->inq_bounds());
            }
        }
        need_redraw(marks);
    }
    // Must be read before take_off_shown(), after which the canvas is empty in every case.
    const bool was_empty = inq_displaydraw() == nullptr;
    take_off_shown();
    Drawing* d = DrawingProvider::lock(id);
    if (d == nullptr) {
        // A drawing the store cannot lend shows as no drawing; it is not
        // asked for again until the current drawing changes.
        m_shown_id = id;
        reset_bg_ref(nullptr);
        set_win_characteristics();
        return;
    }
    m_shown_id = id;
    // Kept apart from m_shown_id because a failed lock sets that id too; unlocking goes by this
    // one and so matches a lock really taken.
    m_locked_id = id;
    reset_bg_ref(d);
    std::unique_ptr<LCol2VisAtt> map = map_for(id);
    add_graphic(new DisplayDraw(id, inq_ztfc_rect(id), map.get(), false));
    // Moving the pointer does not move the map, so the graphic's pointer stays good. The previous
    // map dies here, after the graphic that used it was taken off.
    m_shown_map = std::move(map);
    MarkupCanvasInstaller::install_notes(this, d->inq_notecontainer4readwrite());
    // The view jumps to the whole drawing area only when an empty canvas gets a drawing. Swapping
    // one drawing for another keeps the view, and so does a rebuild after reset_display_draw(),
    // which clears the flag for one turn.
    if (was_empty && m_zoom_to_union_pending) {
        const KRVRectangle& all = CurrViewMngr::inq_sysmngr()->inq_union();
        if (zoom_rect_to_win(all, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT)) {
            clear_zoom_stack();
            CurrViewMngr::inq_sysmngr()->set_saved(all);
        }
    }
    m_zoom_to_union_pending = true;
    need_redraw();
    reset_inkpreflist(false);
    set_win_characteristics();
    // The toolkit is enabled before became_active() sets the edit tools, and a default tool is
    // started just when none is current.
    if (Toolkit_PBC* toolkit = inq_toolkit()) {
        toolkit->set_toolkit_enabled(true);
        became_active();
        if (toolkit->inq_current_tool() == nullptr) {
            toolkit->activate_default_tool();
        }
    }
}

void ZtDrawCanvas::reset_display_draw() {
    if (inq_displaydraw() == nullptr) {
        return;
    }
    // Taking the drawing off sets m_shown_id to -1, so the next update() sees a mismatch and puts
    // the current drawing up afresh. Clearing the flag first makes that rebuild keep the user's
    // zoom.
    m_zoom_to_union_pending = false;
    take_off_shown();
}

void ZtDrawCanvas::clear() {
    // Done ahead of the base clear so that the lock is released and m_shown_id reset; if a drawing
    // is still current, the next update() shows it again.
    take_off_shown();
    ZtCanvas_PBC::clear();
    if (Toolkit_PBC* toolkit = inq_toolkit()) {
        toolkit->set_toolkit_enabled(false);
    }
    set_win_characteristics();
}

void ZtDrawCanvas::became_active() {
    bool editable = false;
    if (DisplayDraw* dd = inq_displaydraw()) {
        const Drawing* d = dd->inq_draw4read();
        // Edit tools need a drawing that is editable and has a process status of at least 1; with
        // nothing shown they are turned off.
        editable = d != nullptr && d->inq_is_editable() && d->inq_process_status() >= 1;
        dd->finished_with_draw(&d);
    }
    if (m_hooks.set_edit_tools_enabled) {
        m_hooks.set_edit_tools_enabled(editable);
    }
}

void ZtDrawCanvas::set_draw_desc(const char* text) {
    if (ZtDrawWindow_PBC* window = draw_window()) {
        window->set_draw_desc(KRVString(text != nullptr ? text : ""));
    }
    set_win_characteristics();
}

void ZtDrawCanvas::update_placepaint() {
    // The previous drawing is shown behind in track mode only, and an installed picture takes
    // precedence over it.
    if (m_background_installed || inq_display_mode() != ZtCanvasMode::track) {
        return;
    }
    auto* bg = dynamic_cast<DisplayDraw*>(inq_background());
    const int bg_id = bg != nullptr ? bg->inq_id() : -1;
    const int prev = CurrDrawMngr::inq_sysmngr()->inq_prev();
    // Both ids use -1 for none, so no background and no previous drawing compare equal and nothing
    // is done.
    if (bg_id == prev) {
        return;
    }
    // Gathers the old background, the shown drawing and, further down, the new background, so that
    // one redraw covers what disappears as well as what appears.
    BoundingBox area;
    if (bg != nullptr) {
        area.add(bg->inq_bounds());
    }
    if (DisplayDraw* shown = inq_displaydraw()) {
        area.add(shown->inq_bounds());
    }
    // The borrow is a trial that ends with this expression. When it fails no background is set,
    // bg_id stays -1, and a later update() in track mode tries again.
    if (prev == -1 || !DrawingBorrow(prev)) {
        set_background(nullptr);
    } else {
        std::unique_ptr<LCol2VisAtt> map = map_for(prev);
        auto* behind = new DisplayDraw(prev, inq_ztfc_rect(prev), map.get(), true);
        set_background(behind);
        // The old map is released only now, when the graphic drawn with it is no longer the
        // background.
        m_behind_map = std::move(map);
        area.add(behind->inq_bounds());
    }
    need_redraw(area);
}

void ZtDrawCanvas::report_unfilled() {
    int n = 0;
    if (DisplayDraw* dd = inq_displaydraw()) {
        const Drawing* d = dd->inq_draw4read();
        n = d != nullptr ? d->inq_number_of_unfilled_regions() : 0;
        dd->finished_with_draw(&d);
    }
    m_ui_unfilled = n;
    if (ZtDrawWindow_PBC* window = draw_window()) {
        window->set_ui_unfilled_areas(n);
    }
}

void ZtDrawCanvas::view_changed() {
    ZtCanvas_PBC::view_changed();
    CurrViewMngr::inq_sysmngr()->set_current(inq_area());
    const double scale = GraphicCanvas_PBC::inq_zoom();
    // Panning leaves the scale alone and so keeps a pending edit. The new scale is stored before
    // the edit is applied, so a view change raised by that edit does not come back in here.
    if (scale != m_seen_scale) {
        m_seen_scale = scale;
        // A tool's pending edit is in the old view's terms.
        apply_edits();
        report_zoom();
    }
}

bool ZtDrawCanvas::zoom_to_win() {
    if (inq_displaydraw() == nullptr) {
        return false;
    }
    if (!zoom_rect_to_win(CurrViewMngr::inq_sysmngr()->inq_union(), ZTCAN_MAX_ZOOM_IN,
                          ZTCAN_MAX_ZOOM_OUT)) {
        return false;
    }
    // The whole-area view becomes a fresh start: there is no earlier zoom left for unzoom() to
    // return to.
    clear_zoom_stack();
    return true;
}

void ZtDrawCanvas::save_zoom() {
    CurrViewMngr::inq_sysmngr()->set_saved(inq_area());
}

bool ZtDrawCanvas::zoom_to_saved() {
    return zoom_rect_to_win(CurrViewMngr::inq_sysmngr()->inq_saved(), ZTCAN_MAX_ZOOM_IN,
                            ZTCAN_MAX_ZOOM_OUT);
}

bool ZtDrawCanvas::unzoom() {
    if (!m_zoom_stack || !GraphicCanvas_PBC::unzoom()) {
        return false;
    }
    report_zoom();
    apply_edits();
    need_redraw();
    return true;
}

void ZtDrawCanvas::pan_x(bool negative) {
    // One step is a tenth of the visible width: with 500 units in view the picture pans by 50, and
    // negative flips the direction.
    const double step = inq_area().inq_width() / 10;
    pan_image(Vector2(negative ? -step : step, 0));
}

void ZtDrawCanvas::pan_y(bool negative) {
    const double step = inq_area().inq_height() / 10;
    pan_image(Vector2(0, negative ? -step : step));
}

void ZtDrawCanvas::set_zoom(const Zoom2& z) {
    // Callers that do not say whether to push get the canvas's own setting, so the zoom is stacked
    // just when stacking is on.
    set_zoom(z, m_zoom_stack);
}

void ZtDrawCanvas::set_zoom(const Zoom2& z, bool push) {
    ZtCanvas_PBC::set_zoom(z, push);
    apply_edits();
    report_zoom();
}

void ZtDrawCanvas::window_did_resize(double dx, double dy, double, double) {
    const Zoom2 z = inq_view_zoom();
    // The screen shift is turned into canvas units before it is added to the origin: at a scale of
    // 2, a dy of 100 moves the origin by 50.
    const Vector2 origin = z.inq_u_zorig() + z.inq_scale().unscale(Vector2(dx, dy));
    // Calls the base directly because the scale is unchanged: going through this class's
    // set_zoom() would apply pending edits and report the zoom. The shifted view is not pushed
    // either, and the stack is emptied next.
    ZtCanvas_PBC::set_zoom(Zoom2(z.inq_scale(), origin), false);
    clear_zoom_stack();
}

void ZtDrawCanvas::after_resize() {
    ZtCanvas_PBC::after_resize();
    const KRVRectangle screen = inq_s_area();
    const Vector2 size(screen.inq_width(), screen.inq_height());
    const Vector2 before = m_seen_size;
    m_seen_size = size;
    // The first size the canvas gets is no change.
    if (before.x > 0 && before.y > 0 && size.y != before.y) {
        // A height going from 600 to 700 passes dy = -100. A change of width alone needs no shift
        // and is merely remembered in m_seen_size.
        window_did_resize(0, before.y - size.y, size.x, size.y);
    }
}

void ZtDrawCanvas::set_display_mode(int mode) {
    const int old = inq_display_mode();
    ZtCanvas_PBC::set_display_mode(mode);
    // Compares the mode actually in force, not the one asked for, so edits are applied and the
    // window told only if the base class really switched.
    if (inq_display_mode() != old) {
        apply_edits();
        // Leaving track mode removes the drawing behind but spares an installed picture. Nothing
        // is added here on entering track mode; update_placepaint() does that at the next
        // update().
        if (old == ZtCanvasMode::track && !m_background_installed && inq_background() != nullptr) {
            need_redraw(inq_background()->inq_bounds());
            set_background(nullptr);
        }
        if (ZtDrawWindow_PBC* window = draw_window()) {
            window->set_ui_display_mode(inq_display_mode());
        }
    }
    g_last_display_mode = inq_display_mode();
}

int ZtDrawCanvas::inq_last_display_mode() {
    return g_last_display_mode;
}

bool ZtDrawCanvas::background_is_display_draw() const {
    return !m_background_installed && inq_display_mode() == ZtCanvasMode::track;
}

double ZtDrawCanvas::inq_zoom_factor() const {
    const ScaleVector2 s = inq_zoom();
    ScaleVector2 d;
    if (const DisplayDraw* dd = inq_displaydraw()) {
        d = dd->inq_zoom_d2c().inq_scale();
    }
    // The product of the two mean scales, each half of x + y. A canvas scale of 2 and a drawing
    // scale of 0.5 give 4 * 1 * 0.25 = 1, shown as 100%.
    return (s.x + s.y) * (d.x + d.y) * 0.25;
}

KRVString ZtDrawCanvas::zoom_factor_text(double factor) {
    // The negated test catches NaN, zero and negatives, and isfinite() catches infinity, which
    // could not be converted to an integer below.
    if (!(factor > 0) || !std::isfinite(factor)) {
        return KRVString();
    }
    // Rounds to the nearest whole percent, halves upwards: 0.125 becomes 12.5 + 0.5 = 13, giving
    // "13%".
    return KRVString(
        (std::to_string(static_cast<long long>(std::floor(factor * 100 + 0.5))) + "%").c_str());
}

// One number carries three meanings: -9 to -1 divides the present zoom, 1 to 9 multiplies it, and
// 10 to 10000 is an absolute percentage. So -2 halves the zoom, 3 triples it and 50 means 50%; 0
// and anything outside these ranges returns false.
bool ZtDrawCanvas::zoom_abs_ui(int z) {
    const ScaleVector2 s = inq_zoom();
    ScaleVector2 scale;
    if (z >= -9 && z <= -1) {
        scale = ScaleVector2(s.x / -z, s.y / -z);
    } else if (z >= 1 && z <= 9) {
        scale = ScaleVector2(s.x * z, s.y * z);
    } else if (z >= 10 && z <= 10000) {
        ScaleVector2 d;
        if (const DisplayDraw* dd = inq_displaydraw()) {
            d = dd->inq_zoom_d2c().inq_scale();
        }
        if (!(d.x + d.y > 0)) {
            return false;
        }
        // The inverse of inq_zoom_factor(). With z = 50 and a drawing scale of 0.5 both ways, k =
        // 50 / 1 * 0.02 = 1, and the factor is then 2 * 1 * 0.25 = 0.5.
        const double k = z / (d.x + d.y) * 0.02;
        scale = ScaleVector2(k, k);
    } else {
        return false;
    }
    // Also the way out for 1 and -1, which leave the scale as it is.
    if (scale.x == s.x && scale.y == s.y) {
        return false;
    }
    zoom_abs(scale, inq_area().inq_centre(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
    report_zoom();
    return true;
}

void ZtDrawCanvas::report_zoom() {
    if (inq_displaydraw() == nullptr) {
        return;
    }
    m_ui_zoom = zoom_factor_text(inq_zoom_factor());
    if (ZtDrawWindow_PBC* window = draw_window()) {
        window->set_ui_zoom_factor(inq_zoom_factor());
    }
}

// Names of up to 5 bytes stay whole; longer ones keep what follows the last blank, so "Scene 12"
// becomes "12". A long name that ends in a blank gives an empty text.
KRVString ZtDrawCanvas::short_draw_desc(const KRVString& name) {
    const std::string& n = name.str();
    if (n.size() <= 5) {
        return name;
    }
    const std::size_t blank = n.find_last_of(' ');
    if (blank == std::string::npos) {
        return name;
    }
    return KRVString(n.substr(blank + 1).c_str());
}

KRVString ZtDrawCanvas::make_title(const KRVString& name, const KRVString& location, bool processed,
                                   bool damaged) {
    std::string shown = name.str();
    // A damaged drawing without a name borrows its file name, and the blank before "(damaged)" is
    // left out if that is empty as well. Damage also suppresses the UNPROCESSED mark below.
    if (damaged) {
        if (shown.empty()) {
            shown = location.get_file().str();
        }
        shown += shown.empty() ? "(damaged)" : " (damaged)";
    }
    std::string title = shown + " (in " + location.get_path().get_file().str() + ")";
    if (!processed && !damaged) {
        title += " UNPROCESSED";
    }
    return KRVString((title + " - Painting Window").c_str());
}

void ZtDrawCanvas::set_win_characteristics() {
    KRVString title = "[No drawing] - Painting Window";
    if (DisplayDraw* dd = inq_displaydraw()) {
        const Drawing* d = dd->inq_draw4read();
        if (d != nullptr) {
            m_ui_desc = short_draw_desc(d->inq_name());
            if (ZtDrawWindow_PBC* window = draw_window()) {
                window->set_ui_draw_desc(m_ui_desc);
            }
            title = make_title(d->inq_name(), d->inq_location(), d->inq_is_processed(),
                               d->inq_is_missing());
            dd->finished_with_draw(&d);
            report_zoom();
        }
    }
    // Stored whether or not there is a window, so the canvas knows its title even on its own.
    m_ui_title = title;
    if (ZtDrawWindow_PBC* window = draw_window()) {
        window->set_win_title(title);
    }
    ZtCanvas_PBC::set_win_characteristics();
    report_unfilled();
}

void ZtDrawCanvas::set_lcol2visatt(const LCol2VisAtt* map) {
    // Compares the pointer only. A level map whose contents changed in place is noticed by
    // shown_map_stale() during update().
    if (map == m_map) {
        return;
    }
    m_map = map;
    renew_maps();
}

std::unique_ptr<LCol2VisAtt> ZtDrawCanvas::map_for(int id) const {
    return map_for_drawing(m_map, id);
}

// Builds a drawing's own map, numbered by its templates, with palettes looked up in the level's
// map. Returns null when there is no level map or the drawing cannot be borrowed, so callers must
// accept null.
std::unique_ptr<LCol2VisAtt> ZtDrawCanvas::map_for_drawing(const LCol2VisAtt* level_map, int id) {
    if (level_map == nullptr) {
        return nullptr;
    }
    DrawingBorrow d(id);
    if (!d) {
        return nullptr;
    }
    const PalTemplatesUsed* used = d->inq_templates_used();
    // A copy of the drawing's templates: the drawing behind is not kept lent.
    auto map = std::make_unique<LCol2VisAtt>(new PalTemplatesUsed(*used), true);
    for (int t = 0; t < used->size(); ++t) {
        // A template for which the level has no palette is skipped and keeps what the new map gave
        // it.
        if (PalPalette* palette = level_map->inq_palette_for(used->inq_template(t))) {
            map->set_palette(t, palette);
        }
    }
    return map;
}

bool ZtDrawCanvas::shown_map_stale() const {
    DisplayDraw* shown = inq_displaydraw();
    if (m_map == nullptr || shown == nullptr) {
        return false;
    }
    // Only the map of the shown drawing is tested, but a stale answer makes update() renew the one
    // behind as well.
    return drawing_map_stale(m_shown_map.get(), m_map, shown->inq_id());
}

bool ZtDrawCanvas::drawing_map_stale(const LCol2VisAtt* made, const LCol2VisAtt* level_map,
                                     int id) {
    DrawingBorrow d(id);
    // A drawing that cannot be borrowed counts as not stale, because map_for_drawing() could not
    // make a better map for it either.
    if (!d || level_map == nullptr) {
        return false;
    }
    if (made == nullptr) {
        return true;
    }
    // A model attached to an open level takes the key the default ink
    // template held, so the number of templates alone does not tell; nor
    // does it tell when the level's map shows another palette of a model.
    const PalTemplatesUsed* used = d->inq_templates_used();
    const PalTemplatesUsed* templates = made->get_templates_used();
    if (templates == nullptr || templates->size() != used->size()) {
        return true;
    }
    for (int t = 0; t < used->size(); ++t) {
        const PalTemplate* templ = used->inq_template(t);
        // Templates are compared by pointer and position, since a map is indexed by the drawing's
        // template number: the same templates in another order are stale too.
        if (templates->inq_template(t) != templ ||
            made->inq_palette(t) != level_map->inq_palette_for(templ)) {
            return true;
        }
    }
    return false;
}

void ZtDrawCanvas::renew_maps() {
    // The graphics take the new maps before the old ones go.
    if (DisplayDraw* shown = inq_displaydraw()) {
        std::unique_ptr<LCol2VisAtt> map = map_for(shown->inq_id());
        shown->set_lcol2visatt(map.get());
        m_shown_map = std::move(map);
    } else {
        m_shown_map.reset();
    }
    if (auto* behind = dynamic_cast<DisplayDraw*>(inq_background())) {
        std::unique_ptr<LCol2VisAtt> map = map_for(behind->inq_id());
        behind->set_lcol2visatt(map.get());
        m_behind_map = std::move(map);
    } else {
        m_behind_map.reset();
    }
    need_redraw();
}

void ZtDrawCanvas::set_override_trace_colour(const std::optional<KRVColour>& colour) {
    m_trace_colour = colour;
    // Place-paint renders carry the colour.
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
            dd->clear_cache();
        }
    }
    if (auto* behind = dynamic_cast<DisplayDraw*>(inq_background())) {
        behind->clear_cache();
    }
    need_redraw();
}

std::unique_ptr<DrawableUpdate> ZtDrawCanvas::new_DrawableUpdate_for(const DisplayDraw& dd,
                                                                     const Drawing* d,
                                                                     const IntZoom2& zoom,
                                                                     const IntVector2& offset) {
    // Track mode has its own renderers, one for the drawing behind and one for the drawing in
    // front. An unprocessed drawing goes through the ordinary path below even in track mode.
    if (inq_display_mode() == ZtCanvasMode::track && d != nullptr && d->inq_is_processed()) {
        std::unique_ptr<LCol2VisAttArray> maps = inq_lcol2visatt_array(dd.inq_lcol2visatt());
        if (dd.inq_is_background()) {
            return std::make_unique<PlacePaintDrawableUpdate>(d, zoom, offset, std::move(maps),
                                                              1.0);
        }
        return std::make_unique<ComposedDrawableUpdate>(d, zoom, offset, std::move(maps), true,
                                                        true, true, inq_background() != nullptr);
    }
    std::unique_ptr<DrawableUpdate> update = new_DrawableUpdate(
        d, zoom, offset, dd.inq_lcol2visatt(), inq_display_markup(), inq_curr_ink_index());
    // Other kinds of update yield null here and are returned with no further settings.
    if (auto* mode = dynamic_cast<ModeDrawableUpdate*>(update.get())) {
        // The reg-layer preferences and the trace colour show in every mode.
        if (dd.inq_lcol2visatt() != nullptr && (m_trace_colour || m_prefs != nullptr)) {
            mode->set_layer_maps(inq_lcol2visatt_array(dd.inq_lcol2visatt()));
        }
        // The drawing in front leaves its paper clear when something behind must show through; a
        // background drawing does not.
        mode->set_paper_clear(!dd.inq_is_background() && shows_something_behind());
        // Clear paint shows the window's background colour, not white: paper
        // painted Clear must look different from paper not painted yet.
        mode->set_under_colour(background_colour());
    }
    return update;
}

bool ZtDrawCanvas::shows_something_behind() const {
    const int mode = inq_display_mode();
    // Limited to the fix and ink modes. Track mode has its own test for a background in
    // inq_look_key().
    if (mode != ZtCanvasMode::fix && mode != ZtCanvasMode::ink) {
        return false;
    }
    // A traced level's reference image is what its drawing is traced from.
    if (m_background_installed && inq_background() != nullptr) {
        return true;
    }
    if (!inq_display_extra_drawings()) {
        return false;
    }
    for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (g->inq_DG_type() == ExtraDrawingGraphic::display_type && g->is_visible()) {
            return true;
        }
    }
    return false;
}

long ZtDrawCanvas::inq_look_key(const DisplayDraw* dd) const {
    // The drawing in front is drawn another way while something is behind.
    const bool shows_behind = inq_display_mode() == ZtCanvasMode::track && dd != nullptr &&
                              !dd->inq_is_background() && inq_background() != nullptr;
    const bool over_layers = dd != nullptr && !dd->inq_is_background() && shows_something_behind();
    // Renders kept from before the background colour changed are stale.
    const KRVColour& under = background_colour();
    // Packs the colour into 24 bits, 8 per channel, so a channel of 0.5 becomes 128. Colours that
    // round to the same bytes share a key, and so share renders.
    const long rgb = (std::lround(under.inq_red() * 255) << 16) |
                     (std::lround(under.inq_green() * 255) << 8) |
                     std::lround(under.inq_blue() * 255);
    // The two flags use bits 30 and 29 and the colour starts at bit 32, so a change in one part
    // does not disturb the others.
    return ZtCanvas_PBC::inq_look_key(dd) + (shows_behind ? 1L << 30 : 0) +
           (over_layers ? 1L << 29 : 0) + (rgb << 32);
}

// Returns the area affected by a colour change, and invalidates it only if redraw is set;
// otherwise it just measures. In track mode the areas of the current colour are added, for the
// drawing in front and the one behind.
BoundingBox ZtDrawCanvas::mode_update(const DisplayDraw* dd, const TemplateColour& c, bool redraw) {
    BoundingBox area = ZtCanvas_PBC::mode_update(dd, c, redraw);
    if (inq_display_mode() != ZtCanvasMode::track) {
        return area;
    }
    const BoundingBox visible(inq_area());
    const TemplateColour current = inq_current_lcolour();
    BoundingBox more;
    if (dd != nullptr) {
        more.add(dd->inq_c_colour_redraw_area(current) & visible);
    }
    auto* behind = dynamic_cast<DisplayDraw*>(inq_background());
    if (behind != nullptr && !m_background_installed) {
        const BoundingBox shown = behind->inq_c_colour_redraw_area(current) & visible;
        // The cache behind is dropped only if some of the colour is visible there, which spares a
        // full render for a change nobody can see.
        if (redraw && !shown.is_empty()) {
            behind->clear_cache();
        }
        more.add(shown);
    }
    if (redraw && !more.is_empty()) {
        need_redraw(more);
    }
    area.add(more);
    return area;
}

int ZtDrawCanvas::inq_curr_ink_index() const {
    return m_prefs != nullptr ? m_prefs->inq_current_layer() : 0;
}

std::unique_ptr<LCol2VisAtt> ZtDrawCanvas::inq_lcol2visatt(const LCol2VisAtt& map,
                                                           int ink_index) const {
    auto copy = std::make_unique<LCol2VisAtt>(map);
    // The trace colour wins over the ink preferences: returning here leaves the reg overrides
    // unset.
    if (m_trace_colour) {
        const VisualAttribute trace(VisualAttribute::constant, *m_trace_colour);
        copy->set_override_trace_att(&trace);
        return copy;
    }
    if (m_prefs != nullptr) {
        const InkPref& pref = m_prefs->inq_list()->inq_pref_at(ink_index);
        if (pref.shown) {
            const VisualAttribute reg(VisualAttribute::constant, pref.colour);
            copy->set_reg_override_att(&reg);
            // Checked inside the first test, so a reg-off colour has no effect on a layer whose
            // preference is not shown.
            if (pref.reg_off_shown) {
                const VisualAttribute reg_off(VisualAttribute::constant, pref.reg_off_colour);
                copy->set_reg_off_override_att(&reg_off);
            }
        }
    }
    return copy;
}

std::unique_ptr<LCol2VisAttArray> ZtDrawCanvas::inq_lcol2visatt_array(
    const LCol2VisAtt* map) const {
    if (map != nullptr && m_trace_colour) {
        // One entry is enough, as the trace colour does not depend on the layer. The copy is
        // released to the array with the flag true; the shared map further down is passed with
        // false, as it remains the caller's.
        return std::make_unique<LCol2VisAttArray>(1, inq_lcol2visatt(*map, 0).release(), 0, true);
    }
    const int n = m_prefs != nullptr ? m_prefs->inq_list()->inq_num_prefs() : 0;
    if (map == nullptr || n <= 0) {
        return std::make_unique<LCol2VisAttArray>(1, map, 0, false);
    }
    auto array = std::make_unique<LCol2VisAttArray>(n, map, 0, false);
    // Starts at 1, so index 0 is not given a copy here. With three preferences and only index 2
    // shown, a single copy is made and set at 2.
    for (int i = 1; i < n; ++i) {
        if (m_prefs->inq_list()->inq_pref_at(i).shown) {
            array->set(i, inq_lcol2visatt(*map, i).release(), true);
        }
    }
    return array;
}

bool ZtDrawCanvas::reset_inkpreflist(bool force) {
    DisplayDraw* dd = inq_displaydraw();
    if (m_prefs == nullptr || dd == nullptr) {
        return false;
    }
    const Drawing* d = dd->inq_draw4read();
    if (d == nullptr) {
        return false;
    }
    const RegInfoArray* reg = d->inq_reg_info4read();
    // One more than the reg info entries, the same count the copy-ink search uses: two entries
    // give three layers, named "Reg", "Reg to" and "Reg to".
    const int n = (reg != nullptr ? reg->size() : 0) + 1;
    dd->finished_with_draw(&d);
    // An unchanged count leaves the list alone, so the user's layer settings survive a change of
    // drawing unless force is set.
    if (n != m_prefs->inq_list()->inq_num_prefs() || force) {
        if (n > 1) {
            std::vector<KRVString> names(static_cast<std::size_t>(n), KRVString("Reg to"));
            names[0] = "Reg";
            m_prefs->set_layers(n, names.data());
        } else {
            m_prefs->set_layers(n, nullptr);
        }
        need_redraw();
    }
    set_reg_layers_enabled(n > 1);
    return n > 1;
}

void ZtDrawCanvas::reset_bg_ref(const Drawing* d) {
    KRVString new_ref;
    if (d != nullptr && d->inq_file() != nullptr) {
        if (auto list = d->inq_file()->inq_reference_list_value("RefImages")) {
            for (KRVFileReferenceListIter it(*list); it.ok(); it.next()) {
                if (!it.inq_target().inq_null()) {
                    // The loop runs on after a match, so the last reference with a target wins.
                    new_ref = it.inq_target().inq_local_path();
                }
            }
        }
    }
    if (new_ref == m_bg_ref) {
        return;
    }
    if (new_ref.str().empty()) {
        // With no reference any more, the picture set aside earlier comes back and its ownership
        // passes on; if none was saved, null removes the background.
        set_non_place_paint_background(m_saved_background.release());
        m_bg_ref = new_ref;
        return;
    }
    auto image = std::make_unique<TiledMipMap>(new_ref, nullptr, nullptr, 0, false);
    // On failure m_bg_ref keeps its old value and the old picture stays, so the next call with
    // this reference tries to load it again.
    if (!image->inq_is_loaded()) {
        KRV_REPORT_ERROR() << "Failed to load bg " << new_ref.c_str() << "\n";
        return;
    }
    // The user's picture is saved only when going from no reference to one. Between two references
    // the background is a reference picture itself, and saving it would lose the user's.
    if (m_bg_ref.str().empty() && m_background_installed) {
        if (auto* user = dynamic_cast<DisplayBackgroundPixmap*>(inq_background())) {
            m_saved_background = user->copy_detached();
        }
    }
    auto* shown = new DisplayMipMap(image.release(), true);
    shown->set_place(shown->inq_mipmap()->get_frame());
    set_non_place_paint_background(shown);
    m_bg_ref = new_ref;
}
