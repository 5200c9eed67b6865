/*
 * Renders a scene's frames for the replay thumbnail, one at a time or as a run from first to last
 * frame. A change of setting goes through setup_renderer, which fits the render size and builds a
 * new renderer, and then show_current_frame, which sets the view, renders and hands the picture to
 * the background. Frame numbers held here are trimmed ones and are converted to real ones for
 * rendering. Watchers report changes in the scene, its camera and the drawing view. The generating
 * flag blocks those updates during a run, while commands that must wait are queued until it ends.
 */
#include "app/replay/ReplayPanel_PBC.h"

#include <algorithm>
#include <cmath>

#include "app/OrvaneApp_PBC.h"
#include "app/OrvaneColourPrefs.h"
#include "app/UIKRVScene.h"
#include "app/replay/ReplayCameraWatcher.h"
#include "app/replay/ReplayPanel_qt.h"
#include "app/replay/ReplaySceneWatcher.h"
#include "app/replay/ReplayViewWatcher.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/KRVCamera.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/InterpIntVector2.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/BitmapBackground.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"

namespace {

// Returns a reference, so the same function reads and replaces the one installed panel.
ReplayPanel_PBC*& installed() {
    static ReplayPanel_PBC* panel = nullptr;
    return panel;
}

struct SizePreset {
    const char* text;
    int width;
    int height;
};

// The order matters: the form lists the entries as they stand here, set_size_preset counts them
// from 1, and the form's fill selects the second one by index.
const SizePreset k_presets[] = {
    {"Square PAL                      768x576", 768, 576},
    {"Square half-PAL               384x288", 384, 288},
    {"Square quar-PAL              192x144", 192, 144},
    {"Square NTSC                   640x480", 640, 480},
    {"Square half-NTSC            320x240", 320, 240},
    {"Square quar-NTSC           160x120", 160, 120},
    {"625-digital PAL                  720x576", 720, 576},
    {"625-digital half-PAL           368x288", 368, 288},
    {"625-digital quar-PAL          176x144", 176, 144},
    {"525-digital NTSC               720x480", 720, 480},
    {"525-digital half-NTSC        368x240", 368, 240},
    {"525-digital quar-NTSC       176x120", 176, 120},
};
constexpr int k_preset_count = sizeof k_presets / sizeof k_presets[0];

// Null if the scene, its cover sheet or the converter is missing. The frame conversions then treat
// real and trimmed numbers as equal.
TrimmedXSheetConverter* trims_of(KRVScene* scene) {
    CoverSheet* cover = scene != nullptr ? scene->inq_cover_sheet() : nullptr;
    return cover != nullptr ? cover->inq_trimmed_xsht_converter() : nullptr;
}

// The current open scene. A scene whose windows are being deleted may still
// be made current by them while it closes: it is no longer among the open
// scenes, and is not followed.
UIKRVScene* current_ui_scene() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* ui = app != nullptr ? app->inq_current_ui_scene() : nullptr;
    if (ui == nullptr) {
        return nullptr;
    }
    // Only the pointer's value is compared, so the scene is not touched in the search.
    const std::vector<UIKRVScene*>& open = app->inq_open_scenes();
    return std::find(open.begin(), open.end(), ui) != open.end() ? ui : nullptr;
}

}  // namespace

ReplayPanel_PBC::ReplayPanel_PBC()
    : m_owned_background(std::make_unique<BitmapBackground>()),
      m_background(m_owned_background.get()) {
    if (UIKRVScene* ui = current_ui_scene()) {
        m_scene = ui->inq_scene();
        m_ui_scene = ui;
    }
    setup_renderer();
}

// The update list and the watchers hold this pointer, so both are cleared before the members go;
// the installed pointer is cleared only if it is this panel.
ReplayPanel_PBC::~ReplayPanel_PBC() {
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    delete_watchers();
    if (installed() == this) {
        installed() = nullptr;
    }
}

ReplayPanel_PBC* ReplayPanel_PBC::inq_replay_panel(bool create) {
    if (installed() == nullptr && create) {
        installed() = new ReplayPanel;  // kept to the end of the program
    }
    return installed();
}

void ReplayPanel_PBC::set_replay_panel(ReplayPanel_PBC* panel) {
    installed() = panel;
}

// Ownership passes to the canvas, while m_background goes on pointing at the same object. The
// canvas must therefore keep it for as long as the panel draws. A second call finds nothing to
// hand over and does nothing.
void ReplayPanel_PBC::hand_background_to(GraphicCanvas_PBC* canvas) {
    if (canvas != nullptr && m_owned_background != nullptr) {
        canvas->set_background(m_owned_background.release());
    }
}

