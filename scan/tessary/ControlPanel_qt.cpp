/*
 * Puts the control values kept by ControlPanel_PBC into a Qt tool dialog and sends the user's
 * clicks back to it. The constructor builds the form of dialog 352, ties its controls to the base
 * class's event methods by id, and fills it once. After that refresh_dialog copies texts, box
 * states, enabled states and visibility from the inherited inq_ methods into the form.
 */
#include "scan/tessary/ControlPanel_qt.h"

#include <QDialog>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"
#include "scan/tessary/SpliceDialogBuilder_qt.h"

namespace {

const int k_text_ids[] = {ControlPanel_PBC::id_width,      ControlPanel_PBC::id_height,
                          ControlPanel_PBC::id_width_unit, ControlPanel_PBC::id_height_unit,
                          ControlPanel_PBC::id_memory,     ControlPanel_PBC::id_message,
                          ControlPanel_PBC::id_ordering,   ControlPanel_PBC::id_x,
                          ControlPanel_PBC::id_y,          ControlPanel_PBC::id_x_unit,
                          ControlPanel_PBC::id_y_unit,     ControlPanel_PBC::id_new_sections};
const int k_orientation_ids[] = {
    ControlPanel_PBC::id_orientation_0, ControlPanel_PBC::id_orientation_2,
    ControlPanel_PBC::id_orientation_3, ControlPanel_PBC::id_orientation_1};
// A refresh shows or hides just these controls. An id left out keeps the visibility it was built
// with, so a control that comes and goes with the mode must be listed here.
const int k_mode_ids[] = {1044, 1053, 1027, 1028, 1029, 1030, 1052, 1031, 1043, 1032, 1050,
                          1009, 1047, 1014, 1012, 1013, 1033, 1034, 1048, 1049, 1040, 1041,
                          1073, 1074, 1010, 1055, 1054, 1056, 1035, 1036, 1037, 1090};
// The four nudge buttons and the registration box, the controls whose enabled state a refresh
// sets.
const int k_enable_ids[] = {1047, 1014, 1012, 1013, 1009};

}  // namespace

ControlPanel::ControlPanel(QWidget* parent)
    : m_dialog(new QDialog(parent, Qt::Tool)), m_form(new KRVForm(m_dialog)) {
    m_dialog->setWindowTitle(QString::fromUtf8(SpliceDialogBuilder::dialog_title(352).c_str()));
    auto* outer = new QVBoxLayout(m_dialog);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    SpliceDialogBuilder::build(352, *m_form, layout);
    set_frame_widget(m_dialog);
    order_out();
    // The id is captured by value, because the loop variable is gone by the time a handler runs.
    for (int id : k_orientation_ids) {
        m_form->set_change_handler(id, [this, id] { orientation_clicked(id); });
    }
    for (int id : {id_order_up, id_order_down}) {
        m_form->set_change_handler(id, [this, id] { order_clicked(id); });
    }
    for (int id : {id_move_up, id_move_down, id_move_left, id_move_right}) {
        m_form->set_change_handler(id, [this, id] { position_clicked(id); });
    }
    m_form->set_change_handler(id_registration, [this] { registration_clicked(); });
    m_form->set_change_handler(id_lock, [this] { lock_clicked(m_form->inq_check(id_lock)); });
    m_form->set_change_handler(id_pegging,
                               [this] { pegging_chosen(m_form->inq_index(id_pegging)); });
    // Fills the dialog without waiting for an update. Called from the constructor, this reaches
    // the version in this class, which needs m_form to exist already.
    refresh_dialog();
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::refresh_dialog() {
    if (m_form == nullptr) {
        return;
    }
    for (int id : k_text_ids) {
        m_form->set_text(id, inq_text(id));
    }
    // Checks the button whose id matches and clears the others; a chosen button of 0 matches none,
    // so all four are cleared.
    for (int id : k_orientation_ids) {
        m_form->set_check(id, inq_orientation_button() == id);
    }
    m_form->set_check(id_registration, inq_check(id_registration));
    m_form->set_check(id_lock, inq_check(id_lock));
    for (int id : k_enable_ids) {
        m_form->set_enabled(id, inq_enabled(id));
    }
    for (int id : k_mode_ids) {
        // A control inside a group box shows with the group.
        if (QWidget* w = m_form->find_control(id)) {
            w->setVisible(inq_shown(id));
        }
    }
    // The panel takes the size the controls of the new mode need once Qt
    // has laid them out; otherwise controls shown later stay squeezed to
    // nothing.
    QTimer::singleShot(0, m_dialog, [dialog = m_dialog] { dialog->adjustSize(); });
}
