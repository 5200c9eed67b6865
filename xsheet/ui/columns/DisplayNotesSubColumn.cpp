/*
 * Keeps one graphic per scribble line in step in three places: the list here, the canvas and the
 * line's own pointer to its graphic. add_scribble_graphic sets up all three and
 * remove_scribble_graphic undoes them; install_contents and uninstall_contents apply these to the
 * whole track. The list does not own its graphics, so whoever takes one out must also see to its
 * deletion.
 */
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/columns/DisplayScribbleLine.h"

DisplayNotesSubColumn::DisplayNotesSubColumn(SubColumn* sub_column, DisplayColumn* container)
    : DisplaySubColumn(sub_column, container) {
    m_width = 80.0;
}

DisplayNotesSubColumn::~DisplayNotesSubColumn() {
    while (!m_scribbles.is_empty()) {
        // Each graphic leaves the list before it is deleted, so the list never holds a dead
        // pointer.
        auto* graphic = static_cast<DisplayScribbleLine*>(m_scribbles.take_at(0));
        graphic->forget_display();
        delete graphic;
    }
}

NotesSubColumn* DisplayNotesSubColumn::inq_notes() const {
    return dynamic_cast<NotesSubColumn*>(m_sub_column);
}

Vector2 DisplayNotesSubColumn::inq_origin() const {
    const BoundingBox b = inq_bounds();
    return b.inq_min();
}

KRVRectangle DisplayNotesSubColumn::inq_body() const {
    const BoundingBox b = inq_bounds();
    const double top = b.inq_max().y - inq_header_lines() * inq_row_height();
    // The clamp matters for a display shorter than its header: 30 high with 48 of header would put
    // the top 18 below the bottom, and instead the body gets height 0.
    return KRVRectangle(b.inq_min(), Vector2(b.inq_max().x, std::max(top, b.inq_min().y)));
}

DisplayScribbleLine* DisplayNotesSubColumn::add_scribble_graphic(ScribbleLine* line) {
    auto* graphic = new DisplayScribbleLine(line, this);
    m_scribbles.add(graphic);
    if (GraphicCanvas_PBC* canvas = inq_canvas()) {
        canvas->add_graphic(graphic);
    }
    line->set_disp_scribble(graphic);
    return graphic;
}

void DisplayNotesSubColumn::remove_scribble_graphic(DisplayScribbleLine* graphic) {
    if (graphic == nullptr) {
        return;
    }
    m_scribbles.take(graphic);
    if (ScribbleLine* line = graphic->inq_scribble()) {
        line->set_disp_scribble(nullptr);
    }
    graphic->forget_display();
    // Deleted here only when no canvas holds it. Either way the caller must not use the graphic
    // afterwards.
    if (GraphicCanvas_PBC* canvas = graphic->inq_canvas()) {
        canvas->remove_graphic(graphic);
    } else {
        delete graphic;
    }
}

void DisplayNotesSubColumn::forget_scribble_graphic(DisplayScribbleLine* graphic) {
    m_scribbles.take(graphic);
    if (ScribbleLine* line = graphic->inq_scribble()) {
        // The line may have been given another graphic since; that newer pointer is left in place.
        if (line->inq_disp_scribble() == graphic) {
            line->set_disp_scribble(nullptr);
        }
    }
}

void DisplayNotesSubColumn::install_contents() {
    DisplaySubColumn::install_contents();
    NotesSubColumn* notes = inq_notes();
    if (notes == nullptr) {
        return;
    }
    for (KRVObject* obj : notes->inq_scribbles()) {
        auto* line = static_cast<ScribbleLine*>(obj);
        // Lines that already have a graphic are skipped, so installing twice does not draw a
        // scribble twice.
        if (line->inq_disp_scribble() == nullptr) {
            add_scribble_graphic(line)->set_bounds();
        }
    }
}

void DisplayNotesSubColumn::uninstall_contents() {
    DisplaySubColumn::uninstall_contents();
    while (!m_scribbles.is_empty()) {
        // Removal shortens the list, so the loop takes the first entry again each time instead of
        // iterating.
        remove_scribble_graphic(static_cast<DisplayScribbleLine*>(m_scribbles.inq_first()));
    }
}

void DisplayNotesSubColumn::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                            const Vector2* offset) {
    DisplaySubColumn::draw_foreground(painter, state, offset);
    const KRVRectangle clip = xsui::painter_clip(painter);
    // Drawn after the base class, so the scribbles lie over the cells.
    for (KRVObject* obj : m_scribbles) {
        static_cast<DisplayScribbleLine*>(obj)->draw_with(painter, clip);
    }
}

int DisplayNotesSubColumn::inq_minimum_width() const {
    double widest = 100.0;
    for (KRVObject* obj : m_scribbles) {
        const BoundingBox b = static_cast<DisplayScribbleLine*>(obj)->inq_bounds();
        if (!b.is_empty()) {
            widest = std::max(widest, b.inq_max().x);
        }
    }
    return static_cast<int>(widest);
}
