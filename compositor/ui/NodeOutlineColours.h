#pragma once
// NodeOutlineColours: the colours node boxes are outlined in on scene-graph
// canvases: black when selected, grey 0.5 otherwise, grey 2/3 when
// highlighted (the outline is then switched off), dark red for a node not
// fully set up (inchoate). One set for the whole program, made on first
// use.

#include "platform/krvlib/KRVColour.h"

class NodeOutlineColours {
  public:
    KRVColour selected{0.0};
    KRVColour normal{0.5};
    KRVColour highlight{0.666666667};
    KRVColour inchoate{0.5, 0.0, 0.0};
    // Where a renderer's outline-off flag starts.
    bool outline_off = false;

    static const NodeOutlineColours& inq_colours();
};
