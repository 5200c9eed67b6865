#pragma once
// ReplayPanel_PBC: the replay panel, one for the whole program. It follows
// the current scene, renders a range of its frames at a chosen pixel size
// through the scene camera (RenderScene), shows the frame in a thumbnail
// (a BitmapBackground on the panel's canvas) and, on "Generate Replay",
// hands every rendered frame of the range to frame_generated, which the
// on-screen part (ReplayPanel) writes to a frame folder for the replay
// program.
//
// Frame numbers here (first, last, current) are trimmed frame numbers,
// 1 .. the scene's active length; they become real frame numbers through
// the scene's TrimmedXSheetConverter before rendering.
//
// The output keeps the requested width and height; the renderer gets the
// largest size of the view's aspect ratio that fits inside it, and the
// frame is centred on black (letterboxed) when the two differ.
//
// Generation runs inside the button's handler and lets events through after
// each frame. Commands that would close, replace or edit the followed
// scene, and Quit, must not run then: the application hands them to
// defer_while_generating, which stops the generation and runs them once
// run_generation has returned.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicWindow.h"

class BitmapBackground;
class KRVColour;
class KRVPixmap;
class KRVRectangle;
class KRVScene;
class Matrix44;
class RenderScene;
class ReplayCameraWatcher;
class ReplaySceneWatcher;
class ReplayViewWatcher;
class UIKRVScene;
class Vector2;

class ReplayPanel_PBC : public GraphicWindow {
  public:
    // Follows the application's current scene when there is one.
    ReplayPanel_PBC();
    ReplayPanel_PBC(const ReplayPanel_PBC&) = delete;
    ReplayPanel_PBC& operator=(const ReplayPanel_PBC&) = delete;
    // Deletes the watchers, the renderer and the background.
    ~ReplayPanel_PBC() override;

    // The panel; with create, the program's ReplayPanel is made when none
    // exists (it lives to the end of the program). Without create, null
    // when none exists.
    static ReplayPanel_PBC* inq_replay_panel(bool create);
    // Installs panel (not owned; null: none) in place of the program's. For
    // tests.
    static void set_replay_panel(ReplayPanel_PBC* panel);

    // The presets of the "Frame Size" choice: 12 sizes, then "Custom Size".
    static int inq_size_preset_count();
    static KRVString inq_size_preset_text(int index);

    // ---- The panel's operations.
    // Renders the current frame and shows it in the thumbnail.
    virtual void show_current_frame();
    // Called with each frame the generation loop rendered (not owned: the
    // background takes it over). Nothing here.
    virtual void frame_generated(KRVPixmap* image);
    // Follows the current scene: range 1 .. active length, the scene's
    // current frame, watchers on the scene and its camera; sets the shown
    // flag.
    virtual void open_panel();
    // Clears the shown flag.
    virtual void close_panel();
    // Renders every step-th frame of the range and hands each to
    // frame_generated, until the range ends or stop_generating is called.
    virtual void generate();
    // Takes up the now current scene and shows its current frame.
    virtual void follow_scene();
    // Lets go of the scene (watchers gone, panel closed when shown).
    virtual void detach_scene();
    // Removes the frames the last generation wrote, when the program ends
    // (the next generation replaces them itself). Nothing here.
    virtual void discard_replay_frames();

    // generate() with the generating state set, then finished (when given),
    // then the commands deferred meanwhile, in order.
    void run_generation(const std::function<void()>& finished = {});
    bool inq_generating() const { return m_generating; }
    // During a generation: sets the stop flag, keeps action to run after it
    // and answers true. Otherwise false (the caller runs it now). Asks the
    // installed panel; false without one.
    static bool defer_while_generating(std::function<void()> action);
    // Whether the menu command tag closes, replaces or edits a scene, or
    // quits: those wait for a generation to end (the finder's and the
    // windows' commands do not).
    static bool command_waits_for_generation(int tag);

    // ---- Settings that render the current frame again.
    void set_fast(bool fast);
    void set_camera_view(bool camera);
    void set_normal_render(bool normal);
    // Truncated; values below 1 are not taken.
    void set_width(double width);
    void set_height(double height);
    // 1 .. 12: the presets; 13: "Custom Size" (keeps the size). Others are
    // not taken.
    void set_size_preset(int preset);

    // ---- Settings without a new render.
    // Clamped to 1 .. 25.
    void set_step(int step);
    // Taken when 1 <= first <= last frame.
    bool set_first_frame(unsigned first);
    // Taken when first frame <= last <= the scene's active length.
    bool set_last_frame(int last);
    void stop_generating() { m_stop = true; }

