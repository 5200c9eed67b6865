#pragma once
// ColourPanel_PBC: the shared colour panel, a modeless window in which the
// user picks a colour; parts of the programs show it and follow the colour
// chosen in it.
//
// inq_colour_panel answers the installed panel, or null in a program without
// a user interface; the windowed application installs its panel (ColourPanel).
// Watchers are called with every colour the user chooses, in the order they
// were added.

#include <functional>
#include <map>

#include "platform/krvlib/KRVColour.h"

class ColourPanel_PBC {
  public:
    using Watcher = std::function<void(const KRVColour&)>;

    // How a program wants its colour chooser shown: the HSV view first, and
    // whether colours have an alpha channel. A program registers them once
    // (huepicker's delegate, during static initialisation, before any
    // window system exists); the windowed panel applies them when it is
    // made. Safe to call before main and after it returns. Registrations
    // are counted: each clear undoes one set, the last set's values hold.
    struct ChooserSettings {
        bool hsv_view = false;
        bool alpha_channel = true;
    };
    static void set_chooser_settings(const ChooserSettings& settings);
    static void clear_chooser_settings();
    // False (out untouched) when no program registered any.
    static bool inq_chooser_settings(ChooserSettings* out);

    ColourPanel_PBC() = default;
    ColourPanel_PBC(const ColourPanel_PBC&) = delete;
    ColourPanel_PBC& operator=(const ColourPanel_PBC&) = delete;
    virtual ~ColourPanel_PBC();

    static ColourPanel_PBC* inq_colour_panel();
    // Installs panel (not owned; null: none) and answers the one before.
    static ColourPanel_PBC* set_colour_panel(ColourPanel_PBC* panel);

    virtual void show();
    virtual void hide();
    virtual bool inq_is_visible() const { return m_visible; }

    // The panel's colour. Setting it does not call the watchers.
    virtual void set_colour(const KRVColour& colour);
    KRVColour inq_colour() const { return m_colour; }

    // Answers a key for remove_colour_watcher.
    int add_colour_watcher(Watcher watcher);
    void remove_colour_watcher(int key);

    // The user chose colour: it becomes the panel's colour and the watchers
    // hear of it.
    void colour_chosen(const KRVColour& colour);

  private:
    KRVColour m_colour;
    bool m_visible = false;
    std::map<int, Watcher> m_watchers;
    int m_next_key = 1;
};
