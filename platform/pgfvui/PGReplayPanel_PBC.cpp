/*
 * Keeps the playing position in a borrowed drawing list and a pointer to the one installed panel.
 * Changes of list, map or position end in frame_changed, the hook through which a subclass
 * redraws. Nothing here keeps time: each call of step moves by one drawing at most.
 */
#include "platform/pgfvui/PGReplayPanel_PBC.h"

#include <algorithm>

#include "platform/drawstore/ztstore/DrawingList.h"

namespace {

PGReplayPanel_PBC* g_panel = nullptr;

}  // namespace

PGReplayPanel_PBC* inq_pg_replay_panel() {
    return g_panel;
}

PGReplayPanel_PBC* set_pg_replay_panel(PGReplayPanel_PBC* panel) {
    PGReplayPanel_PBC* old = g_panel;
    g_panel = panel;
    return old;
}

PGReplayPanel_PBC::PGReplayPanel_PBC() = default;

PGReplayPanel_PBC::~PGReplayPanel_PBC() {
    // A panel going away must not stay installed.
    if (g_panel == this) {
        g_panel = nullptr;
    }
}

void PGReplayPanel_PBC::set_drawing_list(DrawingList* list) {
    m_list = list;
    m_frame = 0;
    frame_changed();
}

void PGReplayPanel_PBC::set_lcol2visatt(const LCol2VisAtt* map) {
    m_map = map;
    frame_changed();
}

void PGReplayPanel_PBC::set_rate(int fps) {
    m_rate = std::clamp(fps, 1, 60);
}

int PGReplayPanel_PBC::inq_frame() const {
    // The list may have shrunk since the position was set: a stored 7 with 5 drawings left answers
    // 4.
    return m_list && m_list->size() > 0 ? std::min(m_frame, m_list->size() - 1) : -1;
}

int PGReplayPanel_PBC::inq_drawing_id() const {
    const int f = inq_frame();
    return f < 0 ? -1 : m_list->inq_id(f);
}

bool PGReplayPanel_PBC::step() {
    const int f = inq_frame();
    if (f < 0) {
        return false;
    }
    if (f + 1 < m_list->size()) {
        // Counts from the clamped position, not from the stored one.
        m_frame = f + 1;
    } else if (m_loop && m_list->size() > 1) {
        // A list of one drawing ends here with false even when looping, as there is no other frame
        // to show.
        m_frame = 0;
    } else {
        return false;
    }
    frame_changed();
    return true;
}

void PGReplayPanel_PBC::rewind() {
    m_frame = 0;
    frame_changed();
}

void PGReplayPanel_PBC::show() {
    m_shown = true;
}

void PGReplayPanel_PBC::hide() {
    m_shown = false;
}