    // ---- Watchers' calls.
    void follow_current_frame();
    void camera_aspect_changed();
    // The drawing window's view moved: the "Current" view renders again
    // through it (nothing with the camera's view or while generating).
    void drawing_view_changed();

    // ---- State.
    KRVScene* inq_scene() const { return m_scene_known ? m_scene : nullptr; }
    bool inq_shown() const { return m_shown; }
    unsigned inq_first_frame() const { return m_first_frame; }
    unsigned inq_last_frame() const { return m_last_frame; }
    unsigned inq_current_frame() const { return m_current_frame; }
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    int inq_render_width() const { return m_render_width; }
    int inq_render_height() const { return m_render_height; }
    int inq_step() const { return m_step; }
    bool inq_fast() const { return m_fast; }
    bool inq_camera_view() const { return m_camera_view; }
    bool inq_restricted() const { return m_restricted; }
    bool inq_custom_size() const { return m_custom_size; }
    bool inq_letterboxed() const { return m_letterboxed; }
    const IntVector2& inq_letterbox_offset() const { return m_letterbox_offset; }
    bool inq_stop() const { return m_stop; }
    BitmapBackground* inq_background() const { return m_background; }
    RenderScene* inq_renderer() const { return m_renderer.get(); }
    // The scene's active length (0 without a scene).
    int inq_active_length() const;
    // Draws the segment p-q (image units, y upward) on image in colour:
    // clipped to the image (nothing when it misses it), both ends rounded to
    // whole pixels, then every pixel of the integer walk from p set, q's own
    // pixel excepted.
    static void draw_line_on_image(KRVPixmap* image, const Vector2& p, const Vector2& q,
                                   const KRVColour& colour);
    // Marks the camera's frame on an image rendered through another view:
    // at each corner of camera_rect (camera units, mapped by
    // camera_to_pixmap) the first 0.3333 of each edge meeting there.
    static void draw_camera_corners(KRVPixmap* image, const KRVRectangle& camera_rect,
                                    const Matrix44& camera_to_pixmap, const KRVColour& colour);

    // A trimmed frame number as a real one, and back (unchanged without
    // trims).
    int inq_real_frame(unsigned trimmed) const;
    unsigned inq_trimmed_frame(int real) const;

  protected:
    // Makes canvas show the background; the canvas owns it from then on.
    void hand_background_to(GraphicCanvas_PBC* canvas);
    // Makes the renderer anew for the requested size and the view's aspect
    // ratio (nothing without a scene).
    void setup_renderer();
    // A new frame of the requested size (the caller owns it), or null when
    // the renderer gave none.
    KRVPixmap* render_replay_frame(int real_frame);

  private:
    void make_watchers();
    void delete_watchers();
    // Watches the view of the scene's drawing window when it is open and
    // not watched yet (the window may open, or its editor change, after the
    // panel took up the scene).
    void watch_drawing_view();
    // The "Current" view follows the scene's open drawing window at the real
    // frame; without one the camera's view is used (and chosen).
    void prepare_view(int real_frame);

    bool m_shown = false;
    std::unique_ptr<RenderScene> m_renderer;
    KRVScene* m_scene = nullptr;
    // The open scene m_scene belongs to (its watchers and current frame).
    UIKRVScene* m_ui_scene = nullptr;
    bool m_scene_known = true;
    // Owned here until hand_background_to gives it to a canvas.
    std::unique_ptr<BitmapBackground> m_owned_background;
    BitmapBackground* m_background = nullptr;
    std::unique_ptr<ReplaySceneWatcher> m_scene_watcher;
    std::unique_ptr<ReplayCameraWatcher> m_camera_watcher;
    // On the scene's drawing window while it is open.
    std::unique_ptr<ReplayViewWatcher> m_view_watcher;
    unsigned m_first_frame = 1;
    unsigned m_last_frame = 25;
    unsigned m_current_frame = 1;
    int m_width = 384;
    int m_height = 288;
    int m_render_width = 384;
    int m_render_height = 288;
    int m_step = 1;
    float m_view_aspect_ratio = 0.75F;
    bool m_fast = false;
    bool m_camera_view = true;
    bool m_restricted = false;
    bool m_stop = false;
    bool m_custom_size = false;
    bool m_letterboxed = false;
    IntVector2 m_letterbox_offset;
    bool m_generating = false;
    std::vector<std::function<void()>> m_deferred;
};
