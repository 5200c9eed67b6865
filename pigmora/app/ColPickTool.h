#pragma once
// ColPickTool: the reference window's one tool. A click takes the colour
// under the cursor as the process's current colour; a drag whose path
// reaches drag_threshold screen units draws a box and, on release, makes
// that box the reference canvas's own zoom box (zoom state -1). A shorter
// drag is a click at the release point. After every release the box is
// gone.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class ColPickCallBack;
class ZtBaseToolkit;
class ZtColModRefCanvas_PBC;

class ColPickTool : public GraphicTool {
  public:
    static constexpr double drag_threshold = 20.0;

    // canvas and toolkit are not owned; callback may be null.
    ColPickTool(ZtColModRefCanvas_PBC* canvas, ZtBaseToolkit* toolkit, ColPickCallBack* callback);
    ~ColPickTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    double inq_path_length() const { return m_path; }

  private:
    void reset();
    void step(const Vector2& location);
    BoundingBox drag_box() const;

    ZtColModRefCanvas_PBC* m_canvas;
    ZtBaseToolkit* m_toolkit;
    ColPickCallBack* m_callback;
    Vector2 m_start;
    Vector2 m_last_screen;
    double m_path = 0;
};
