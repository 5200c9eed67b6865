#pragma once
// AutoLayout: arranges a scene graph as trees hanging from its sinks. Each
// sink keeps its place; the nodes feeding it go into rows below it by their
// longest chain from a source, and each subtree gets a span wide enough for
// its nodes. Every node moved is moved by a recorded MoveNodeEvt; the caller
// closes the undo step. A process-wide switch ("AutoLayout", read once)
// turns the whole-graph layout on and off.
#include "platform/krvlib/BoundingBox.h"

class CNode;
class CNodeGraph;
class GraphicCanvas_PBC;

class AutoLayout {
  public:
    // The cached "AutoLayout" setting; the settings store is read on the
    // first question only.
    static bool is_enabled();
    // Replaces the cached value; the settings store is not written.
    static void set_enabled(bool enabled);

    // Lays out the whole graph when the switch is on and answers the area
    // that changed, grown by 2; an empty box when off. Without a canvas
    // nothing moves (the grid to snap to is the canvas's).
    static BoundingBox layout_graph(CNodeGraph* graph, GraphicCanvas_PBC* canvas);
    // Lays out node and everything feeding it whatever the switch says.
    static BoundingBox layout_subtree(CNode* node, GraphicCanvas_PBC* canvas);

    // For tests: how many node visits the last layout's walks made.
    static long inq_last_visits();
};
