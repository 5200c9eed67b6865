/*
 * Lays out a bar of controls in one row, or in wrapping lines once wrap_controls has been called,
 * and ties command buttons to the program. Exactly one of m_row and m_flow is set, and the change
 * to wrapping is one-way. A click goes through send_command, while update_command_states asks the
 * application for each button's state and text.
 */
#include "platform/panelkit/QPRFlexDialogBar_qt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>

#include "platform/panelkit/QPRFlowLayout_qt.h"

#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/panelkit/KRVWindow_PBC.h"

QPRFlexDialogBar::QPRFlexDialogBar(KRVWindow_PBC* window, QWidget* parent)
    : KRVForm(parent), m_window(window), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(6);
}

QPRFlexDialogBar::~QPRFlexDialogBar() = default;

QWidget* QPRFlexDialogBar::add_control(int id, QWidget* control, int stretch) {
    if (control == nullptr) {
        return nullptr;
    }
    KRVForm::add_control(id, control);
    if (m_flow != nullptr) {
        m_flow->addWidget(control);
    } else {
        // Stretch counts only in the single row; the flow layout takes none.
        m_row->addWidget(control, stretch < 0 ? 0 : stretch);
    }
    return control;
}

void QPRFlexDialogBar::resizeEvent(QResizeEvent* event) {
    KRVForm::resizeEvent(event);
    if (m_flow != nullptr) {
        const int needed = m_flow->heightForWidth(width());
        // Setting the height may cause another resize, so it is done only when the value changes.
        if (needed != minimumHeight()) {
            setMinimumHeight(needed);
        }
    }
}

void QPRFlexDialogBar::wrap_controls() {
    if (m_flow != nullptr) {
        return;
    }
    // Made without a parent because the bar still has the row as its layout.
    auto* flow = new QPRFlowLayout(nullptr, m_row->spacing());
    flow->setContentsMargins(m_row->contentsMargins());
    // takeAt hands over the layout item, which is deleted here; the widget it held lives on. Items
    // without a widget, such as spacers, are dropped.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            flow->addWidget(widget);
        }
        delete item;
    }
    // A widget keeps its first layout until that is deleted, so the row must go before setLayout.
    delete m_row;
    m_row = nullptr;
    m_flow = flow;
    setLayout(flow);
}

QWidget* QPRFlexDialogBar::add_command_button(int id, const KRVString& text) {
    auto* button = new QPushButton(QString::fromUtf8(text.c_str()), this);
    add_control(id, button, 0);
    // Only ids listed here are refreshed by update_command_states; plain controls are left alone.
    m_commands.push_back(id);
    connect(button, &QPushButton::clicked, this, [this, id] { send_command(id); });
    return button;
}

void QPRFlexDialogBar::send_command(int id) {
    // The window gets the first chance, and the application sees only commands the window did not
    // handle.
    if (m_window != nullptr && m_window->handle_command(id)) {
        return;
    }
    if (KRVApp_PBC::the_krv_app != nullptr) {
        KRVApp_PBC::the_krv_app->command_chosen(id);
    }
}

void QPRFlexDialogBar::update_command_states() {
    if (KRVApp_PBC::the_krv_app == nullptr) {
        return;
    }
    for (int id : m_commands) {
        QWidget* button = find_control(id);
        if (button == nullptr) {
            continue;
        }
        // Starts from the button's present state and text, so the application is asked to adjust
        // what is already shown.
        KRVCmdUI cmd(id, button->isEnabled(), false, inq_text(id));
        KRVApp_PBC::the_krv_app->update_command_ui(cmd);
        button->setEnabled(cmd.inq_enabled());
        if (cmd.inq_text_changed()) {
            set_text(id, cmd.inq_text());
        }
    }
}