int ReplayPanel_PBC::inq_size_preset_count() {
    return k_preset_count + 1;
}

// Counts from 0: 0 to 11 are the table's entries, 12 is "Custom Size", and anything else gives an
// empty string.
KRVString ReplayPanel_PBC::inq_size_preset_text(int index) {
    if (index >= 0 && index < k_preset_count) {
        return KRVString(k_presets[index].text);
    }
    return index == k_preset_count ? KRVString("Custom Size") : KRVString();
}

// ---- Frames

int ReplayPanel_PBC::inq_active_length() const {
    // The result is 0 without a scene or a converter. open_panel then uses 1 as the last frame,
    // and set_last_frame refuses every number.
    KRVScene* scene = inq_scene();
    if (scene == nullptr) {
        return 0;
    }
    if (TrimmedXSheetConverter* trims = trims_of(scene)) {
        return trims->inq_active_length();
    }
    return 0;
}

int ReplayPanel_PBC::inq_real_frame(unsigned trimmed) const {
    TrimmedXSheetConverter* trims = trims_of(inq_scene());
    return trims ? trims->inq_real_frame_nu(static_cast<int>(trimmed)) : static_cast<int>(trimmed);
}

unsigned ReplayPanel_PBC::inq_trimmed_frame(int real) const {
    TrimmedXSheetConverter* trims = trims_of(inq_scene());
    const int trimmed = trims ? trims->inq_trimmed_frame_nu(real) : real;
    // The panel's frames are unsigned and start at 1, so 0 or a negative result becomes 1 instead
    // of wrapping to a huge number.
    return trimmed < 1 ? 1U : static_cast<unsigned>(trimmed);
}

namespace {

// The canvas of ui_scene's drawing window while it is open, else null.
DWCanvas* drawing_canvas(UIKRVScene* ui_scene) {
    SwatchManager* holder = ui_scene != nullptr ? ui_scene->inq_swatch_manager() : nullptr;
    DrawingWindow* window = holder != nullptr ? holder->inq_window() : nullptr;
    return window != nullptr ? window->inq_canvas() : nullptr;
}

}  // namespace

// ---- Rendering

void ReplayPanel_PBC::setup_renderer() {
    // Starts from the full picture size; the fitting below only ever shrinks one side, and the
    // rest becomes black borders.
    m_render_width = m_width;
    m_render_height = m_height;
    m_letterboxed = false;
    m_letterbox_offset = IntVector2(0, 0);
    KRVScene* scene = inq_scene();
    // The camera's view has the camera's proportions; the "Current" view
    // those of the drawing window's canvas it renders through.
    // Without a drawing window the camera's view is the one shown, so its
    // proportions decide then too.
    float aspect = 1.0F;
    DWCanvas* canvas = m_camera_view ? nullptr : drawing_canvas(m_ui_scene);
    if (canvas != nullptr) {
        const KRVRectangle area = canvas->inq_area();
        if (area.inq_height() > 0.0) {
            aspect = static_cast<float>(area.inq_width() / area.inq_height());
        }
    } else if (scene != nullptr && scene->inq_camera() != nullptr) {
        aspect = static_cast<float>(scene->inq_camera()->inq_aspect_ratio());
    }
    // Written as a negated comparison so that a NaN is caught as well; isfinite then catches
    // infinity.
    if (!(aspect > 0.0F) || !std::isfinite(aspect)) {
        aspect = 1.0F;
    }
    // The width that the full height would need. For 384x288 at 1.7777778 it is 512, more than
    // 384, so the width stays and the height drops to 215. For 768x576 at 1.0 it is 576, so the
    // width drops to 576 and the height stays.
    const float t = static_cast<float>(m_render_height) * aspect;
    if (static_cast<float>(m_render_width) >= t) {
        m_render_width = static_cast<int>(t);
    } else {
        // The float ratio divided in double: 384 / 1.7777778f is 215.99..., 215.
        m_render_height = static_cast<int>(static_cast<double>(m_render_width) / aspect);
    }
    // An extreme ratio can cut a side down to 0, which is raised to one pixel.
    m_render_width = std::max(m_render_width, 1);
    m_render_height = std::max(m_render_height, 1);
    if (m_render_width != m_width || m_render_height != m_height) {
        m_letterboxed = true;
        // Half of the spare space goes before the image: 288 rows with 215 used give an offset of
        // 36.
        m_letterbox_offset =
            IntVector2((m_width - m_render_width) / 2, (m_height - m_render_height) / 2);
    }
    // Dropped before the scene is tested, so without a scene no old renderer is left and
    // render_replay_frame returns null.
    m_renderer.reset();
    if (scene == nullptr) {
        return;
    }
    // Built with the fitted size, not the picture's. It starts in the camera's view; prepare_view
    // switches it before a frame is rendered if the drawing window's view is wanted.
    m_renderer = std::make_unique<RenderScene>(scene, m_render_width, m_render_height, 1.0,
                                               m_fast ? 1 : 0, m_restricted ? 1 : 0, 8, 1);
    m_renderer->set_is_rgba(true);
    m_renderer->set_camera_view();
}

