#pragma once
// ZtSmartFillTool: Smart Fill. A dragged box (15 screen pixels of path or
// more) picks what the drawing store's smart fill chooses for it: small
// unpainted regions wholly inside the box, each with a neighbour's colour.
// Regions the store could only give logical colour 1 are left out unless
// Control (modifier flag 4) is held while the box is dragged. The release
// writes the pick as one step "Paint"; a click changes nothing. The store's
// choice is applied as it is: the paint rule and the Paint Toggle are not
// consulted.
#include "zteditdrawui/tools/ZtFillPaintTool.h"

class ZtSmartFillTool : public ZtFillPaintTool {
  public:
    explicit ZtSmartFillTool(ZtDrawToolkit* toolkit);

    int inq_pick_mode() const override;

  protected:
    std::unique_ptr<DrawRegionLColourMap> build_pick_map(int mode, int layer) override;
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_modifiers_changed(int flags) override;
    // A box that found nothing to fill says so in the status line.
    void zttool_mouse_up() override;

  private:
    std::unique_ptr<DrawRegionLColourMap> build_smart_fill_map(const BoundingBox& box);

    int m_flags = 0;
};
