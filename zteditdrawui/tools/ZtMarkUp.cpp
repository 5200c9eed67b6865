/*
 * Places notes and arrows on the drawing from a single press, drag and release. The press
 * remembers the note under it, the drag tracks the note under the pointer for the red guide line,
 * and the release decides between a new note, an arrow on an existing note, or nothing. Each
 * change goes to the note container, to the canvas through MarkupCanvasInstaller, and to the
 * change recorder when there is one. A shared slot holding the note pointer ties these together,
 * so undo and display refer to the same note.
 */
#include "zteditdrawui/tools/ZtMarkUp.h"

#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/NoteChangeEvt.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int threshold = 15;

// The shown drawing lent for writing, given back when the guard goes.
class WriteBorrow {
  public:
    // With a null display m_d stays null, so the destructor never touches m_dd.
    explicit WriteBorrow(DisplayDraw* dd)
        : m_dd(dd), m_d(dd ? dd->inq_draw4readwrite() : nullptr) {}
    ~WriteBorrow() {
        if (m_d) {
            m_dd->finished_with_draw(&m_d);
        }
    }
    // A copy would give the same drawing back twice.
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;
    Drawing* get() const { return m_d; }

  private:
    DisplayDraw* m_dd;
    Drawing* m_d;
};

// A copy of a note's position, text and arrows, plus one arrow.
Note* copy_with_arrow(const Note& n, const Vector2& at) {
    // Arrows are allocated anew, so the copy shares none with the original, which is about to
    // leave its container.
    auto* copy = new Note(n.inq_position(), n.inq_text());
    for (int i = 0; i < n.inq_num_arrows(); ++i) {
        copy->add(new Arrow(n.inq_arrow(i)->inq_position()));
    }
    copy->add(new Arrow(at));
    return copy;
}

}  // namespace

ZtMarkUp::ZtMarkUp(ZtDrawToolkit* toolkit) : ZtTool(toolkit, ZtDrawToolkit::markup) {
    set_tool_cursor(59);
}

ZtMarkUp::~ZtMarkUp() {
    // The painting canvas that still exists: the one of the last event may
    // have gone before its toolkit.
    if (ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas()) {
        canvas->end_text_editing();
    }
}

int ZtMarkUp::inq_drag_threshold() const {
    return threshold;
}

// The guide line needs the overlay only once the pointer has really moved.
bool ZtMarkUp::zttool_wants_overlay() const {
    return inq_moved();
}

// The walk does not stop at the first match: where notes overlap, the one latest in the canvas's
// list wins.
DisplayNote* ZtMarkUp::note_at(const Vector2& point) const {
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayNote* hit = nullptr;
    for (DisplayGraphic* g = canvas ? canvas->inq_first_graphic() : nullptr; g; g = g->inq_next()) {
        if (g->inq_DG_type() == DisplayNote::dg_type && g->inq_bounds().is_inside(point)) {
            hit = static_cast<DisplayNote*>(g);
        }
    }
    return hit;
}

// The text is the name of the colour at the point. Display modes 1, 2, 3 and 8 look for an ink
// region within distance 1, modes 5 and 9 within distance 3, and other modes skip the ink. If that
// yields no legitimate colour the paint at the pixel is used, and failing that the text is "NOTE".
KRVString ZtMarkUp::default_note_text(const Vector2& point) const {
    ZtDrawCanvas* canvas = inq_canvas();
    TemplateColour colour;
    IntVector2 px;
    DisplayDraw* dd = canvas ? canvas->canvas2displaydraw(point, &px) : nullptr;
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    if (d && d->inq_is_processed()) {
        const int mode = canvas->inq_display_mode();
        int distance = 0;
        if (mode == 1 || mode == 2 || mode == 3 || mode == 8) {
            distance = 1;
        } else if (mode == 5 || mode == 9) {
            distance = 3;
        }
        if (distance > 0) {
            const int ink_layer = (inq_toolkit() ? inq_toolkit()->inq_curr_ink_index() : 0) + 1;
            if (const std::unique_ptr<RegionLyrROInterface> lyr =
                    d->new_region_lyr_interface4read(ink_layer)) {
                const zt_region r = lyr->region_near(px, distance);
                if (r != ZT_NO_REGION) {
                    colour = lyr->region_colour(r);
                }
            }
        }
        if (!colour.is_legitimate()) {
            if (const std::unique_ptr<RegionLyrROInterface> paint =
                    d->new_region_lyr_interface4read(0)) {
                colour = paint->colour_at(px);
            }
        }
    }
    // The layer interfaces above are confined to their own blocks, so they are gone before the
    // drawing they read is given back.
    if (d) {
        dd->finished_with_draw(&d);
    }
    return colour.is_legitimate() ? colour.inq_name() : KRVString("NOTE");
}

