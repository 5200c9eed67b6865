#pragma once
// PGReplayPanel_PBC: the portable part of the replay panel: plays the
// drawings of a list in order as a flip book. The list and the colour map
// are not owned; the program hands them on when its document changes (null
// for none) and the panel starts again from the first drawing.
//
// inq_pg_replay_panel answers the process's panel, null while none is
// installed (programs without one simply skip handing things on).
#include "platform/krvlib/KRVString.h"

class DrawingList;
class LCol2VisAtt;

class PGReplayPanel_PBC {
  public:
    PGReplayPanel_PBC();
    virtual ~PGReplayPanel_PBC();
    PGReplayPanel_PBC(const PGReplayPanel_PBC&) = delete;
    PGReplayPanel_PBC& operator=(const PGReplayPanel_PBC&) = delete;

    void set_drawing_list(DrawingList* list);
    DrawingList* inq_drawing_list() const { return m_list; }
    void set_lcol2visatt(const LCol2VisAtt* map);
    const LCol2VisAtt* inq_lcol2visatt() const { return m_map; }

    // Frames per second, 1 to 60 (others are clamped).
    void set_rate(int fps);
    int inq_rate() const { return m_rate; }
    void set_loop(bool on) { m_loop = on; }
    bool inq_loop() const { return m_loop; }

    // The position shown, -1 with no drawings.
    int inq_frame() const;
    // The id of the drawing shown, -1 with none.
    int inq_drawing_id() const;
    // Moves to the next drawing (round to the first when looping); false,
    // staying, at the end without loop or with no drawings.
    bool step();
    // Back to the first drawing.
    void rewind();
    // Shows the panel (the subclass's window); the portable part only marks
    // it shown.
    virtual void show();
    virtual void hide();
    bool inq_is_shown() const { return m_shown; }

    // The frame changed; the subclass redraws.
    virtual void frame_changed() {}

  private:
    DrawingList* m_list = nullptr;
    const LCol2VisAtt* m_map = nullptr;
    int m_frame = 0;
    int m_rate = 12;
    bool m_loop = true;
    bool m_shown = false;
};

// The process's replay panel (not owned), null while none is installed.
PGReplayPanel_PBC* inq_pg_replay_panel();
// Installs panel (null removes it); answers the one installed before.
PGReplayPanel_PBC* set_pg_replay_panel(PGReplayPanel_PBC* panel);
