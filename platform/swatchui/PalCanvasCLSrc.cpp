/*
 * Asks the canvas afresh at each call, answering null or 0 without one.
 */
#include "platform/swatchui/PalCanvasCLSrc.h"

#include "platform/swatchui/PalCanvas_PBC.h"

PalPalette* PalCanvasCLSrc::inq_palette4readwrite() const {
    return m_canvas ? m_canvas->inq_palette4readwrite() : nullptr;
}

int PalCanvasCLSrc::inq_selection_group() const {
    return m_canvas ? m_canvas->selection_group : 0;
}
