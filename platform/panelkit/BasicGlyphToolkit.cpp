/*
 * Hands the camera to GlyphToolkit and adds no behaviour of its own.
 */
#include "platform/panelkit/BasicGlyphToolkit.h"

BasicGlyphToolkit::BasicGlyphToolkit(CameraGlyph* camera) : GlyphToolkit(camera) {}

BasicGlyphToolkit::~BasicGlyphToolkit() = default;
