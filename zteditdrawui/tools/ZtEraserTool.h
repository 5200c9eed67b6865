#pragma once
// ZtEraserTool: removes region lines. A drag erases freehand; a drag
// started with Control (modifier flag 4) held draws a box and queues every
// region-line pixel inside it (a click queues nothing). The feedback is
// white; an apply is one undo step "Erase".
#include "zteditdrawui/tools/ZtLineTool.h"

class ZtEraserTool : public ZtLineTool {
  public:
    explicit ZtEraserTool(ZtDrawToolkit* toolkit);

    KRVColour inq_line_colour() const override;
    bool inq_box_mode() const { return m_box_mode; }

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    void apply_line(Drawing* d, const IntPoint2PixList& points) override;
    const char* inq_step_label() const override { return "Erase"; }

  private:
    void collect_box(const BoundingBox& box);

    bool m_box_mode = false;
};
