#pragma once
// MakeConnectionEvt: an undoable connection from an output channel (at an
// index) to an input channel (at an index). Built with direction true its
// first toggle makes the connection and, on a scene-graph canvas, its wire
// display; built with false it breaks the connection that joins the two
// channels at those indices. An index below 0 appends and is replaced by
// the index the connection got. Undoing does nothing when the two indices
// no longer name one connection.
//
// With a null context and canvas the event changes the graph only (for
// callers without a scene-graph display); the graph is then the input
// node's.

#include "platform/krvlib/ChangeEvt.h"

class CNodeChannel;
class CNodeConnection;
class GraphicCanvas_PBC;
class SceneGraphContext;

class MakeConnectionEvt : public ChangeEvt {
  public:
    MakeConnectionEvt(SceneGraphContext* context, GraphicCanvas_PBC* canvas, CNodeChannel* output,
                      int output_index, CNodeChannel* input, int input_index, bool direction,
                      bool notify);

    CNodeConnection* inq_connection() const { return m_connection; }

  protected:
    void do_action() override;
    void do_opp_action() override;

  private:
    void after_change();

    SceneGraphContext* m_context;
    GraphicCanvas_PBC* m_canvas;
    CNodeChannel* m_output;
    int m_output_index;
    CNodeChannel* m_input;
    int m_input_index;
    CNodeConnection* m_connection = nullptr;
    bool m_notify;
};