// The picture returned is the caller's to pass on or delete. Null means there is no renderer, the
// render failed or the bordered pixmap could not be made.
KRVPixmap* ReplayPanel_PBC::render_replay_frame(int real_frame) {
    if (m_renderer == nullptr) {
        return nullptr;
    }
    KRVPixmap* image = m_renderer->render_frame(real_frame, nullptr);
    // The camera's outline is of use only in the "Current" view. It is drawn before the borders
    // are added, because the transform leads to the renderer's own pixmap and not to the bordered
    // one.
    if (image != nullptr && !m_camera_view && m_scene != nullptr &&
        m_scene->inq_camera() != nullptr) {
        draw_camera_corners(
            image, m_scene->inq_camera()->inq_camera_rect(),
            m_renderer->inq_camera_to_pixmap_transform(),
            OrvaneColourPrefs::inq_global_prefs()->inq_camera_rect_display_colour());
    }
    if (image == nullptr || !m_letterboxed) {
        return image;
    }
    // Takes over the render so that it is freed on both ways out below, once it has been copied
    // into the bordered picture or when that picture is invalid.
    std::unique_ptr<KRVPixmap> rendered(image);
    auto* boxed = new KRVPixmap(m_width, m_height, rendered->inq_pixel_type());
    if (!boxed->inq_is_valid()) {
        delete boxed;
        return nullptr;
    }
    boxed->set_colour(KRVColour(0.0, 0.0, 0.0, 1.0));
    // Pixmap rows count from the top; the offset is symmetric, so the same.
    boxed->composite(*rendered, m_letterbox_offset);
    return boxed;
}

