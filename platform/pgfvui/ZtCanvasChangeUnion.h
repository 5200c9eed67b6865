#pragma once
// ZtCanvasChangeUnion: what changed on a canvas's drawings since the last
// call, for canvases that repaint only the changed area.
//
// unite_changes unites the areas of the events added, undone or redone in
// the recorder of each drawing the canvas shows (and in the canvas's own
// recorder, when one is set) since the previous call, in canvas units, and
// answers them. Each recorder is followed from its own time: a drawing seen
// for the first time starts at the present, so what happened before it was
// shown is not reported. The recorders are asked through this object only,
// since a recorder forgets what it has answered.
#include <map>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Timestamp.h"

class ChangeRecorder;
class ZtCanvas_PBC;

class ZtCanvasChangeUnion {
  public:
    explicit ZtCanvasChangeUnion(ZtCanvas_PBC* canvas);

    // The canvas's own recorder (notes, arrows), whose areas are already in
    // canvas units; null for none.
    void set_canvas_recorder(ChangeRecorder* recorder);

    BoundingBox unite_changes();

  private:
    ZtCanvas_PBC* m_canvas;
    ChangeRecorder* m_own = nullptr;
    Timestamp m_own_time;
    std::map<int, Timestamp> m_times;
};
