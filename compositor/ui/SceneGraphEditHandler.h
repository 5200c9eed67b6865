#pragma once
// SceneGraphEditHandler: the process-wide receiver of the scene-graph
// window's edit commands (Cut, Copy, Paste, Delete and the delete keys) and
// of requests to break a macro into its elements. The scene-graph
// pasteboard and the macro library install themselves here when they
// exist; until one is installed the commands do nothing and answer false.

#include "platform/krvlib/Vector2.h"

class CNode;
class SceneGraphContext;

class SceneGraphEditHandler {
  public:
    SceneGraphEditHandler() = default;
    SceneGraphEditHandler(const SceneGraphEditHandler&) = delete;
    SceneGraphEditHandler& operator=(const SceneGraphEditHandler&) = delete;
    virtual ~SceneGraphEditHandler();

    virtual void cut(SceneGraphContext* context) = 0;
    virtual void copy(SceneGraphContext* context) = 0;
    // point null: where the pasteboard chooses.
    virtual void paste(SceneGraphContext* context, const Vector2* point) = 0;
    virtual void delete_selection(SceneGraphContext* context) = 0;
    // Breaks the macro the node belongs to into its elements.
    virtual void break_macro(CNode* node) = 0;

    // The installed handler (not owned), or null.
    static SceneGraphEditHandler* inq_handler();
    // Installs handler (null removes it); answers the one it replaces.
    static SceneGraphEditHandler* set_handler(SceneGraphEditHandler* handler);

    // The commands through the installed handler; false when none is
    // installed or the context is null.
    static bool do_cut(SceneGraphContext* context);
    static bool do_copy(SceneGraphContext* context);
    static bool do_paste(SceneGraphContext* context, const Vector2* point);
    static bool do_delete(SceneGraphContext* context);
    static bool do_break_macro(CNode* node);
};