// Takes points with y upward and flips them to rows counted from the top. The segment is clipped
// to the image first, so that a far-off end does not cost a long walk over pixels that are not
// there.
void ReplayPanel_PBC::draw_line_on_image(KRVPixmap* image, const Vector2& p, const Vector2& q,
                                         const KRVColour& colour) {
    if (image == nullptr) {
        return;
    }
    const double w = image->inq_width();
    const double h = image->inq_height();
    // Rows count from the top.
    double x0 = p.x, y0 = h - p.y, x1 = q.x, y1 = h - q.y;
    // The part of the segment inside [0, w] x [0, h], by its parameter.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    // Each pair is the movement toward one edge and the distance to it; a point at parameter t is
    // inside when t x step <= room. A negative step moves inward and raises the start t0, a
    // positive one lowers the end t1. From x -50 to 50 the left edge gives -50 / -100, so t0
    // becomes 0.5 and drawing starts at x 0.
    const double edges[4][2] = {{-dx, x0}, {dx, w - x0}, {-dy, y0}, {dy, h - y0}};
    for (const auto& [step, room] : edges) {
        if (step == 0.0) {
            if (room < 0.0) {
                return;  // parallel to the edge and beyond it
            }
            continue;
        }
        const double t = room / step;
        if (step < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        // The segment would leave the image before it enters, so no part of it is visible.
        if (t0 > t1) {
            return;
        }
    }
    const IntVector2 from(static_cast<int>(std::lround(x0 + t0 * dx)),
                          static_cast<int>(std::lround(y0 + t0 * dy)));
    const IntVector2 to(static_cast<int>(std::lround(x0 + t1 * dx)),
                        static_cast<int>(std::lround(y0 + t1 * dy)));
    // The longer of the two distances, which gives one step per pixel along that axis: (0, 0) to
    // (10, 4) takes 10 steps.
    const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (InterpIntVector2 walk(from, to, n); walk.ok(); walk.next()) {
        const IntVector2 at = walk.inq_value();
        // Still needed after clipping, which lets through x equal to the width and y equal to the
        // height, one past the last pixel.
        if (at.x >= 0 && at.y >= 0 && at.x < image->inq_width() && at.y < image->inq_height()) {
            image->set_pixel(at.x, at.y, colour);
        }
    }
}

void ReplayPanel_PBC::draw_camera_corners(KRVPixmap* image, const KRVRectangle& camera_rect,
                                          const Matrix44& camera_to_pixmap,
                                          const KRVColour& colour) {
    // The corners go round the rectangle in order, so neighbours in the array share a side.
    const Vector2 corners[4] = {
        camera_to_pixmap * Vector2(camera_rect.inq_left(), camera_rect.inq_top()),
        camera_to_pixmap * Vector2(camera_rect.inq_right(), camera_rect.inq_top()),
        camera_to_pixmap * Vector2(camera_rect.inq_right(), camera_rect.inq_bottom()),
        camera_to_pixmap * Vector2(camera_rect.inq_left(), camera_rect.inq_bottom())};
    for (int i = 0; i < 4; ++i) {
        const Vector2& c = corners[i];
        // Adding 3 instead of subtracting 1 keeps the index from going negative: for corner 0 the
        // previous one is 3.
        const Vector2& previous = corners[(i + 3) % 4];
        const Vector2& next = corners[(i + 1) % 4];
        // About a third of a side is drawn from each of its ends, leaving the middle third open.
        draw_line_on_image(image, c + (previous - c) * 0.3333, c, colour);
        draw_line_on_image(image, c, c + (next - c) * 0.3333, colour);
    }
}

// Has to run before each render, as it tells the renderer which view to use. With no drawing
// canvas or scene editor it also sets m_camera_view, so a choice of "Current" does not come back
// by itself when a window opens later.
void ReplayPanel_PBC::prepare_view(int real_frame) {
    DWCanvas* canvas = drawing_canvas(m_ui_scene);
    // Done on each call so that the watcher moves to a drawing window opened since the last frame.
    watch_drawing_view();
    if (!m_camera_view && canvas != nullptr && canvas->inq_scene_editor() != nullptr) {
        if (m_renderer != nullptr) {
            m_renderer->set_view_transform(canvas->inq_render_view_transform(real_frame));
        }
        return;
    }
    // Without a drawing window the camera's view is the only one.
    m_camera_view = true;
    if (m_renderer != nullptr) {
        m_renderer->set_camera_view();
    }
}

void ReplayPanel_PBC::show_current_frame() {
    int real = inq_real_frame(m_current_frame);
    if (real == 0) {
        real = 1;
    }
    prepare_view(real);
    // When nothing was rendered the background keeps its previous picture; the redraw is asked for
    // either way.
    if (KRVPixmap* image = render_replay_frame(real)) {
        m_background->set_pixmap(image);
    }
    if (GraphicCanvas_PBC* canvas = get_canvas()) {
        canvas->need_redraw();
    }
}

// Called by generate for each frame that was rendered. Unlike show_current_frame it does not ask
// the canvas to redraw.
void ReplayPanel_PBC::frame_generated(KRVPixmap* image) {
    m_background->set_pixmap(image);
}

// Steps through trimmed frames: first 1, last 10 and step 4 render 1, 5 and 9. The current frame
// moves on before the end is tested, so it is left at 13 here. A stop request takes effect between
// frames, after the one in progress.
void ReplayPanel_PBC::generate() {
    m_current_frame = m_first_frame;
    m_stop = false;
    if (m_first_frame > m_last_frame) {
        return;
    }
    while (!m_stop) {
        // Set again for each frame because the drawing window's view transform depends on the
        // frame number.
        prepare_view(inq_real_frame(m_current_frame));
        if (KRVPixmap* image = render_replay_frame(inq_real_frame(m_current_frame))) {
            frame_generated(image);
        }
        m_current_frame += static_cast<unsigned>(m_step);
        if (m_current_frame > m_last_frame) {
            break;
        }
    }
}

// Returns only when the run is over. The order at the end matters: the flag is cleared, then
// finished runs, then the waiting actions.
void ReplayPanel_PBC::run_generation(const std::function<void()>& finished) {
    if (m_generating) {
        return;
    }
    m_generating = true;
    generate();
    // Cleared before the waiting actions run; otherwise one that calls defer_while_generating
    // would be queued again instead of carried out.
    m_generating = false;
    if (finished) {
        finished();
    }
    std::vector<std::function<void()>> deferred;
    // The actions are moved to a local list, because one of them may start a new run that queues
    // more, and a vector must not grow while it is being looped over.
    deferred.swap(m_deferred);
    for (std::function<void()>& action : deferred) {
        action();
    }
}

// True means the action is queued and the run has been asked to stop. False means that nothing was
// kept and the caller must carry out the action itself.
bool ReplayPanel_PBC::defer_while_generating(std::function<void()> action) {
    ReplayPanel_PBC* panel = installed();
    if (panel == nullptr || !panel->m_generating) {
        return false;
    }
    panel->m_stop = true;
    panel->m_deferred.push_back(std::move(action));
    return true;
}

bool ReplayPanel_PBC::command_waits_for_generation(int tag) {
    switch (tag) {
        case 101:  // Open
        case 104:  // Revert
        case 105:  // Close
        case 106:  // New
        case 107:  // Quit
        case 114:  // Output
            return true;
        default:
            // Undo, redo and the exposure-sheet edits; not Find.
            return tag >= 300 && !(tag >= 320 && tag <= 322);
    }
}

// ---- Following the scene

void ReplayPanel_PBC::open_panel() {
    // The scene is looked up only when it is not known yet; follow_scene and detach_scene clear
    // the flag to force a new lookup.
    if (!m_scene_known) {
        UIKRVScene* ui = current_ui_scene();
        m_scene = ui != nullptr ? ui->inq_scene() : nullptr;
        m_ui_scene = ui;
        m_scene_known = true;
    }
    m_first_frame = 1;
    const int length = inq_active_length();
    m_last_frame = length > 0 ? static_cast<unsigned>(length) : 1U;
    UIKRVScene* ui = m_scene_known ? m_ui_scene : nullptr;
    const int current = ui != nullptr ? ui->inq_current_frame() : 0;
    // The scene's current frame is a real number and is converted to a trimmed one; 0 is taken as
    // the first frame.
    m_current_frame = current == 0 ? 1U : inq_trimmed_frame(current);
    // Shown, the panel is updated in the application's idle pass like the
    // other windows; hidden, it is left alone.
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
    m_shown = true;
    // Creates only the watchers that are missing, so opening the panel again does not double them.
    make_watchers();
}

void ReplayPanel_PBC::discard_replay_frames() {}

// The watchers stay, so a hidden panel still rebuilds its renderer when the camera's ratio
// changes; it just does not render.
void ReplayPanel_PBC::close_panel() {
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    m_shown = false;
}

void ReplayPanel_PBC::follow_scene() {
    m_scene_known = false;
    // The old watchers must go first, since make_watchers would otherwise keep them on the
    // previous scene.
    delete_watchers();
    // The qualified name calls this class's own version, even where a derived class has one.
    ReplayPanel_PBC::open_panel();
    setup_renderer();
    show_current_frame();
}

// Lets go of everything that refers to the scene, so it must be called before the scene is
// deleted. The next open_panel looks the current scene up again.
void ReplayPanel_PBC::detach_scene() {
    if (m_shown) {
        close_panel();
    }
    delete_watchers();
    m_scene_known = false;
    m_scene = nullptr;
    m_ui_scene = nullptr;
    // The renderer refers to the scene, which may be about to go.
    m_renderer.reset();
}

void ReplayPanel_PBC::make_watchers() {
    KRVScene* scene = inq_scene();
    if (scene == nullptr) {
        return;
    }
    if (m_scene_watcher == nullptr && m_ui_scene != nullptr) {
        m_scene_watcher = std::make_unique<ReplaySceneWatcher>(m_ui_scene, this);
    }
    if (m_camera_watcher == nullptr && scene->inq_camera() != nullptr) {
        m_camera_watcher = std::make_unique<ReplayCameraWatcher>(scene->inq_camera(), this);
    }
    watch_drawing_view();
}

void ReplayPanel_PBC::watch_drawing_view() {
    DWCanvas* canvas = inq_scene() != nullptr ? drawing_canvas(m_ui_scene) : nullptr;
    DWSceneEditor* editor = canvas != nullptr ? canvas->inq_scene_editor() : nullptr;
    if (editor == nullptr) {
        return;
    }
    // Makes a new watcher only when the editor has changed, which keeps the call from prepare_view
    // cheap during a run.
    if (m_view_watcher == nullptr || m_view_watcher->inq_scene_editor() != editor) {
        m_view_watcher = std::make_unique<ReplayViewWatcher>(editor, this);
    }
}

void ReplayPanel_PBC::delete_watchers() {
    m_scene_watcher.reset();
    m_camera_watcher.reset();
    m_view_watcher.reset();
}

void ReplayPanel_PBC::drawing_view_changed() {
    // The camera's view does not depend on the drawing window. During a run the renderer must not
    // be replaced, and prepare_view fetches the new transform for the next frame anyway.
    if (m_camera_view || m_generating || inq_scene() == nullptr) {
        return;
    }
    setup_renderer();
    if (m_shown) {
        show_current_frame();
    }
}

void ReplayPanel_PBC::follow_current_frame() {
    UIKRVScene* ui = m_scene_known ? m_ui_scene : nullptr;
    if (!m_shown || ui == nullptr || m_generating) {
        return;
    }
    // Compared as real frames, since the panel's number is trimmed; nothing is rendered if the
    // panel already shows the frame.
    if (ui->inq_current_frame() != inq_real_frame(m_current_frame)) {
        m_current_frame = inq_trimmed_frame(ui->inq_current_frame());
        show_current_frame();
    }
}

void ReplayPanel_PBC::camera_aspect_changed() {
    KRVScene* scene = inq_scene();
    if (scene == nullptr || scene->inq_camera() == nullptr) {
        return;
    }
    const float aspect = static_cast<float>(scene->inq_camera()->inq_aspect_ratio());
    // Leaves before the ratio is stored, so a change ignored during a run still counts as new at
    // the next notification.
    if (aspect == m_view_aspect_ratio || m_generating) {
        return;
    }
    m_view_aspect_ratio = aspect;
    setup_renderer();
    if (m_shown) {
        show_current_frame();
    }
}

// ---- Settings

void ReplayPanel_PBC::set_fast(bool fast) {
    m_fast = fast;
    // The flag goes into the renderer's constructor, so a new renderer is needed and not just a
    // redraw.
    setup_renderer();
    show_current_frame();
}

void ReplayPanel_PBC::set_camera_view(bool camera) {
    m_camera_view = camera;
    // The view decides whose proportions the picture takes, so the size is fitted again before
    // rendering.
    setup_renderer();
    show_current_frame();
}

void ReplayPanel_PBC::set_normal_render(bool normal) {
    // Stored the other way round: the member says restricted, the argument normal.
    m_restricted = !normal;
    setup_renderer();
    show_current_frame();
}

void ReplayPanel_PBC::set_width(double width) {
    // The negated test also refuses a NaN. Fractions are cut off below, so 640.9 gives 640.
    if (!(width >= 1.0) || width > 16384.0) {
        return;
    }
    m_width = static_cast<int>(width);
    setup_renderer();
    show_current_frame();
}

void ReplayPanel_PBC::set_height(double height) {
    if (!(height >= 1.0) || height > 16384.0) {
        return;
    }
    m_height = static_cast<int>(height);
    setup_renderer();
    show_current_frame();
}

// Presets count from 1: 1 is the table's first entry and 13 is the custom size, which sets the
// flag but keeps the present width and height.
void ReplayPanel_PBC::set_size_preset(int preset) {
    if (preset < 1 || preset > k_preset_count + 1) {
        return;
    }
    m_custom_size = false;
    if (preset == k_preset_count + 1) {
        m_custom_size = true;
    } else {
        m_width = k_presets[preset - 1].width;
        m_height = k_presets[preset - 1].height;
    }
    setup_renderer();
    show_current_frame();
}

void ReplayPanel_PBC::set_step(int step) {
    // Kept within 1 to 25: 0 gives 1 and 40 gives 25. The lower limit also keeps the loop in
    // generate moving forward. Nothing is rendered again, as the step matters only in a run.
    m_step = step < 1 ? 1 : (step > 25 ? 25 : step);
}

bool ReplayPanel_PBC::set_first_frame(unsigned first) {
    // Equal to the last frame is allowed and gives a run of one frame. To move the range from 1-10
    // to 20-30 the last frame must be set first, or 20 is refused here.
    if (first < 1 || first > m_last_frame) {
        return false;
    }
    m_first_frame = first;
    return true;
}

bool ReplayPanel_PBC::set_last_frame(int last) {
    // The test against 1 comes first, so the cast to unsigned never sees a negative number. The
    // upper limit is the scene's active length at the time of the call.
    if (last < 1 || static_cast<unsigned>(last) < m_first_frame || last > inq_active_length()) {
        return false;
    }
    m_last_frame = static_cast<unsigned>(last);
    return true;
}
