#pragma once
// ZtDrawCanvas: the painting canvas: the drawing being painted, shown in
// the painting window, with an optional background image behind it.
//
// The colour behind the drawing is one setting for every painting canvas
// (set_background_colour); a canvas made later starts with it.
// inq_curr_canvas answers the canvas made last that still exists (the
// painting window's), or null.
//
// The painting tools and their pending edits arrive with the tools; until
// then apply_edits has nothing to apply.

#include "platform/krvlib/KRVColour.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

class DisplayDraw;
class DisplayGraphic;

class ZtDrawCanvas : public ZtCanvas_PBC {
  public:
    ZtDrawCanvas();
    ~ZtDrawCanvas() override;
    ZtDrawCanvas(const ZtDrawCanvas&) = delete;
    ZtDrawCanvas& operator=(const ZtDrawCanvas&) = delete;

    static ZtDrawCanvas* inq_curr_canvas();
    static void set_background_colour(const KRVColour& colour);
    static const KRVColour& inq_background_colour();

    // Ends text editing and applies the current tool's pending edit; false
    // when there was none.
    bool apply_edits();
    // The drawing shown (its graphic), or null.
    DisplayDraw* inq_displaydraw() const;
    // Installs the background image behind the drawing (owned from here
    // on; null removes it), replacing and deleting the one before.
    void set_non_place_paint_background(DisplayGraphic* background);
    bool inq_non_place_paint_background_installed() const { return m_background_installed; }

  private:
    bool m_background_installed = false;
};
