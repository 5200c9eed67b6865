#pragma once
// DWInspector: an inspector tab for the drawing window's current glyph
// selection. Nothing in the program makes one; it is there for an
// inspector to be built on (show_all is where a page would show the
// selection).
//
// The toolkit is found from the current scene through its drawing window,
// the window's scene editor and the editor's camera glyph; any of them
// missing answers none (and an empty selection), never a crash.

#include <vector>

#include "platform/panelkit/DataInspector_PBC.h"

class DWSceneEditor;
class GlyphInstance;
class GlyphToolkit;

class DWInspector : public DataInspector_PBC {
  public:
    DWInspector() = default;
    ~DWInspector() override;

    // Shows the selection list; nothing in this class.
    virtual void show_all(const std::vector<GlyphInstance*>& selection);
    // show_all with the drawing window's selection.
    void update_when_selection_changed() override;
    // Flags the current scene's selection controller, then the inspector.
    void set_need_update() override;
    // "DW".
    KRVString inq_name() const override;

    // The current toolkit of the current scene's drawing window, or null.
    GlyphToolkit* inq_toolkit() const;
    // The selection of that toolkit's main instance; empty without one.
    std::vector<GlyphInstance*> inq_dw_sel_list() const;

    // The current toolkit of the editor's camera glyph; null when the
    // editor, its camera or the toolkit is missing.
    static GlyphToolkit* toolkit_of(const DWSceneEditor* editor);

  private:
    // The scene editor of the current scene's drawing window, or null.
    static DWSceneEditor* current_scene_editor();
};
