#include "zteditdrawui/tools/DisplayBackground.h"

DisplayBackground::DisplayBackground() = default;

DisplayBackground::~DisplayBackground() = default;

void DisplayBackground::set_locked_to_window(bool locked) {
    if (locked == m_locked) {
        return;
    }
    m_locked = locked;
    need_redraw();
}
