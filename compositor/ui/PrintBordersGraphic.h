#pragma once
// PrintBordersGraphic: the page grid of a GraphPrintLayout over a scene
// graph. On screen it draws the page boundaries in blue across the visible
// area (x = W/2 + kW, y = 60 + jH); while the window prints it draws, on
// the page being printed, a corner mark at each corner of the page cell and
// the page's header in its band. It is never picked nor selected; its
// bounds are the layout's print area.

#include "compositor/ui/SceneGraphGraphic.h"

class GraphPrintLayout;

class PrintBordersGraphic : public SceneGraphGraphic {
  public:
    PrintBordersGraphic(GraphPrintLayout* layout, SceneGraphContext* context);

    void set_bounds() override;
    void draw_graphic(GraphicCanvasPainter_PBC* painter) override;
    int inq_graphic_type() const override;
    static int graphic_type();
    int inq_pick_priority(const Vector2& point) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    int inq_cursor_kind(const KRVMouseEvent* event) override;
    void set_selected(bool selected) override;
    bool delete_command() override { return false; }

  private:
    void draw_on_screen(GraphicCanvasPainter_PBC* painter);
    void draw_on_page(GraphicCanvasPainter_PBC* painter);

    GraphPrintLayout* m_layout;
};
