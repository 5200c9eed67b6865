/*
 * Shows the dialog for a panel held in the caller's slot and applies its fields after an OK.
 * m_dialog points to the dialog on run's stack while it is up, and scene_changed uses it to tell
 * whether the panel can go at once.
 */
#include "drawwindow/SetViewPanel.h"

#include "drawwindow/SetViewDialog.h"
#include "platform/panelkit/KRVFormDialog_qt.h"

SetViewPanel::SetViewPanel(DWSceneEditor* editor, ShowViewName show_view_name)
    : SetViewPanel_PBC(editor, std::move(show_view_name)) {}

SetViewPanel::~SetViewPanel() = default;

void SetViewPanel::update() {
    if (m_dialog != nullptr) {
        m_dialog->set_values(inq_east_west(), inq_north_south(), inq_size(),
                             inq_converter().inq_default_unit() - 1);
    }
}

bool SetViewPanel::run() {
    SetViewDialog dialog(this);
    m_dialog = &dialog;
    refresh_from_view();
    update();
    const bool ok = KRVFormDialog::run(dialog, *dialog.inq_form());
    if (ok) {
        apply(dialog.inq_east_west(), dialog.inq_north_south(), dialog.inq_size_value());
    }
    m_dialog = nullptr;
    return ok;
}

bool SetViewPanel::press_set_view(std::unique_ptr<SetViewPanel>& slot, DWSceneEditor* editor,
                                  ShowViewName show_view_name) {
    if (!slot) {
        slot = std::make_unique<SetViewPanel>(editor, std::move(show_view_name));
    }
    const bool ok = slot->run();
    // scene_changed can be called while run is still on the stack, so it only sets the flag then,
    // and the panel is freed here, after run has returned.
    if (slot->m_delete_after_run) {
        slot.reset();
    }
    return ok;
}

void SetViewPanel::scene_changed(std::unique_ptr<SetViewPanel>& slot) {
    if (!slot) {
        return;
    }
    if (slot->m_dialog != nullptr) {
        slot->m_delete_after_run = true;
        slot->m_dialog->close_for_panel();
        return;
    }
    slot.reset();
}
