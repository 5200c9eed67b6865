#pragma once
// ZtColModRefToolkit: the reference window's toolkit: the zoom and pan keys
// of its base and one tool, ColPickTool, whatever id is asked for.

#include "platform/pgfvui/ZtBaseToolkit.h"

class ColPickCallBack;

class ZtColModRefToolkit : public ZtBaseToolkit {
  public:
    ZtColModRefToolkit();
    ~ZtColModRefToolkit() override;

    // A new ColPickTool on the toolkit's canvas; null while the canvas is
    // not a reference canvas.
    GraphicTool* get_tool(int id) override;
    using ZtBaseToolkit::set_default_tool;
    // Makes the pick tool current.
    void set_default_tool();
    // Told after each pick (not owned; null for none).
    void set_callback(ColPickCallBack* callback) { m_callback = callback; }
    ColPickCallBack* inq_callback() const { return m_callback; }

  private:
    ColPickCallBack* m_callback = nullptr;
};
