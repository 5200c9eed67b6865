#pragma once
// DWPathToolkit: the toolkit that edits a node's motion path in the drawing
// window ("IDR_PATHTOOLKIT"): the curve tools over the path editor's edit
// copy, shown with DWPathCurveGlyph, plus Next Toolkit (1000, labelled
// "Previous Toolkit" on the bar), Previous Toolkit (1001, labelled "Next
// Toolkit") and back to the master toolkit (1002). Cut, Copy and Paste
// (14-16) are ignored. Every path toolkit of the process shares one tool
// bar, made on first use.

#include "platform/splineui/GlyphCurveToolkit.h"

class GraphicCanvas_PBC;
class KRVToolBar;
class QToolBar;
struct ToolkitDescription;

class DWPathToolkit : public GlyphCurveToolkit {
  public:
    static constexpr int k_edit_selected = 1000;
    static constexpr int k_unedit = 1001;
    static constexpr int k_edit_master = 1002;

    // edit_set is the path editor's copy (not owned; must outlive the
    // toolkit); instance leads to the group holding the path's glyphs.
    DWPathToolkit(CameraGlyph* camera, GlyphInstance* instance, SquidgeSet* edit_set);

    static const ToolkitDescription* inq_description();
    // The tool bar shared by every path toolkit (made on the first call),
    // with a bar for canvas (none for null); it becomes this toolkit's bar.
    // Null when no Qt application runs.
    QToolBar* get_ui(GraphicCanvas_PBC* canvas);
    static KRVToolBar* inq_shared_tool_bar();

    void execute_command(int tag) override;

  protected:
    void run_command(int tag);
    GlyphCurve* make_curve_glyph(SetSquidge* segment) override;
};
