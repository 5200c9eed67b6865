/*
 * Renders the scene editor's node on a background worker and draws the result in the view. Changes
 * set pending flags through graph_changed, restart or set_interactive, and repeated calls of poll
 * turn them into work: start_rebuild makes a worker, start_request hands it a job, and
 * collect_result takes the finished pixmap. Meanwhile the last picture can stay on screen as
 * m_previous until m_image replaces it. In light-box mode the current frame is rendered first,
 * then the frames in m_lb_frames are composited onto it one by one.
 */
#include "drawwindow/DWRenderGlyph.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "compositor/core/OrvaneRenderModes.h"
#include "drawwindow/DWAlphaFilter.h"
#include "drawwindow/DWRenderReporter.h"
#include "drawwindow/DWRenderRequest.h"
#include "drawwindow/DWRenderWorker.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWValueFilter.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/KRVThread.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/ObjectProvider.h"
#include "platform/rasterkit/PixOpApplyAlphaFactor.h"
#include "platform/rasterkit/PixOpConvertType.h"
#include "scene/KRVScene.h"

namespace {

constexpr int k_render_mode_alpha = 1;
constexpr int k_render_mode_value = 3;

// No worker counts as idle, so that the first rebuild can start before one exists.
bool idle(const DWRenderWorker* worker) {
    return worker == nullptr || worker->inq_is_idle();
}

// Halves go away from zero: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3, where a plain
// cast would give 2 and -2.
int round_half_away(double v) {
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

Matrix44 inverse_or_identity(const Matrix44& m, const char* message) {
    bool ok = false;
    Matrix44 inverse = m.inverse(&ok);
    if (!ok) {
        cerrp << message;
        return Matrix44();
    }
    return inverse;
}

// 16-bit images are shown at 8 bits per sample.
std::unique_ptr<KRVPixmap> to_8_bits(std::unique_ptr<KRVPixmap> pixmap) {
    if (pixmap && pixmap->inq_bits_per_sample() == 16) {
        PixOpConvertType(pixmap->inq_samples_per_pixel(), 8, true).transform(*pixmap);
    }
    return pixmap;
}

// The order is top left, top right, bottom right, bottom left, with y2 as the top edge;
// do_draw_self passes the corners on in this order.
void set_box_corners(Vector2 corners[4], const IntBBox& box) {
    corners[0] = Vector2(box.x1(), box.y2());
    corners[1] = Vector2(box.x2(), box.y2());
    corners[2] = Vector2(box.x2(), box.y1());
    corners[3] = Vector2(box.x1(), box.y1());
}

// Pointers to the glyphs now alive, for hold_renders. Nothing locks the list, so creating,
// destroying and holding glyphs must happen on one thread.
std::vector<DWRenderGlyph*>& live_render_glyphs() {
    static std::vector<DWRenderGlyph*> glyphs;
    return glyphs;
}

}  // namespace

DWRenderGlyph::DWRenderGlyph(DWSceneEditor* editor)
    : m_editor(editor), m_reporter(std::make_unique<DWRenderReporter>()) {
    live_render_glyphs().push_back(this);
}

// Leaves the live list first, so that hold_renders can no longer find this glyph, then ends the
// worker while the m_reporter it was given still exists.
DWRenderGlyph::~DWRenderGlyph() {
    auto& live = live_render_glyphs();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The worker's destructor aborts and joins; a job aborted before it
    // began never runs, so this returns within one node operation.
    m_worker.reset();
}

// Blocks the calling thread until the worker is idle; false means there was no job to stop. An
// aborted job is queued again for a later poll, while one that finished before the abort took hold
// keeps its result for collect_result.
bool DWRenderGlyph::hold() {
    if (!m_worker || m_worker->inq_is_idle()) {
        return false;
    }
    m_worker->abort();
    while (!m_worker->inq_is_idle()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (m_worker->inq_status_safe() == BackgroundWorker::k_status_aborted) {
        m_request_pending = true;
        if (m_rendering_lb_frame) {
            // The light-box frame goes back on the list.
            m_rendering_lb_frame = false;
            ++m_lb_left;
        }
    }
    return true;
}

void DWRenderGlyph::hold_renders(const KRVScene* scene) {
    for (DWRenderGlyph* glyph : live_render_glyphs()) {
        if (scene == nullptr ||
            (glyph->m_editor != nullptr && glyph->m_editor->inq_scene() == scene)) {
            glyph->hold();
        }
    }
}

void DWRenderGlyph::set_render_node(CNode* node, int channel) {
    if (node != m_render_node || channel != m_channel) {
        m_render_node = node;
        m_channel = channel;
        m_rebuild_pending = true;
    }
}

void DWRenderGlyph::graph_changed() {
    ++m_graph_changes;
    m_rebuild_pending = true;
    m_full_render_pending = true;
    restart(false);
    prepare_light_box_frames();
}

// start_request clears m_settled when it sends an interactive job, so an interaction that rendered
// nothing ends without a new render.
void DWRenderGlyph::set_interactive(bool on) {
    if (on == m_interactive) {
        return;
    }
    m_interactive = on;
    if (on) {
        m_full_render_pending = false;
    } else if (!m_settled) {
        m_settled = true;
        m_full_render_pending = true;
        restart(true);
    }
}

// Aborts the running job without waiting for it, unlike hold; start_request sends the new one once
// a later poll finds the worker idle.
void DWRenderGlyph::restart(bool keep_previous) {
    ++m_restarts;
    m_last_keep_previous = keep_previous;
    m_request_pending = true;
    prepare_light_box_frames();
    if (!m_interactive) {
        m_full_render_pending = true;
    }
    if (keep_previous) {
        keep_previous_image();
    } else {
        m_previous.reset();
    }
    m_image.reset();
    m_rect = IntBBox();
    m_showing = false;
    if (m_worker) {
        m_worker->abort();
    }
    need_redraw();
}

// Without a current image m_previous is left alone, so two restarts in a row still keep the last
// picture shown. Corners and creation matrix go with the image, which must be drawn where it was
// rendered.
void DWRenderGlyph::keep_previous_image() {
    if (!m_image) {
        return;
    }
    m_previous = std::move(m_image);
    std::copy(m_corners, m_corners + 4, m_previous_corners);
    m_previous_creation = m_creation;
    m_rect = IntBBox();
}

// Fills m_lb_frames so that reading from the back gives the render order. For slots 3 to 5 and
// current frame 4 the array becomes 4, 5, 3, taken as 3, 5, 4. With current frame 7, outside the
// slots, it is 7, 5, 4, 3.
void DWRenderGlyph::prepare_light_box_frames() {
    m_lb_frames.clear();
    m_lb_left = 0;
    m_lb_mode = false;
    if (m_editor == nullptr || !m_editor->inq_is_light_box_mode()) {
        return;
    }
    const SlotList* slots = m_editor->inq_slot_list();
    if (slots == nullptr || slots->is_empty()) {
        return;
    }
    const int current = m_editor->inq_frameno();
    std::vector<int> others;
    for (const SlotList::Range& r : slots->inq_ranges()) {
        for (int f = r.first; f <= r.second && others.size() < 10000; ++f) {
            others.push_back(f);
        }
    }
    const int n = static_cast<int>(others.size()) + (slots->contains_slot(current) ? 0 : 1);
    m_lb_frames.assign(n, current);
    // Taken from the back: the light-box frames in slot order, the current
    // frame (which carries the light-box nodes' own sources) last.
    int at = n - 1;
    for (int f : others) {
        // Index 0 is never overwritten, so the current frame keeps its place even when the cap of
        // 10000 has cut it out of others.
        if (f != current && at > 0) {
            m_lb_frames[at--] = f;
        }
    }
    m_lb_left = n;
    m_lb_mode = true;
}

std::vector<int> DWRenderGlyph::inq_light_box_frames_left() const {
    std::vector<int> left;
    for (int i = m_lb_left - 1; i >= 0; --i) {
        left.push_back(m_lb_frames[i]);
    }
    return left;
}

bool DWRenderGlyph::start_rebuild() {
    if (!m_rebuild_pending || !idle(m_worker.get())) {
        return false;
    }
    if (m_render_node != nullptr) {
        // The old worker goes before the new one is built; assignment alone would build first and
        // leave two workers sharing one reporter for a moment.
        m_worker.reset();
        m_worker = std::make_unique<DWRenderWorker>(m_reporter.get(), m_render_node, m_channel);
    }
    m_rebuild_pending = false;
    m_request_pending = true;
    m_progress_length = 1;
    if (m_flush_providers) {
        ObjectProvider::flush_all();
        ++m_flushes;
        m_flush_providers = false;
    }
    return true;
}

// Requires an idle worker and no pending rebuild, so a request is not swapped under a running job
// or given to a worker about to be replaced.
bool DWRenderGlyph::start_request() {
    if (m_rebuild_pending || !m_request_pending || !m_worker || !m_worker->inq_is_idle()) {
        return false;
    }
    m_request_pending = false;
    if (m_interactive) {
        m_settled = false;
    }
    const int current = m_editor->inq_frameno();
    // Until a picture shows, the current frame is requested with the editor's enabled light-box
    // sources switched off, and m_lb_left stays as it is. After that the jobs count it down and
    // switch off the other list: with three frames they use indexes 2, 1 and 0.
    if (!m_interactive && m_lb_mode && m_lb_left > 0 && m_showing) {
        m_rendering_lb_frame = true;
        request(false, m_lb_frames[--m_lb_left], &m_editor->inq_lb_disabled_src_nodes());
    } else if (!m_interactive && m_lb_mode && m_lb_left > 0) {
        request(false, current, &m_editor->inq_lb_enabled_src_nodes());
    } else {
        request(m_interactive, current, nullptr);
    }
    m_worker->schedule();
    m_progress_length = 1;
    return true;
}

void DWRenderGlyph::request(bool interactive, int frame, const std::vector<unsigned>* disabled) {
    CameraGlyph* camera = m_editor->inq_camera();
    const KRVRectangle visible = camera != nullptr ? camera->inq_visible_rect() : KRVRectangle();
    const double z = camera != nullptr ? camera->inq_zoom() : 1.0;
    const Vector2 origin = camera != nullptr ? camera->inq_zoom_origin() : Vector2();
    Matrix44 scale;
    scale.set_scale(Vector3(z, z, 1));
    Matrix44 shift;
    shift.set_translation(Vector3(-origin.x, -origin.y, 0));
    // For zoom 2 and zoom origin (10, 5), the shift takes the point (15, 8) to (5, 3) and the
    // scale then takes it to (10, 6).
    const Matrix44 e = scale * shift;
    const Matrix44 r = inverse_or_identity(m_editor->inq_render_to_view_transform(frame),
                                           "DW failed to invert root to view matrix\n");

    DWRenderRequest req;
    req.frame = frame;
    req.params = m_editor->inq_render_params();
    req.transform = e * r;
    req.rectangle = IntBBox(IntVector2(0, 0), IntVector2(round_half_away(visible.inq_width()),
                                                         round_half_away(visible.inq_height())));
    req.restricted = m_editor->inq_restricted_render();
    req.interactive = interactive;
    // With filters on, a full render takes two passes: this job runs as interactive, the flag
    // stays set, and collect_result clears it and queues a second job that uses the caller's
    // value. Without filters the flag is cleared here and one pass is all.
    if (m_full_render_pending) {
        const bool filters = req.params != nullptr && req.params->inq_run_filters();
        if (!filters) {
            m_full_render_pending = false;
        }
        req.interactive = true;
    }
    if (disabled != nullptr && !disabled->empty()) {
        req.disabled = disabled->data();
        req.disabled_count = static_cast<int>(disabled->size());
    }
    req.interactive_node = m_editor->inq_interactive_node();
    m_reporter->clear_error_text();
    m_worker->set_request(req);
    m_request_log.push_back({frame, req.interactive, req.disabled_count});

    // Kept apart from m_creation because the picture on screen still needs the old matrix;
    // take_result switches over together with the image. Jobs for other light-box frames leave it
    // alone, so composited frames share the current frame's placement.
    if (frame == m_editor->inq_frame_no()) {
        const Matrix44 view_to_root =
            inverse_or_identity(m_editor->inq_root_to_view_transform(frame),
                                "DW failed to invert root to view matrix\n");
        m_next_creation = inverse_or_identity(
            e * view_to_root, "DW rendered inage failed to invert creation matrix\n");
    }
}

// A finished result is refused when a pending request or rebuild has made it stale. m_showing
// keeps the same result from being taken twice, except for light-box frames, which add to a
// picture already showing.
bool DWRenderGlyph::collect_result() {
    if (m_request_pending || m_rebuild_pending || !m_worker ||
        m_worker->inq_status_safe() != BackgroundWorker::k_status_finished ||
        (m_showing && !m_rendering_lb_frame)) {
        return false;
    }
    if (m_rendering_lb_frame) {
        m_rendering_lb_frame = false;
        composite_light_box_frame();
    } else {
        take_result();
        m_showing = true;
        // The first of two passes: its picture stays visible as m_previous, and clearing m_showing
        // lets the second result in.
        if (m_full_render_pending) {
            m_full_render_pending = false;
            m_request_pending = true;
            keep_previous_image();
            m_showing = false;
        }
    }
    m_progress_length = 1;
    if (!m_interactive && m_showing && m_lb_mode && m_lb_left > 0) {
        m_request_pending = true;
    }
    return true;
}

void DWRenderGlyph::take_result() {
    need_redraw();
    m_image.reset();
    m_previous.reset();
    std::unique_ptr<KRVPixmap> pixmap(m_worker->take_pixmap());
    if (!pixmap || !pixmap->inq_is_valid()) {
        m_rect = IntBBox();
        need_resize();
        return;
    }
    const IntBBox box = m_worker->inq_image_box();
    m_creation = m_next_creation;
    const int mode = m_editor->inq_render_mode();
    // These modes cover the whole visible area, with zeros outside the rendered box.
    if (mode == k_render_mode_alpha || mode == k_render_mode_value) {
        std::unique_ptr<KRVPixmap> filtered = mode == k_render_mode_alpha
                                                  ? DWAlphaFilter().new_filtered_pixmap(*pixmap)
                                                  : DWValueFilter().new_filtered_pixmap(*pixmap);
        CameraGlyph* camera = m_editor->inq_camera();
        const KRVRectangle visible =
            camera != nullptr ? camera->inq_visible_rect() : KRVRectangle();
        const int w = static_cast<int>(std::ceil(visible.inq_width()));
        const int h = static_cast<int>(std::ceil(visible.inq_height()));
        const int bps = filtered ? filtered->inq_bits_per_sample() : 8;
        auto canvas = std::make_unique<KRVPixmap>(w, h, 1, bps);
        if (filtered && canvas->inq_is_valid()) {
            if (canvas->inq_data() != nullptr) {
                for (int y = 0; y < h; ++y) {
                    std::fill_n(canvas->inq_row(y), static_cast<size_t>(w) * (bps / 8), 0);
                }
            }
            // Boxes measure y upwards while pixmap rows run down: with h = 100 and a box from y 20
            // to 60, the copy starts at row 40.
            canvas->copy(*filtered, box.x1(), h - box.y2());
        }
        pixmap = std::move(canvas);
        m_rect = IntBBox(IntVector2(0, 0), IntVector2(w, h));
    } else {
        m_rect = box;
    }
    set_box_corners(m_corners, m_rect);
    m_image = to_8_bits(std::move(pixmap));
    need_resize();
}

// An early return keeps the picture as it was and skips this frame, since m_lb_left was already
// counted down.
void DWRenderGlyph::composite_light_box_frame() {
    std::unique_ptr<KRVPixmap> p(m_worker->take_pixmap());
    if (!p || !p->inq_is_valid()) {
        return;
    }
    p = to_8_bits(std::move(p));
    // Zero left means this is the last frame, the current one, which goes in at full strength; the
    // others go in at half.
    if (m_lb_left > 0) {
        PixOpApplyAlphaFactor(0.5).transform(*p);
    }
    const IntBBox p_box = m_worker->inq_image_box();
    IntBBox all = m_rect;
    all.set_union(p_box);
    if (all.is_empty()) {
        return;
    }
    auto out = std::make_unique<KRVPixmap>(all.get_width(), all.get_height(), kPixTypeRGBA8);
    if (!out->inq_is_valid()) {
        return;
    }
    out->set_colour(KRVColour(0.0, 0.0, 0.0, 0.0));
    // With the old picture at x 10 to 50, y 0 to 40 and the new one at x 0 to 30, y 20 to 60, the
    // union is 50 by 60; the old lands at (10, 20) and the new at (0, 0).
    if (m_image && !m_rect.is_empty()) {
        out->copy(*m_image, m_rect.x1() - all.x1(), all.y2() - m_rect.y2());
    }
    if (!p_box.is_empty()) {
        out->composite(*p, p_box.x1() - all.x1(), all.y2() - p_box.y2());
    }
    need_redraw();
    m_image = std::move(out);
    m_rect = all;
    set_box_corners(m_corners, m_rect);
    set_bounds();
    need_redraw();
}

KRVString DWRenderGlyph::window_title() const {
    KRVString title("Drawing Window - ");
    KRVScene* scene = m_editor != nullptr ? m_editor->inq_scene() : nullptr;
    const KRVString file = scene != nullptr ? scene->inq_current_file() : KRVString();
    if (file.is_null()) {
        return title + "Untitled";
    }
    if (KRVDefaults::inq_default("FullFilePathOnWindows", false)) {
        return title + file;
    }
    KRVString name = file.get_file();
    name.set_extension(KRVString());
    return title + name;
}

// Returns true when collect_result took a result. During interaction a rebuild uses up the whole
// poll and the request waits for the next; otherwise both can happen in one.
bool DWRenderGlyph::poll(bool from_timer) {
    if (m_interactive) {
        if (start_rebuild()) {
            return false;
        }
        if (start_request() && from_timer) {
            return false;
        }
        if (from_timer) {
            return collect_result();
        }
        // A call not made by the timer waits up to 10 * 20 = 200 ms for the picture; timer calls
        // return without sleeping.
        for (int i = 0; i < 10; ++i) {
            KRVThread::msleep(20);
            if (collect_result()) {
                return true;
            }
        }
        return false;
    }

    // A render that met errors (a missing image, a graph that cannot be
    // evaluated) shows what it made and says why in the title, and in full
    // in the window's message line. The errors are read once the worker is
    // seen to have finished: read before, they could miss what it reported
    // just before it finished.
    const auto finished_title = [this] {
        const KRVString error = m_reporter->inq_error_text();
        m_editor->set_render_problem(error);
        return error.is_null() ? window_title() : window_title() + " (" + error + ")";
    };
    if (collect_result()) {
        m_editor->set_window_title(finished_title());
        return true;
    }
    start_rebuild();
    // The worker counts as working from the moment it is scheduled, and may
    // even have finished by now: a request started here is announced first,
    // and what the worker makes of it only from the next poll on.
    const bool started = start_request();
    const int status = started || !m_worker ? 0 : m_worker->inq_status_safe();
    KRVString text;
    if (started) {
        text = "Rendering";
    } else if (status == BackgroundWorker::k_status_abort_requested) {
        text = "Aborting render";
    } else if (status == BackgroundWorker::k_status_finished && !m_image) {
        text = finished_title();
    } else if (status == BackgroundWorker::k_status_working && !m_image && from_timer) {
        // The arrow is redrawn on every second such poll. Its dashes grow from 1 to 9, because the
        // turn comes once the length passes 8, then shrink back to 1.
        ++m_progress_tick;
        if (m_progress_tick % 2 == 0) {
            m_progress_tick = 0;
            text = m_reporter->inq_status_text() + " ";
            for (int i = 0; i < m_progress_length; ++i) {
                text += "-";
            }
            text += ">";
            m_progress_length += m_progress_down ? -1 : 1;
            if (m_progress_length > 8) {
                m_progress_down = true;
            } else if (m_progress_length <= 1) {
                m_progress_down = false;
            }
        }
    }
    if (!text.is_null()) {
        m_editor->set_window_title(text);
    }
    return false;
}

double DWRenderGlyph::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}

// Picks image, corners and matrix just as do_draw_self does; the two must stay in step or the
// bounds miss what is drawn. All four corners are mapped, as a rotation can make any of them the
// outermost.
void DWRenderGlyph::set_bounds() {
    if (!m_image && !m_previous) {
        m_bounds.set_empty();
        return;
    }
    const Vector2* corners = m_image ? m_corners : m_previous_corners;
    const Matrix44& m = m_image ? m_creation : m_previous_creation;
    BoundingBox box;
    box.set_empty();
    for (int i = 0; i < 4; ++i) {
        box.add(m * corners[i]);
    }
    m_bounds = box;
}

void DWRenderGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    const KRVPixmap* image = m_image ? m_image.get() : m_previous.get();
    if (painter == nullptr || image == nullptr) {
        return;
    }
    const Vector2* corners = m_image ? m_corners : m_previous_corners;
    const Matrix44& m = m_image ? m_creation : m_previous_creation;
    PixmapPainterImage painted(image);
    if (!painted.is_valid()) {
        return;
    }
    const Vector2 mapped[4] = {m * corners[0], m * corners[1], m * corners[2], m * corners[3]};
    painter->draw_image(painted.inq_image(), mapped);
}
