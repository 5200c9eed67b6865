/*
 * Passes the start and end of printing on, page first, then the canvases in the order added.
 */
#include "pigmora/app/PrintPageCanvas.h"

PrintPageCanvas::~PrintPageCanvas() = default;

void PrintPageCanvas::add_canvas(GraphicCanvas_PBC* canvas) {
    // Null is dropped here, so the loops below need no test.
    if (canvas != nullptr) {
        m_canvases.push_back(canvas);
    }
}

void PrintPageCanvas::start_printing() {
    set_start_printing();
    for (GraphicCanvas_PBC* c : m_canvases) {
        c->set_start_printing();
    }
}

void PrintPageCanvas::stop_printing() {
    set_stop_printing();
    for (GraphicCanvas_PBC* c : m_canvases) {
        c->set_stop_printing();
    }
}
