/*
 * Builds the page with the three mode buttons once and keeps its marks in step with the inspected
 * columns. A click goes to set_mode of the base class, and show_all then reads the mode back
 * through inq_mode. Until inq_form has made the page, show_all has nothing to mark and returns.
 */
#include "xsheet/ui/columns/MoveColumnSubInspector_qt.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/MoveColumn.h"

MoveColumnSubInspector* MoveColumnSubInspector::inq_inspector() {
    static MoveColumnSubInspector* inspector = new MoveColumnSubInspector();
    return inspector;
}

MoveColumnSubInspector::~MoveColumnSubInspector() = default;

QWidget* MoveColumnSubInspector::inq_property_page() {
    return inq_form();
}

KRVForm* MoveColumnSubInspector::inq_form() {
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* layout = new QVBoxLayout(form);
    auto* group = new QGroupBox("Column mode");
    form->add_control(id_mode_group, group);
    auto* group_layout = new QVBoxLayout(group);
    const struct {
        int id;
        const char* text;
        int mode;
    } buttons[] = {{id_two_tracks, "2 Subcolumns", MoveColumn::SEPARATE_MODE},
                   {id_one_track, "1 Subcolumn", MoveColumn::COMBINED_MODE},
                   {id_path, "Path", MoveColumn::PATH_MODE}};
    for (const auto& b : buttons) {
        auto* button = new QRadioButton(b.text);
        form->add_control(b.id, button);
        group_layout->addWidget(button);
    }
    // The order of the ids gives each button its index, 0 to 2, which show_all passes to
    // set_radio.
    form->add_radio_group({id_two_tracks, id_one_track, id_path});
    for (const auto& b : buttons) {
        const int mode = b.mode;
        form->set_change_handler(b.id, [this, mode] {
            // Reading the mode back after the change marks what the first column really has, even
            // if it kept its old mode.
            set_mode(mode);
            show_all();
        });
    }
    layout->addWidget(group);
    layout->addStretch(1);
    // Works only because m_page is already set; the new page starts with the current mode marked.
    show_all();
    return form;
}

void MoveColumnSubInspector::show_all() {
    if (!m_page) {
        return;
    }
    const int mode = inq_mode();
    m_page->set_radio(id_two_tracks, mode == MoveColumn::SEPARATE_MODE   ? 0
                                     : mode == MoveColumn::COMBINED_MODE ? 1
                                                                         : 2);
}
