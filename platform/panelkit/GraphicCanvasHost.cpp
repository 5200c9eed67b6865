#include "platform/panelkit/GraphicCanvasHost.h"

GraphicCanvasHost::~GraphicCanvasHost() = default;
