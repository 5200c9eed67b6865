/*
 * Shows a note as a yellow text label and keeps the canvas in step when the note is created or
 * moved. Creation hands the note to its container, puts its pointer in a shared slot and gives
 * that slot to both the graphic and the undo event, so the graphic looks the note up again at each
 * use. Bounds, drawing and redraw areas all start from label_box_at, which turns pixel sizes into
 * canvas units by dividing by the canvas zoom.
 */
#include "platform/pgfvui/DisplayNote.h"

#include <algorithm>

#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/NoteChangeEvt.h"

DisplayNote::DisplayNote(NoteSlot slot, NoteContainer* container)
    : m_slot(std::move(slot)), m_container(container) {}

DisplayNote::~DisplayNote() = default;

DisplayNote* DisplayNote::create_new_with_undo_redo(Note* note, ChangeRecorder* recorder,
                                                    NoteContainer* container,
                                                    GraphicCanvas_PBC* canvas,
                                                    const Vector2* arrow_to) {
    if (!note) {
        return nullptr;
    }
    if (!container || !canvas) {
        delete note;
        return nullptr;
    }
    // The arrow goes on before the note is shown and handed to the undo event, so both get the
    // note complete.
    if (arrow_to) {
        note->add(new Arrow(*arrow_to));
    }
    container->add(note);
    auto slot = std::make_shared<Note*>(note);
    DisplayNote* shown = MarkupCanvasInstaller::show_note(canvas, container, slot);
    if (recorder) {
        recorder->add(new NoteChangeEvt(true, slot, *note, container, canvas));
        recorder->end("New Note");
    }
    return shown;
}

BoundingBox DisplayNote::label_box_at(const Note& note, const Vector2& at,
                                      const GraphicCanvas_PBC* canvas) {
    const double zoom = canvas != nullptr ? canvas->inq_zoom() : 0.0;
    // Written as a negated test so that a NaN zoom takes the fixed size too; the division below
    // needs a zoom above zero.
    if (!(zoom > 0)) {
        return BoundingBox(at, at + Vector2(label_width, label_height));
    }
    const KRVFont& font = canvas->inq_font();
    const double w =
        std::max(label_min_width, font.inq_string_width(note.inq_text()) + 2 * label_padding);
    const double h = font.inq_font_height() + 2 * label_padding;
    // Text 52 pixels wide in a font 12 high makes 60 by 20 pixels with padding, so 0.6 by 0.2
    // canvas units at zoom 100 and half that at zoom 200.
    return BoundingBox(at, at + Vector2(w, h) / zoom);
}

BoundingBox DisplayNote::inq_label_box() const {
    const Note* n = inq_note();
    if (!n) {
        return BoundingBox();
    }
    return label_box_at(*n, n->inq_position(), inq_canvas());
}

BoundingBox DisplayNote::inq_shown_area(const Note& note, const Vector2& at,
                                        const GraphicCanvas_PBC* canvas) {
    BoundingBox area = label_box_at(note, at, canvas);
    for (int i = 0; i < note.inq_num_arrows(); ++i) {
        // As the arrow graphic bounds itself, head included.
        BoundingBox arrow(note.inq_arrow(i)->inq_position(), at);
        // A level or upright arrow spans a box of no thickness; the border gives it an area to
        // repaint.
        arrow.add_border(0.1);
        area.add(arrow);
    }
    return area;
}

void DisplayNote::transform(const Matrix44* m) {
    Note* n = inq_note();
    if (!m || !n) {
        return;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (canvas) {
        // Must come before set_position: the old area is worked out from the position the note
        // still has.
        canvas->need_redraw(inq_shown_area(*n, n->inq_position(), canvas));
    }
    n->set_position(*m * n->inq_position());
    if (canvas) {
        // Repaints the label at its new place, where the index finds it now.
        need_redraw();
        canvas->need_redraw(inq_shown_area(*n, n->inq_position(), canvas));
    }
}

void DisplayNote::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    const Note* n = inq_note();
    if (!painter || !n) {
        return;
    }
    const BoundingBox b = inq_label_box();
    const KRVRectangle r(b.inq_min(), b.inq_max());
    painter->gsave();
    painter->setrgbcolor(1.0, 0.95, 0.55);
    painter->rectfill(r);
    painter->setgray(is_selected() ? 0.0 : 0.45);
    painter->setlinewidth(0);
    painter->rectstroke(r);
    painter->setgray(0.0);
    const GraphicCanvas_PBC* canvas = inq_canvas();
    const double zoom = canvas != nullptr ? canvas->inq_zoom() : 0.0;
    if (zoom > 0) {
        // The baseline: the padding and the font's descent above the bottom.
        const double up = label_padding + canvas->inq_font().inq_descent();
        // With padding 4, a descent of 3 and zoom 100 the text starts 0.04 right of and 0.07 above
        // the label's corner.
        painter->string_show(n->inq_text(), b.inq_min() + Vector2(label_padding, up) / zoom);
    } else {
        // Without a zoom pixels cannot be converted, so the offset is in canvas units, inside the
        // fixed label size.
        painter->string_show(n->inq_text(), b.inq_min() + Vector2(0.03, 0.07));
    }
    painter->grestore();
}
