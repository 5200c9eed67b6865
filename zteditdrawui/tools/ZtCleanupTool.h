#pragma once
// ZtCleanupTool: removes dirt from the ink layer. Dirt is a piece of line
// bordered only by "Clear" (system 1) paint regions that touches no line of
// another colour than the current one; Cleanup gives it the current colour,
// which it makes "Clear" while the tool exists (destroying the tool brings
// the previous colour back unless the user chose another one meanwhile or
// the shown colour map no longer uses the old colour's template).
//
// On the line layer a click on a line picks that line; a click in a paint
// region searches the dirt around it; a drag (past 15 screen pixels) searches
// the dirt of the paint regions in the dragged box, or with modifier flag 4
// picks the lines outside the box. The release inks the pick, one step
// "Ink". On a reg layer a click on a reg line inks it; a click in paint or a
// dragged box with nothing picked colours the reg lines of the paint there,
// grouped by paint colour, as one step "Reg Ink". Nothing changed records
// no step.
#include <memory>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/RegionSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/IntRect.h"
#include "zteditdrawui/tools/ZtInkTool.h"

class Drawing;
class RegionLyrROInterface;

class ZtCleanupTool : public ZtInkTool {
  public:
    explicit ZtCleanupTool(ZtDrawToolkit* toolkit);
    ~ZtCleanupTool() override;

    int inq_id() const override;
    // On a reg layer: a point pick for a click, none after a drag. On the
    // line layer: the dirt around the point for a click; after a drag the
    // dirt in the box, or with modifier flag 4 the lines outside it.
    int inq_pick_mode() const override;
    const TemplateColour& inq_saved_colour() const { return m_saved_colour; }

    // The line regions found from the paint regions of list: each line
    // region next to a region r0 of the search, lying inside bounds, whose
    // other neighbouring paint regions all have r0's colour while r0 is
    // "Clear" (or that borders r0 alone, a speck inside r0); the search
    // spreads through found lines to their paint regions.
    static RegionSet dirt_search(const DrawRegionList& list, const RegionLyrROInterface& paint,
                                 const RegionLyrROInterface& lines, const IntRect& bounds);
    // Drops from set, until none is left to drop, every line region that
    // touches a line outside set of another colour than cur.
    static void shrink_to_surrounded(RegionSet* set, const RegionLyrROInterface& lines,
                                     const TemplateColour& cur);

    // The line regions a click at canvas point p picks, with the current
    // colour, on the line layer of the current ink index.
    std::unique_ptr<DrawRegionLColourMap> cleanup_point_map(const Vector2& p) const;
    // The dirt of the paint regions with a pixel in the canvas box.
    std::unique_ptr<DrawRegionLColourMap> cleanup_box_map(const BoundingBox& box) const;

  protected:
    void zttool_mouse_up() override;
    std::unique_ptr<DrawRegionLColourMap> build_pick_map(int mode, int layer) override;

  private:
    int ink_index() const;
    // Adds the members of set that may take the current colour to map.
    void add_recolourable(const RegionSet& set, const RegionLyrROInterface& lines,
                          DrawRegionLColourMap* map) const;

    TemplateColour m_saved_colour;
};
