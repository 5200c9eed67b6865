#pragma once
// SetViewPanel: runs the "Set View" dialog for SetViewPanel_PBC. The
// drawing window makes its panel on the first Set View command ("SV"),
// keeps it and runs it again on every later one, and deletes it when its
// scene changes: press_set_view and scene_changed are those two calls.

#include <memory>

#include "drawwindow/SetViewPanel_PBC.h"

class SetViewDialog;

class SetViewPanel : public SetViewPanel_PBC {
  public:
    explicit SetViewPanel(DWSceneEditor* editor, ShowViewName show_view_name = {});
    ~SetViewPanel() override;

    // Copies the texts and the unit into the open dialog.
    void update() override;
    // Shows the dialog modally (through the user-interface services);
    // "Set View" applies its fields, Cancel changes nothing. True when the
    // view was set.
    bool run();
    // The dialog while it is shown, else null.
    SetViewDialog* inq_dialog() const { return m_dialog; }

    // "SV": makes the panel in slot when there is none, then runs it.
    static bool press_set_view(std::unique_ptr<SetViewPanel>& slot, DWSceneEditor* editor,
                               ShowViewName show_view_name = {});
    // The window's scene changed: the panel goes. A dialog still shown is
    // closed as cancelled and the panel goes when it has ended.
    static void scene_changed(std::unique_ptr<SetViewPanel>& slot);

  private:
    SetViewDialog* m_dialog = nullptr;
    bool m_delete_after_run = false;
};
