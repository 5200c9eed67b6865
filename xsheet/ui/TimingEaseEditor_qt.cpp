/*
 * Passes the release to the base first, then tells the owner.
 */
#include "xsheet/ui/TimingEaseEditor_qt.h"

TimingEaseEditor::~TimingEaseEditor() = default;

void TimingEaseEditor::mouse_up(const KRVMouseEvent* event) {
    FairingEditor::mouse_up(event);
    if (m_drag_end) {
        m_drag_end();
    }
}
