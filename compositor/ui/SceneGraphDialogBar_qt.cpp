/*
 * Builds the bar's controls and links them to the window's layout, border and zoom settings. User
 * changes go through the handlers to the window, and refresh brings the state back into the
 * controls. The order of the zoom items, the table in zoom_command and the level numbers depend on
 * one another and must change together. The window may be null, in which case the handlers send
 * nothing.
 */
#include "compositor/ui/SceneGraphDialogBar_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSizePolicy>

#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/SceneGraphWindow.h"

SceneGraphDialogBar::SceneGraphDialogBar(SceneGraphWindow* window, QWidget* parent)
    : QPRFlexDialogBar(window, parent), m_window(window) {
    setObjectName(QStringLiteral("IDD_SCENEGRAPH_DIALOGBAR"));
    auto* group = new QGroupBox(QStringLiteral("AutoLayout"), this);
    auto* group_row = new QHBoxLayout(group);
    group_row->setContentsMargins(2, 0, 2, 0);
    group_row->setSpacing(2);
    auto* auto_layout = new QCheckBox(QStringLiteral("Auto Layout"), group);
    auto* apply = new QPushButton(QStringLiteral("Apply Now"), group);
    group_row->addWidget(auto_layout);
    group_row->addWidget(apply);
    // The group keeps its controls whole; the list gives way when the
    // window is narrow.
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // These two already sit in the group's row, so they are registered by id through KRVForm's
    // version; the bar's own add_control takes the group as one piece.
    KRVForm::add_control(auto_layout_id, auto_layout);
    KRVForm::add_control(apply_now_id, apply);
    add_control(group_id, group, 0);
    add_control(print_borders_id, new QCheckBox(QStringLiteral("Print Borders")), 1);
    auto* zoom = new QComboBox;
    // Every level's name shows whole; a narrow window takes the bar into
    // a second row rather than cut the list.
    zoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    add_control(zoom_id, zoom, 1);
    set_items(zoom_id, {KRVString("Full Size"), KRVString("Intermediate"), KRVString("Global"),
                        KRVString("Out"), KRVString("In")});
    wrap_controls();
    // The starting state is filled in before any handler is installed, so doing this cannot toggle
    // the layout switch or send a zoom command.
    refresh();
    set_change_handler(auto_layout_id, [this] {
        if (m_window != nullptr) {
            m_window->toggle_auto_layout();
        }
        // The box is set from the switch itself, not from the click, so without a window it goes
        // back to the unchanged state.
        set_check(auto_layout_id, AutoLayout::is_enabled());
    });
    set_change_handler(apply_now_id, [this] {
        if (m_window != nullptr) {
            m_window->auto_layout();
        }
    });
    set_change_handler(print_borders_id, [this] {
        if (m_window != nullptr) {
            m_window->set_print_borders(inq_check(print_borders_id));
        }
    });
    set_change_handler(zoom_id, [this] {
        const int command = zoom_command(inq_index(zoom_id));
        // Command 0 means no item is chosen, and the window is then left alone.
        if (m_window != nullptr && command != 0) {
            const int level = m_window->set_zoom_level(command);
            // "Out" and "In" are steps: the list then names the level reached.
            set_index(zoom_id, level - 1);
        }
    });
}

SceneGraphDialogBar::~SceneGraphDialogBar() = default;

// Items 0 to 2 give their level, index + 1, while items 3 and 4 give the steps -1 and -2. An index
// outside 0 to 4, such as -1, gives 0.
int SceneGraphDialogBar::zoom_command(int index) {
    static const int commands[] = {1, 2, 3, -1, -2};
    return index >= 0 && index < 5 ? commands[index] : 0;
}

void SceneGraphDialogBar::refresh() {
    set_check(auto_layout_id, AutoLayout::is_enabled());
    if (m_window != nullptr) {
        set_check(print_borders_id, m_window->inq_print_borders());
        // Levels count from 1 and list items from 0, so level 3 selects item 2, "Global".
        set_index(zoom_id, m_window->inq_zoom_level() - 1);
    } else {
        set_index(zoom_id, 0);
    }
}
