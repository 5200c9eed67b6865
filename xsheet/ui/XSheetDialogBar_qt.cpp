/*
 * Builds the bar's controls and passes each change on to the exposure-sheet window, keeping no
 * copy of the settings itself.
 */
#include "xsheet/ui/XSheetDialogBar_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

#include "xsheet/ui/XSheetWindow_PBC.h"

XSheetDialogBar::XSheetDialogBar(XSheetWindow_PBC* window, QWidget* parent)
    : QPRFlexDialogBar(window, parent), m_window(window) {
    setObjectName(QStringLiteral("IDD_XS_DIALOGBAR"));
    add_control(insert_mode_id, new QCheckBox(QStringLiteral("Insert Mode Editing")), 0);
    auto* spacer = new QWidget;
    // The stretching spacer takes the spare width and pushes the list to the right.
    add_control(0, spacer, 1);
    add_control(lightbox_id, new QComboBox, 0);
    set_items(lightbox_id,
              {KRVString("All frames"), KRVString("Break down"), KRVString("Keys only")});
    // Set before the handlers are attached, so these starting values are not reported to the
    // window.
    set_check(insert_mode_id, false);
    set_index(lightbox_id, 0);
    set_change_handler(insert_mode_id, [this] {
        if (m_window != nullptr) {
            m_window->change_insert_edit_mode(inq_check(insert_mode_id));
        }
    });
    set_change_handler(lightbox_id, [this] {
        if (m_window != nullptr) {
            // The window counts modes from 1: "Keys only", index 2, becomes mode 3.
            m_window->change_lightbox_mode(inq_index(lightbox_id) + 1);
        }
    });
}

XSheetDialogBar::~XSheetDialogBar() = default;
