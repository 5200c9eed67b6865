/*
 * Moves the selection through the base tool and turns what that did to notes into undo events.
 * Note positions are gathered before the base class runs and compared afterwards, so the order in
 * transform_selection matters: once the transform has run, the old positions are gone.
 */
#include "zteditdrawui/tools/ZtSelectTool.h"

#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/NoteMoveEvt.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtSelectTool::ZtSelectTool(ZtDrawToolkit* toolkit)
    : SelectGTool(toolkit, ZtDrawToolkit::select), m_kit(toolkit) {}

void ZtSelectTool::transform_selection(const Matrix44& m) {
    ZtDrawCanvas* canvas = m_kit ? m_kit->inq_draw_canvas() : ZtDrawCanvas::inq_curr_canvas();
    // Where each selected note stood, for the step's undo.
    std::vector<std::pair<DisplayNote::NoteSlot, Vector2>> notes;
    if (canvas) {
        for (DisplayGraphic* g : canvas->inq_selection()) {
            auto* shown = dynamic_cast<DisplayNote*>(g);
            if (shown && shown->inq_note()) {
                notes.emplace_back(shown->inq_slot(), shown->inq_note()->inq_position());
            }
        }
    }
    SelectGTool::transform_selection(m);
    DisplayDraw* dd = canvas ? canvas->inq_displaydraw() : nullptr;
    Drawing* d = dd ? dd->inq_draw4readwrite() : nullptr;
    // Without a drawing the selection has still been moved, but there is no step to record it in.
    if (!d) {
        return;
    }
    ChangeRecorder* recorder = canvas->inq_change_rec();
    ChangeMngr* undo = d->inq_changemngr();
    for (const auto& [slot, from] : notes) {
        // The slot is read again after the move: it gives the new position to compare, and a slot
        // that now holds no note is passed over.
        const Note* note = *slot;
        if (recorder && note && note->inq_position() != from) {
            recorder->add(new NoteMoveEvt(slot, from, note->inq_position(), canvas));
        }
    }
    if (undo) {
        undo->end_update("Move");
    }
    // Notes are recorded on the canvas's recorder, normally on the drawing's
    // own manager; one kept elsewhere closes its step itself.
    if (recorder && recorder->inq_change_mngr() && recorder->inq_change_mngr() != undo) {
        recorder->end("Move");
    }
    // Returns the drawing borrowed for writing, after the step has been closed on its manager.
    dd->finished_with_draw(&d);
}
