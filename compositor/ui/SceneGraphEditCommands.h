#pragma once
// SceneGraphEditCommands: the scene-graph window's Cut, Copy, Paste and
// Delete carried out by the pasteboard, and macro breaking by the macro
// library. Installed as the process-wide SceneGraphEditHandler when the
// library loads.

#include "compositor/ui/SceneGraphEditHandler.h"

class SceneGraphEditCommands : public SceneGraphEditHandler {
  public:
    void cut(SceneGraphContext* context) override;
    void copy(SceneGraphContext* context) override;
    // With a point the paste's offset is that point.
    void paste(SceneGraphContext* context, const Vector2* point) override;
    void delete_selection(SceneGraphContext* context) override;
    void break_macro(CNode* node) override;
};