void ZtMarkUp::zttool_mouse_down(const KRVMouseEvent* event) {
    m_fresh_press = true;
    m_press_note = event ? note_at(event->inq_location()) : nullptr;
    m_drag_note = nullptr;
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        // Any note still being edited is closed first, so this press starts with no open text and
        // no selection.
        canvas->end_text_editing();
        canvas->unselect_all_redisplay();
    }
}

void ZtMarkUp::zttool_mouse_dragged(const KRVMouseEvent* event) {
    m_drag_note = event ? note_at(event->inq_location()) : nullptr;
    m_fresh_press = false;
    redraw_overlay();
    redraw_now();
}

void ZtMarkUp::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    // From note to note the release changes nothing, so no line is promised.
    if (!painter || (m_press_note && m_drag_note)) {
        return;
    }
    Vector2 from = inq_press_point();
    Vector2 to = inq_last_point();
    if (m_press_note) {
        from = m_press_note->inq_bounds().inq_min();
    } else if (m_drag_note) {
        // With only the far end on a note, the line runs from that note's corner back to the
        // press, where the arrow will be put.
        from = m_drag_note->inq_bounds().inq_min();
        to = inq_press_point();
    }
    painter->gsave();
    painter->setrgbcolor(1, 0, 0);
    painter->setlinewidth(0);
    painter->newpath();
    painter->moveto(from);
    painter->lineto(to);
    painter->stroke();
    painter->grestore();
}

void ZtMarkUp::add_arrow(DisplayNote* shown, const Vector2& at) {
    ZtDrawCanvas* canvas = inq_canvas();
    Note* note = shown ? shown->inq_note() : nullptr;
    NoteContainer* container = shown ? shown->inq_container() : nullptr;
    if (!canvas || !note || !container) {
        return;
    }
    ChangeRecorder* recorder = canvas->inq_change_rec();
    // The note is replaced by an equal one with the arrow: undo puts the
    // one without it back, through the same slot.
    const DisplayNote::NoteSlot slot = shown->inq_slot();
    Note* with_arrow = copy_with_arrow(*note, at);
    if (recorder) {
        // The removal event is built from *note, so it has to come before the container gives the
        // note up.
        recorder->add(new NoteChangeEvt(false, slot, *note, container, canvas));
    }
    // The old note is hidden while the slot still points to it. Only then is the slot cleared, the
    // container changed and the slot filled again for show_note. The local slot keeps the shared
    // pointer alive throughout.
    MarkupCanvasInstaller::hide_note(canvas, slot);
    *slot = nullptr;
    container->remove(note);
    container->add(with_arrow);
    *slot = with_arrow;
    MarkupCanvasInstaller::show_note(canvas, container, slot);
    if (recorder) {
        recorder->add(new NoteChangeEvt(true, slot, *with_arrow, container, canvas));
        recorder->end("New Arrow");
    }
}

void ZtMarkUp::zttool_mouse_up() {
    cerrp << "Drawing removed from ZtMarkUp tool\n";
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    const Vector2 press = inq_press_point();
    const Vector2 last = inq_last_point();
    const bool dragged = inq_moved();
    // The members are cleared before the early returns below, so no note pointer outlives the
    // gesture. The local copy serves the rest of the release.
    DisplayNote* press_note = m_press_note;
    m_press_note = nullptr;
    m_drag_note = nullptr;
    if (!canvas || !dd) {
        return;
    }
    // Held until the container has taken the note or the arrow.
    const WriteBorrow borrow(dd);
    NoteContainer* container = borrow.get() ? borrow.get()->inq_notecontainer4readwrite() : nullptr;
    if (!container) {
        return;
    }
    DisplayNote* target = note_at(last);
    // This also covers a plain click on a note, where press and release find the same one.
    if (press_note && target) {
        return;
    }
    if (press_note || target) {
        // The arrow goes to the end of the drag that is not on the note: the release point if the
        // press hit a note, otherwise the press point.
        add_arrow(press_note ? press_note : target, press_note ? last : press);
        return;
    }
    const KRVString text = default_note_text(press);
    ChangeRecorder* recorder = canvas->inq_change_rec();
    // The note lands at the release and its arrow at the press. Dragging over empty canvas from
    // (100,100) to (200,100) puts the note at (200,100) with an arrow at (100,100), named after
    // the colour at (100,100).
    auto* note = new Note(last, text);
    if (dragged) {
        note->add(new Arrow(press));
    }
    container->add(note);
    const DisplayNote::NoteSlot slot = std::make_shared<Note*>(note);
    DisplayNote* shown = MarkupCanvasInstaller::show_note(canvas, container, slot);
    if (recorder) {
        recorder->add(new NoteChangeEvt(true, slot, *note, container, canvas));
        recorder->end(dragged ? "New Note+Arrow" : "New Note");
    }
    canvas->unselect_all();
    if (shown) {
        canvas->add_selection(shown);
        // The new note opens for typing at once; the next press, or the end of the tool, closes
        // the editing again.
        shown->do_double_click();
        canvas->set_text_editing(true);
    }
}
