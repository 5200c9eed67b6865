#pragma once
// ParameterGraphWindow: the "Parameter Graph" window: the graph canvas
// (ParameterFairingEditor) with both scroll bars in an MDI frame, the
// display, sample and zoom controls in a dialog bar under it. One exists
// per process: the numeric inspectors make it on first use (through the
// maker this class registers with NumericColumnSubInspector_PBC) under the
// name "ParameterGraphPanel" and keep it; closing its frame only hides it.
//
// Each edit of the curve is written back to the shown track through its
// display's apply_fairing, and the track's display redrawn.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicWindow.h"
#include "xsheet/ui/columns/NumericGraphWindow.h"

class NumericSubColumn;
class ParameterFairingEditor;
class ParameterGraphFrame;
class ParameterGraphScrollHandler;
class XSheet;

class ParameterGraphWindow : public GraphicWindow, public NumericGraphWindow {
  public:
    explicit ParameterGraphWindow(const char* name);
    ~ParameterGraphWindow() override;

    GraphicCanvas_PBC* get_canvas() override;
    ParameterFairingEditor* inq_editor() const { return m_canvas; }
    ParameterGraphFrame* inq_graph_frame() const { return m_frame; }
    ParameterGraphScrollHandler* inq_graph_scroll_handler() const { return m_handler; }
    const KRVString& inq_name() const { return m_name; }

    // Shows track's whole-track curve (null: none) and watches the track;
    // the curve shown before is deleted.
    void set_graph_column(NumericSubColumn* track);
    // The track shown; null once it was deleted or its scene closed.
    NumericSubColumn* inq_graph_column() const;
    // The canvas's edit callback: the curve goes to the track's display
    // (apply_fairing); nothing without a track or a display. The open
    // drawing window renders the track's node interactively from then on.
    void curve_edited();
    // The end of an edit on the canvas: what it wrote back since it began
    // is closed as one undo step, "edit graph" (a drag is one step however
    // often it moved), and the drawing window, no longer interactive,
    // updates and renders fully at once.
    void edit_ended();

    // The inspectors' view of the window.
    void set_column(NumericSubColumn* track) override { set_graph_column(track); }
    // Makes the frame again when it went with the main frame.
    void order_front() override;
    void order_out() override;
    bool is_visible() const override;

  private:
    void make_frame();

    KRVString m_name;
    ParameterFairingEditor* m_canvas = nullptr;
    ParameterGraphFrame* m_frame = nullptr;
    ParameterGraphScrollHandler* m_handler = nullptr;
    // The sheet written to since the edit began; null when nothing was.
    XSheet* m_edited_sheet = nullptr;
};
