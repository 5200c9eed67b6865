#include "platform/pgfvui/DisplayNote.h"

#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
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

BoundingBox DisplayNote::inq_label_box() const {
    const Note* n = inq_note();
    if (!n) {
        return BoundingBox();
    }
    const Vector2 p = n->inq_position();
    return BoundingBox(p, p + Vector2(label_width, label_height));
}

BoundingBox DisplayNote::inq_shown_area(const Note& note, const Vector2& at) {
    BoundingBox area(at, at + Vector2(label_width, label_height));
    for (int i = 0; i < note.inq_num_arrows(); ++i) {
        // As the arrow graphic bounds itself, head included.
        BoundingBox arrow(note.inq_arrow(i)->inq_position(), at);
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
        canvas->need_redraw(inq_shown_area(*n, n->inq_position()));
    }
    n->set_position(*m * n->inq_position());
    if (canvas) {
        canvas->need_redraw(inq_shown_area(*n, n->inq_position()));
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
    painter->string_show(n->inq_text(), b.inq_min() + Vector2(0.03, 0.07));
    painter->grestore();
}
