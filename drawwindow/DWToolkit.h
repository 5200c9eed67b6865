#pragma once
// DWToolkit: the drawing window's toolkit ("IDR_DWTOOLKIT"): the select tool
// (2), zoom in (10), pan (123, also the middle button), zoom out (17), the
// scale and rotate tools (5, 6: DWTransformTool) and the node-editor
// commands: Next Toolkit
// (700, edits the selected node glyph with its editor's toolkit; with
// nothing selected the node selected in the scene-graph window is taken),
// Previous Toolkit (701) and back to the master toolkit (702). It becomes
// the camera's master toolkit. Cut, Copy and Paste (14-16) are ignored;
// keys 60 and 61 are not handled.

#include "platform/panelkit/BasicGlyphToolkit.h"

class DWSceneEditor;
struct ToolkitDescription;

class DWToolkit : public BasicGlyphToolkit {
  public:
    static constexpr int k_next_toolkit = 700;
    static constexpr int k_previous_toolkit = 701;
    static constexpr int k_master_toolkit = 702;

    explicit DWToolkit(CameraGlyph* camera);
    ~DWToolkit() override;

    static const ToolkitDescription* inq_description();

    GraphicTool* get_tool(int id) override;
    void execute_command(int tag) override;
    bool handle_keydown(const KRVKeyEvent* event) override;

  private:
    // The scene editor of the toolkit's window; null without one.
    DWSceneEditor* editor() const;
    void run_command(int tag);
};
