#include "app/replay/ReplayPanel_PBC.h"

namespace {

ReplayPanel_PBC*& installed() {
    static ReplayPanel_PBC* panel = nullptr;
    return panel;
}

}  // namespace

ReplayPanel_PBC::~ReplayPanel_PBC() {
    if (installed() == this) {
        installed() = nullptr;
    }
}

ReplayPanel_PBC* ReplayPanel_PBC::inq_replay_panel(bool) {
    return installed();
}

void ReplayPanel_PBC::set_replay_panel(ReplayPanel_PBC* panel) {
    installed() = panel;
}

void ReplayPanel_PBC::open_panel() {}

void ReplayPanel_PBC::close_panel() {}

void ReplayPanel_PBC::follow_scene() {}

void ReplayPanel_PBC::detach_scene() {}
