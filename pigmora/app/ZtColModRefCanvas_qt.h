#pragma once
// ZtColModRefCanvas: the reference canvas on screen: shown in a
// GraphicCanvasView, with its drawing menu and zoom state on a control bar.

#include "pigmora/app/ZtColModRefCanvas_PBC.h"

class GraphicCanvasView;
class QWidget;
class ZtColModRefControlBar;

class ZtColModRefCanvas : public ZtColModRefCanvas_PBC {
  public:
    ZtColModRefCanvas();
    ~ZtColModRefCanvas() override;

    // A new view of the canvas, a child of parent.
    GraphicCanvasView* create_view(QWidget* parent = nullptr);
    GraphicCanvasView* inq_view() const;
    // The bar that shows the menu and zoom state (not owned; null: none).
    void set_control_bar(ZtColModRefControlBar* bar);
    ZtColModRefControlBar* inq_control_bar() const { return m_bar; }

    void update_zoom_ui() override;

  protected:
    void menu_rebuilt() override;

  private:
    ZtColModRefControlBar* m_bar = nullptr;
};
