/*
 * Reads and writes the scale tracks of four node classes through one interface, with the kind
 * number choosing the class in each switch. The factory checks the node's class once, and the
 * static casts made later rely on that check. A drag arrives as an old and a new (x, y) pair, is
 * cut down to the one or two track writes the kind needs, and goes through
 * NumericChangeEvtHandler; a recorded call then ends the change on the sheet.
 */
#include "drawwindow/DWScaleNodeEditor.h"

#include <cmath>

#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/CNodeXScale.h"
#include "compositor/affine/CNodeXYScale.h"
#include "compositor/affine/CNodeYScale.h"
#include "drawwindow/DWScaleEditGlyph.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

// Indexed by the kind number, so the order must match kinds 0 to 3.
const char* const second_labels[] = {"Scale", " X Scale", "Y Scale", "XY Scale"};

}  // namespace

// A kind outside 0 to 3 leaves fits false and gives null. So does a null node, because a
// dynamic_cast of a null pointer is null.
DWScaleNodeEditor* DWScaleNodeEditor::make(DWFrameEditor* frame_editor, DWNode* node, int kind) {
    bool fits = false;
    switch (kind) {
        case 0:
            fits = dynamic_cast<CNodeScale*>(node) != nullptr;
            break;
        case 1:
            fits = dynamic_cast<CNodeXScale*>(node) != nullptr;
            break;
        case 2:
            fits = dynamic_cast<CNodeYScale*>(node) != nullptr;
            break;
        case 3:
            fits = dynamic_cast<CNodeXYScale*>(node) != nullptr;
            break;
        default:
            break;
    }
    if (!fits) {
        return nullptr;
    }
    // The editor is built before its tracks are checked because track() works from its kind and
    // node. No glyph exists yet at this point, so a plain delete undoes everything.
    auto* editor = new DWScaleNodeEditor(frame_editor, node, kind);
    if (editor->track(0) == nullptr || (kind == 3 && editor->track(1) == nullptr)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

DWScaleNodeEditor::DWScaleNodeEditor(DWFrameEditor* frame_editor, DWNode* node, int kind)
    : DWNodeEditor(frame_editor), m_node(node), m_kind(kind) {}

DWScaleNodeEditor::~DWScaleNodeEditor() = default;

// m_glyph is a plain pointer because the glyph holds this editor in a unique_ptr; owning it from
// here as well would make each delete the other.
Glyph* DWScaleNodeEditor::inq_glyph() {
    if (m_glyph == nullptr) {
        m_glyph = new DWScaleEditGlyph(this, inq_frame_editor(), m_node);
    }
    return m_glyph;
}

// The one-factor kinds have a track at index 0 only. Kind 3 gives the x track for 0 and the y
// track for any other index.
NumericSubColumn* DWScaleNodeEditor::track(int index) const {
    switch (m_kind) {
        case 0:
            return index == 0 ? static_cast<CNodeScale*>(m_node)->inq_scale_subcolumn() : nullptr;
        case 1:
            return index == 0 ? static_cast<CNodeXScale*>(m_node)->inq_scale_subcolumn() : nullptr;
        case 2:
            return index == 0 ? static_cast<CNodeYScale*>(m_node)->inq_scale_subcolumn() : nullptr;
        case 3: {
            auto* node = static_cast<CNodeXYScale*>(m_node);
            return index == 0 ? node->inq_x_scale_subcolumn() : node->inq_y_scale_subcolumn();
        }
        default:
            return nullptr;
    }
}

// The index counts for kind 3 only. An unknown kind reads as 1, the scale that changes nothing.
double DWScaleNodeEditor::value(int index, int frame) const {
    switch (m_kind) {
        case 0:
            return static_cast<CNodeScale*>(m_node)->inq_scale(frame);
        case 1:
            return static_cast<CNodeXScale*>(m_node)->inq_scale(frame);
        case 2:
            return static_cast<CNodeYScale*>(m_node)->inq_scale(frame);
        case 3: {
            auto* node = static_cast<CNodeXYScale*>(m_node);
            return index == 0 ? node->inq_x_scale(frame) : node->inq_y_scale(frame);
        }
        default:
            return 1.0;
    }
}

Vector2 DWScaleNodeEditor::inq_scale_vector(int frame) const {
    switch (m_kind) {
        case 0: {
            const double s = value(0, frame);
            return Vector2(s, s);
        }
        case 1:
            return Vector2(value(0, frame), 1.0);
        case 2:
            return Vector2(1.0, value(0, frame));
        default:
            return Vector2(value(0, frame), value(1, frame));
    }
}

void DWScaleNodeEditor::set_scale(bool record, const Vector2& old_scale, const Vector2& new_scale) {
    // Tested before set_active, so this return leaves no active flag behind.
    if (!std::isfinite(old_scale.x) || !std::isfinite(old_scale.y) || !std::isfinite(new_scale.x) ||
        !std::isfinite(new_scale.y)) {
        return;
    }
    // Once this has passed, the function must run through to clear_active; a return added in
    // between would leave the editor active and later calls would be dropped.
    if (set_active()) {
        return;
    }
    // The (track, old, new) writes of this kind.
    struct Write {
        int index;
        double from;
        double to;
    };
    Write writes[2];
    int count = 0;
    switch (m_kind) {
        case 0:
            // One track serves both axes, so a new scale of (1.5, 2) writes 2. The old value can
            // come from x alone, since inq_scale_vector gives this kind equal factors.
            writes[count++] = {0, old_scale.x,
                               new_scale.x > new_scale.y ? new_scale.x : new_scale.y};
            break;
        case 1:
            writes[count++] = {0, old_scale.x, new_scale.x};
            break;
        case 2:
            writes[count++] = {0, old_scale.y, new_scale.y};
            break;
        default:
            writes[count++] = {0, old_scale.x, new_scale.x};
            writes[count++] = {1, old_scale.y, new_scale.y};
            break;
    }
    const int frame = inq_frameno();
    // Both tracks of kind 3 go into one step, closed once below.
    const char* label = m_kind == 3 ? nullptr : "Scale";
    NumericSubColumn* first_written = nullptr;
    for (int i = 0; i < count; ++i) {
        const Write& w = writes[i];
        NumericSubColumn* sub = track(w.index);
        if (sub == nullptr) {
            continue;
        }
        if (record && w.from == w.to) {
            // Unchanged: nothing recorded; the live writes on the way are
            // undone quietly.
            const double now = value(w.index, frame);
            // A drag from 1 out to 3 and released back at 1 leaves 3 in the track from the live
            // writes, so 3 is replaced by 1 here.
            if (now != w.from) {
                NumericChangeEvtHandler::apply_change(sub, frame, now, w.from, false, nullptr);
            }
            continue;
        }
        NumericChangeEvtHandler::apply_change(sub, frame, w.from, w.to, record, label);
        if (first_written == nullptr) {
            first_written = sub;
        }
    }
    // first_written stays null when no track changed, and then there is no step to close. One
    // changed track of kind 3 is enough to close the step.
    if (record && first_written != nullptr && first_written->inq_xsheet() != nullptr) {
        first_written->inq_xsheet()->end_change(second_labels[m_kind]);
    }
    clear_active();
}
