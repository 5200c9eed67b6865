#pragma once
// ZtRegInk: colours the reg lines that run inside painted areas, working on
// one-bit masks of drawing pixels and the store's region queries. Fast Paint
// runs it after its fill with "Reg Off"; Cleanup runs it on a reg layer,
// grouped by paint colour, with the current colour.
//
// A mask belongs to a rectangle: its pixel (0, 0) lies at the rectangle's
// lower-left corner. Reg index i is region layer i + 2. A reg region is
// uninked when its colour is "Reg Over" or "Reg Under" (system 5 or 6) and
// inked otherwise; a target colour K selects the uninked regions when it is
// "Clear" or "Reg Off" (system 1 or 4), the inked ones for any other K.
//
// The drawing must be lent for writing. Every operation writes through its
// own read-write interface of the reg layer; the changes join the drawing's
// open undo step, which the calling tool closes. Nothing reports an error:
// empty lists and masks give a false result and an empty fill, which
// changes nothing. No query reads outside the drawing.
#include <memory>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"

class Drawing;
class DrawRegionList;

class ZtRegInk {
  public:
    // Whether target colour k selects uninked reg regions.
    static bool selects_uninked(const TemplateColour& k);
    // Whether c is "Reg Over" or "Reg Under".
    static bool is_uninked(const TemplateColour& c);
    // Whether c is "Unpainted" or "Clear": colours whose groups skip the
    // along-lines pass.
    static bool is_unpainted_or_clear(const TemplateColour& c);

    // The selected regions of reg index i lying wholly inside the painted
    // mask p (of rectangle r) take k. True when some region was selected.
    static bool recolour_reg_inside_paint(Drawing* d, const DrawOneBitRLERunArray& p,
                                          const IntRect& r, int i, const TemplateColour& k);
    // The paint pixels of r (grown left and down by one pixel, not below 0;
    // the grown rectangle goes to *result) lying farther than 1.4 pixels from
    // every ink line. New mask of *result, owned by the caller.
    static std::unique_ptr<DrawOneBitRLERunArray> paint_away_from_lines(IntRect* result,
                                                                        const Drawing* d,
                                                                        const IntRect& r);
    // The selected reg regions under p (of r) take k, except those reaching
    // the open paint of a (of rect_a, from paint_away_from_lines) and every
    // region next to them. True when some region was selected.
    static bool recolour_reg_along_lines(Drawing* d, const DrawOneBitRLERunArray& p,
                                         const IntRect& r, const DrawOneBitRLERunArray& a,
                                         const IntRect& rect_a, int i, const TemplateColour& k);
    // Both passes for the paint regions g of colour c inside r (the
    // along-lines pass only when c is neither "Unpainted" nor "Clear").
    static bool reg_ink_group(Drawing* d, const IntRect& r, const DrawRegionList& g,
                              const TemplateColour& c, int i, const TemplateColour& k);
    // reg_ink_group for each colour of the paint regions with a pixel in r,
    // each group's rectangle clipped to r.
    static bool reg_ink_box(Drawing* d, const IntRect& r, int i, const TemplateColour& k);
    // reg_ink_group for the paint region at px and the regions of its colour
    // connected to it; false when px holds no paint region.
    static bool reg_ink_at(Drawing* d, const IntVector2& px, int i, const TemplateColour& k);
};
