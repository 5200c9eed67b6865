#pragma once
// ConnectionDrag: a wire being dragged out of a channel, or one end of an
// existing wire being dragged to another channel. Each step looks for a
// channel of another node under the pointer and, for an output-to-input
// pair, runs the graph's type check (data types, multiple connections,
// loops) on a mirror of the graph, never changing the graph's stored types;
// the verdict for one channel is kept while the pointer stays on it. A
// refused channel sets the rule message and the refused cursor (kind 4) and
// leaves no target, so the end of the drag makes nothing.
//
// When an existing wire is re-dragged, the check ignores that wire.

#include <memory>

#include "platform/krvlib/Vector2.h"

class CNodeChannel;
class CNodeConnection;
class DAGExec;
class DAGExecTypeCheckerReporter;
class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;
class SceneGraphContext;
class SceneGraphPointerTool;

class ConnectionDrag {
  public:
    ConnectionDrag(SceneGraphContext* context, CNodeChannel* start_channel,
                   const Vector2& start_point, const Vector2& current_point,
                   CNodeConnection* connection);
    ConnectionDrag(const ConnectionDrag&) = delete;
    ConnectionDrag& operator=(const ConnectionDrag&) = delete;
    ~ConnectionDrag();

    void drag(SceneGraphPointerTool* tool);
    // Moves the free end to a canvas point (drag does this from the tool).
    void drag_to(const Vector2& point, int modifiers, SceneGraphPointerTool* tool);
    void draw(GraphicCanvasPainter_PBC* painter) const;

    CNodeChannel* inq_start_channel() const { return m_start_channel; }
    CNodeChannel* inq_target_channel() const { return m_target_channel; }
    int inq_target_index() const { return m_target_index; }
    bool inq_valid() const { return m_valid; }
    bool inq_moved() const { return m_moved; }
    const Vector2& inq_start_point() const { return m_start_point; }
    const Vector2& inq_current_point() const { return m_current_point; }
    // The connection rule (ConnectionRuleMessage code) that refuses the
    // channel under the free end, or 0 when none does.
    int inq_refusal() const { return m_refusal; }
    // After a drop that the refusal kept from making anything: shows its
    // text in the window's message field and keeps it there once the
    // gesture has ended, until another message replaces it, so the reason
    // outlasts the release.
    void hold_refusal() const;
    // How many type checks ran in this drag.
    int inq_checks_run() const { return m_checks; }

  private:
    void make_checker();
    // The channel under the free end: the one there, else, as a press on a
    // channel finds it, one within the canvas's selection distance.
    CNodeChannel* channel_at(const Vector2& point) const;
    void test(CNodeChannel* output, CNodeChannel* input, CNodeChannel* target);
    void apply_macro_rule();
    // Sets the rule message and remembers the refusal.
    void refuse(int code);

    SceneGraphContext* m_context;
    CNodeChannel* m_start_channel;
    CNodeConnection* m_connection;
    std::unique_ptr<DAGExecTypeCheckerReporter> m_reporter;
    std::unique_ptr<DAGExec> m_checker;
    Vector2 m_start_point;
    Vector2 m_current_point;
    // Where the free end was when the drag began.
    Vector2 m_grab_point;
    CNodeChannel* m_target_channel = nullptr;
    int m_target_index = 0;
    bool m_candidate = false;
    bool m_valid = false;
    bool m_moved = false;
    CNodeChannel* m_last_tested = nullptr;
    bool m_types_ok = true;
    bool m_multiple_ok = true;
    bool m_loops_ok = true;
    int m_checks = 0;
    int m_refusal = 0;
};
