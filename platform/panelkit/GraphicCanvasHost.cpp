/*
 * Gives hosts that track no scroll extent an empty default.
 */
#include "platform/panelkit/GraphicCanvasHost.h"

GraphicCanvasHost::~GraphicCanvasHost() = default;

void GraphicCanvasHost::scroll_extent_changed() {}
