#pragma once
// SceneGraphCanvas: the canvas of a scene-graph window. Every redraw
// repaints it whole. The view follows the zoom level: at level 3 ("Global")
// it cannot be scrolled (set_zoom_xy does nothing); at levels 1 and 2 the
// gauge moves with the view so the finer levels stay centred on what the
// window shows. Panning the image does nothing.

#include "platform/panelkit/GraphicCanvas_PBC.h"

class SceneGraphContext;

class SceneGraphCanvas : public GraphicCanvas_PBC {
  public:
    SceneGraphCanvas();

    // The context of the installed graph (null when none).
    void set_context(SceneGraphContext* context) { m_context = context; }
    SceneGraphContext* inq_context() const { return m_context; }

    void set_zoom_xy(double x, double y) override;
    void pan_image(const Vector2& delta) override;
    void after_resize() override;
    // Makes a display for every node that is not hidden (and the root even
    // when hidden) and for every connection of the context's graph, then
    // lays them out.
    void install_displays();
    // Unselects and removes every graphic (the zoom gauge is the
    // context's and is only taken off).
    void remove_displays();
    // New bounds for every node display, then a redraw.
    void relayout_nodes();
    // The zoom command (see ZoomLevelGraphic::set_level); the gauge is on
    // the canvas at levels 2 and 3 only. Answers the level.
    int set_level(int command);
    void clear_channel_selections();

  private:
    SceneGraphContext* m_context = nullptr;
    bool m_rebuilding = false;
};
