/*
 * Turns notes into canvas graphics and takes them off again. The shared slot that holds the note
 * pointer ties a label to its arrows: show_note gives one slot to each graphic it adds, and
 * hide_note removes the graphics that carry that slot. The other methods choose the notes and
 * leave the adding and removing to these two.
 */
#include "platform/pgfvui/MarkupCanvasInstaller.h"

#include <algorithm>
#include <vector>

#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/pgfvui/DisplayArrow.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/NoteChangeEvt.h"

namespace {

// A snapshot of the canvas's chain, so a caller can remove graphics while looping without asking a
// deleted one for its successor.
std::vector<DisplayGraphic*> all_graphics(GraphicCanvas_PBC* canvas) {
    std::vector<DisplayGraphic*> out;
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g; g = g->inq_next()) {
        out.push_back(g);
    }
    return out;
}

// Null for a graphic that is neither a label nor an arrow, which makes hide_note leave it on the
// canvas.
const std::shared_ptr<Note*>* slot_of(DisplayGraphic* g) {
    if (auto* n = dynamic_cast<DisplayNote*>(g)) {
        return &n->inq_slot();
    }
    if (auto* a = dynamic_cast<DisplayArrow*>(g)) {
        return &a->inq_slot();
    }
    return nullptr;
}

}  // namespace

DisplayNote* MarkupCanvasInstaller::show_note(GraphicCanvas_PBC* canvas, NoteContainer* container,
                                              const std::shared_ptr<Note*>& slot) {
    if (!canvas || !slot || !*slot) {
        return nullptr;
    }
    // Arrows under the label, so the label stays readable.
    for (int i = 0; i < (*slot)->inq_num_arrows(); ++i) {
        auto* a = new DisplayArrow(slot, i);
        canvas->add_graphic(a);
        a->need_redraw();
    }
    auto* shown = new DisplayNote(slot, container);
    canvas->add_graphic(shown);
    shown->need_redraw();
    return shown;
}

void MarkupCanvasInstaller::hide_note(GraphicCanvas_PBC* canvas,
                                      const std::shared_ptr<Note*>& slot) {
    if (!canvas) {
        return;
    }
    // slot may be the slot of a graphic removed below; a copy outlives it.
    const std::shared_ptr<Note*> target = slot;
    for (DisplayGraphic* g : all_graphics(canvas)) {
        const auto* s = slot_of(g);
        // This compares slots, not notes: two slots that hold the same note differ, so only
        // graphics made from this very slot go.
        if (s && *s == target) {
            // The redraw is asked for and the selection dropped while the graphic still exists;
            // the removal below deletes it.
            g->need_redraw();
            if (g->is_selected()) {
                g->set_selected(false);
            }
            canvas->remove_graphic(g, true);
        }
    }
}

int MarkupCanvasInstaller::install_notes(GraphicCanvas_PBC* canvas, NoteContainer* container) {
    if (!canvas || !container) {
        return 0;
    }
    // Notes already on the canvas are known by their address, so a second call with the same
    // container adds nothing and answers 0.
    std::vector<const Note*> shown;
    for (DisplayGraphic* g : all_graphics(canvas)) {
        if (auto* n = dynamic_cast<DisplayNote*>(g)) {
            shown.push_back(n->inq_note());
        }
    }
    int added = 0;
    for (int i = 0; i < container->size(); ++i) {
        Note* note = container->inq_note(i);
        if (std::find(shown.begin(), shown.end(), note) != shown.end()) {
            continue;
        }
        show_note(canvas, container, std::make_shared<Note*>(note));
        ++added;
    }
    return added;
}

int MarkupCanvasInstaller::remove_notes(GraphicCanvas_PBC* canvas, const NoteContainer* container) {
    if (!canvas) {
        return 0;
    }
    // The notes are found first: hiding one deletes its graphics, which a
    // walk over the canvas's graphics would then meet.
    std::vector<std::shared_ptr<Note*>> slots;
    for (DisplayGraphic* g : all_graphics(canvas)) {
        auto* n = dynamic_cast<DisplayNote*>(g);
        if (n && (!container || n->inq_container() == container)) {
            slots.push_back(n->inq_slot());
        }
    }
    for (const std::shared_ptr<Note*>& slot : slots) {
        hide_note(canvas, slot);
    }
    return static_cast<int>(slots.size());
}

bool MarkupCanvasInstaller::cmd_delete_no_disp(GraphicCanvas_PBC* canvas,
                                               ChangeRecorder* recorder) {
    if (!canvas) {
        return false;
    }
    std::vector<DisplayNote*> picked;
    // Selected arrows do not count: with only an arrow selected, picked stays empty and the answer
    // is false.
    for (DisplayGraphic* g : canvas->inq_selection()) {
        if (auto* n = dynamic_cast<DisplayNote*>(g); n && n->inq_note()) {
            picked.push_back(n);
        }
    }
    if (picked.empty()) {
        return false;
    }
    for (DisplayNote* n : picked) {
        // Copies: hiding deletes the graphic that holds them.
        const std::shared_ptr<Note*> slot = n->inq_slot();
        NoteContainer* container = n->inq_container();
        Note* note = *slot;
        // The event is built first, while the slot still points at the note and the note is still
        // in its container.
        if (recorder) {
            recorder->add(new NoteChangeEvt(false, slot, *note, container, canvas));
        }
        // Hiding goes by the slot, so it comes before the note leaves. The slot is then emptied,
        // so that whatever still shares it finds null instead of a note its container no longer
        // holds.
        hide_note(canvas, slot);
        *slot = nullptr;
        container->remove(note);
    }
    // One end call closes the whole batch: three picked notes give three events but a single undo
    // step.
    if (recorder) {
        recorder->end("Delete Note");
    }
    return true;
}
