/*
 * Keeps what a colour panel shares without a user interface: the chooser settings a program
 * registers, the one installed panel, and the colour with its watchers. The settings and the
 * installed pointer are process-wide, while colour, visibility and watchers belong to a panel
 * object. A user's choice enters through colour_chosen, which stores the colour and then calls the
 * watchers; set_colour stores it silently.
 */
#include "platform/panelkit/ColourPanel_PBC.h"

#include <utility>
#include <vector>

namespace {

// Constant-initialised, so a registration made by another file's static
// object finds it ready whatever the order of static construction.
struct RegisteredSettings {
    int registrations = 0;
    ColourPanel_PBC::ChooserSettings settings;
};
constinit RegisteredSettings g_chooser;

ColourPanel_PBC*& installed() {
    static ColourPanel_PBC* panel = nullptr;
    return panel;
}

}  // namespace

void ColourPanel_PBC::set_chooser_settings(const ChooserSettings& settings) {
    ++g_chooser.registrations;
    g_chooser.settings = settings;
}

// Undoes one registration. After two sets, the first clear leaves the second set's values in force
// and the second clear restores the defaults; a clear with the count at 0 changes nothing, so the
// count cannot go negative.
void ColourPanel_PBC::clear_chooser_settings() {
    if (g_chooser.registrations > 0 && --g_chooser.registrations == 0) {
        g_chooser.settings = ChooserSettings();
    }
}

bool ColourPanel_PBC::inq_chooser_settings(ChooserSettings* out) {
    if (g_chooser.registrations > 0 && out) {
        *out = g_chooser.settings;
    }
    return g_chooser.registrations > 0;
}

// A panel that is deleted while installed uninstalls itself, so inq_colour_panel does not answer a
// dangling pointer.
ColourPanel_PBC::~ColourPanel_PBC() {
    if (installed() == this) {
        installed() = nullptr;
    }
}

ColourPanel_PBC* ColourPanel_PBC::inq_colour_panel() {
    return installed();
}

ColourPanel_PBC* ColourPanel_PBC::set_colour_panel(ColourPanel_PBC* panel) {
    ColourPanel_PBC* before = installed();
    installed() = panel;
    return before;
}

void ColourPanel_PBC::show() {
    m_visible = true;
}

void ColourPanel_PBC::hide() {
    m_visible = false;
}

void ColourPanel_PBC::set_colour(const KRVColour& colour) {
    m_colour = colour;
}

int ColourPanel_PBC::add_colour_watcher(Watcher watcher) {
    const int key = m_next_key++;
    m_watchers[key] = std::move(watcher);
    return key;
}

void ColourPanel_PBC::remove_colour_watcher(int key) {
    m_watchers.erase(key);
}

// The colour is stored first, so a watcher that asks inq_colour already gets the new one. Keys
// grow with each addition and the map is sorted by key, which gives the calls their order. A
// watcher added during the walk is first called at the next choice.
void ColourPanel_PBC::colour_chosen(const KRVColour& colour) {
    m_colour = colour;
    // A watcher may remove itself or another; walk a snapshot of the keys.
    std::vector<int> keys;
    for (const auto& [key, w] : m_watchers) {
        keys.push_back(key);
    }
    for (int key : keys) {
        auto it = m_watchers.find(key);
        if (it != m_watchers.end()) {
            // Called through a copy: a watcher that removes itself erases the map's entry, which
            // would destroy the function while it runs.
            Watcher w = it->second;
            w(colour);
        }
    }
}
