#pragma once
// DrawingWindow_PBC: the portable part of a scene's drawing window: the
// canvas, the scene editor of the scene shown, and what the window's dialog
// bar asks of them. The window part (DrawingWindow) builds the frame and the
// bar and shows what this part asks it to show.
//
// Every command does nothing while the window shows no scene.

#include <memory>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicWindow.h"

class DWCanvas;
class DWSceneEditor;
class KRVScene;
class SetViewPanel;
class SwatchManager;
class Toolkit_PBC;

class DrawingWindow_PBC : public GraphicWindow {
  public:
    // The image-quality choices of the bar.
    static constexpr int k_quality_count = 5;

    explicit DrawingWindow_PBC(SwatchManager* owner);
    // Deletes the canvas (and with it the scene editor) and tells the owner.
    ~DrawingWindow_PBC() override;

    GraphicCanvas_PBC* get_canvas() override;
    DWCanvas* inq_canvas() const { return m_canvas; }
    DWSceneEditor* inq_editor() const { return m_editor; }
    SwatchManager* inq_owner() const { return m_owner; }

    // Replaces the scene editor (the old one is deleted first). A frame
    // outside 1 to the scene's length becomes 1. A null scene leaves the
    // window empty.
    void set_scene(KRVScene* scene, int frame);
    void set_current_frame(int frame);
    void swatch_frames_changed();

    // --- Bar commands ---
    void world_view_pressed();
    void camera_view_pressed(bool from_fielding_node);
    void view_node_pressed();
    void field_chart_pressed();
    void light_box_pressed();
    void set_view_selected(bool on);
    void set_render_mode(int mode);
    // Quality 0-4: "No filters", "Fast Preview", "Preview", "Final 8",
    // "Final 16"; other values do nothing.
    void apply_image_quality(int quality);
    // Box mode b also sets the tag mode remembered for b and shows it.
    void set_box_mode_from_bar(int mode);
    // A tag mode showing more tags than boxes widens the boxes to match; the
    // tag mode is remembered for the box mode in force.
    void set_tag_mode_from_bar(int mode);
    void set_show_crosshair(bool on);
    void set_show_action_safe(bool on);
    void set_show_title_safe(bool on);
    // Moves this window's scene to the real frame of trimmed frame t; a
    // frame outside the scene shows the current frame in the bar again.
    void go_to_trimmed_frame(int trimmed);
    // "SV": runs the Set View panel, made on first use and kept until the
    // scene changes. Nothing without a scene.
    void open_set_view_panel();
    SetViewPanel* inq_set_view_panel() const { return m_set_view_panel.get(); }
    // Cut, Copy, Paste, Delete: tags 14, 15, 16, 42 to the camera's current
    // toolkit, when it has one.
    void edit_command(int tag);

    // Zoom z = min(W, H) / 950.4 with the scene origin in the middle of the
    // visible W x H.
    void fit_camera(bool apply);
    void keep_canvas_view();
    void inq_overlay_flags(bool& crosshair, bool& action_safe, bool& title_safe) const;
    int inq_trimmed_frame() const;
    int inq_remembered_tag_mode(int box_mode) const;

    // The camera's current toolkit may have changed (a node's own toolkit
    // pushed or left): the window part shows that toolkit's tool bar.
    void sync_toolkit_bar();
    // sync_toolkit_bar on the drawing window that canvas belongs to, if any.
    static void sync_toolkit_bar_of(GraphicCanvas_PBC* canvas);
    // The toolkit whose bar the window part was last asked to show.
    Toolkit_PBC* inq_shown_toolkit() const { return m_shown_toolkit; }

    // --- Shown by the window part ---
    // Shows the tool bar of toolkit (the canvas's current one; null when
    // it has none). The base shows nothing.
    virtual void show_toolkit_bar(Toolkit_PBC* toolkit);
    virtual void show_frame_in_bar() = 0;
    virtual void update_bar() = 0;
    virtual void show_box_mode_in_bar(int mode) = 0;
    virtual void show_tag_mode_in_bar(int mode) = 0;
    virtual void reset_view();
    virtual void show_view_node_name(const KRVString& name) = 0;

    void update() override;
    void became_main() override;

  protected:
    // Gives the canvas its window; the window part calls it once its frame
    // exists.
    void initialise_canvas();

  private:
    void camera_overlays_changed();

    SwatchManager* m_owner;
    DWCanvas* m_canvas;
    DWSceneEditor* m_editor = nullptr;
    std::unique_ptr<SetViewPanel> m_set_view_panel;
    int m_tag_modes[3] = {0, 1, 2};
    Toolkit_PBC* m_shown_toolkit = nullptr;
};
