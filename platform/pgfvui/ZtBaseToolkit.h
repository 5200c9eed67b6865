#pragma once
// ZtBaseToolkit: the toolkit base of the canvases that show drawings: the
// zoom and pan keys, and taking the colour under a canvas point as the
// current colour.
//
// Keys (handle_keydown, answered true when used):
//   + / -          zoom in / out by 2 about the pointer (the view's centre
//                  when the pointer is outside it), within the drawing
//                  limits; the pick guard is set
//   arrow keys     pan by an eighth of the view (Shift: by half of it)
//   Home           fit the first drawing to the view
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/Toolkit_PBC.h"

class ZtCanvas_PBC;

class ZtBaseToolkit : public Toolkit_PBC {
  public:
    ZtBaseToolkit();
    ~ZtBaseToolkit() override;

    // The canvas as a drawing canvas; null when it is another kind.
    ZtCanvas_PBC* inq_zt_canvas() const;

    bool handle_keydown(const KRVKeyEvent* event) override;

    // The colour at the canvas point of the drawing under it: the colour of
    // the line there or within 2 pixels of one, else the paint region's.
    // When that colour is legitimate it becomes current (the canvas's and
    // the process's current colour) and true is answered; otherwise nothing
    // changes.
    bool set_current_lcolour(const Vector2& p);
    // The colour set_current_lcolour would take, without taking it (a null
    // colour off every drawing).
    TemplateColour colour_at(const Vector2& p) const;
};
