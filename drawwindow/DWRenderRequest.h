#pragma once
// DWRenderRequest: what the drawing window asks its render worker for, handed
// over by value while the worker is idle.

#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/Matrix44.h"

class OrvaneRenderModes;

struct DWRenderRequest {
    int frame = 0;
    // The scene editor's settings; read on the user-interface thread only.
    const OrvaneRenderModes* params = nullptr;
    // From the render node's space to the window's pixels (y upwards).
    Matrix44 transform;
    // (0, 0) to the visible canvas size in pixels.
    IntBBox rectangle;
    bool restricted = false;
    // Fast quality, no filters, no per-node status.
    bool interactive = false;
    // Labels of nodes evaluated as disabled; not owned, read while the
    // request is set.
    const unsigned* disabled = nullptr;
    int disabled_count = 0;
    // The node an interactive render keeps enabled; -1 for none.
    int interactive_node = -1;
};
