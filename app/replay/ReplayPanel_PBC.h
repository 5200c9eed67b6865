#pragma once
// ReplayPanel_PBC: the replay panel, one for the whole program, that plays
// the current scene's frames. The panel itself is not built yet:
// inq_replay_panel answers null unless a panel was handed over with
// set_replay_panel, so the application's calls keep their final form.

class ReplayPanel_PBC {
  public:
    ReplayPanel_PBC() = default;
    ReplayPanel_PBC(const ReplayPanel_PBC&) = delete;
    ReplayPanel_PBC& operator=(const ReplayPanel_PBC&) = delete;
    virtual ~ReplayPanel_PBC();

    // The panel; with create, made when missing (no panel exists yet to be
    // made, so null then too).
    static ReplayPanel_PBC* inq_replay_panel(bool create);
    // Installs the panel (not owned; null: none). For the program's own
    // panel and for tests.
    static void set_replay_panel(ReplayPanel_PBC* panel);

    // Opens the panel for the current scene.
    virtual void open_panel();
    // Closes the panel.
    virtual void close_panel();
    // Takes up the now current scene.
    virtual void follow_scene();
    // Lets go of its scene.
    virtual void detach_scene();
};
