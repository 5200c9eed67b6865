#pragma once
// ZtWindow_PBC: the portable part of a window that shows drawings on a
// ZtCanvas_PBC with a ZtBaseToolkit (the bases of the painting and browser
// windows). The subclass provides the canvas and the toolkit.
#include "platform/panelkit/GraphicWindow.h"

class DisplayDraw;
class LCol2VisAtt;
class ZtBaseToolkit;
class ZtCanvas_PBC;

class ZtWindow_PBC : public GraphicWindow {
  public:
    ZtWindow_PBC();
    ~ZtWindow_PBC() override;

    GraphicCanvas_PBC* get_canvas() override;
    virtual ZtCanvas_PBC* inq_zt_canvas() = 0;
    virtual ZtBaseToolkit* inq_zt_toolkit() = 0;

    // Shows the drawing alone on the canvas (taking the others away) on its
    // own frame, fitted to the view; the graphic, or null, changing
    // nothing, for an id the store does not have. The map is not owned.
    DisplayDraw* show_drawing(int id, const LCol2VisAtt* map);
    // The id of the first drawing shown; -1 when none is.
    int inq_drawing_id();
};
