/*
 * Builds the colour track page on first request and keeps its list in step with the tracks' common
 * mode. A choice goes through set_interp_mode(), then show_all() reads the result back from the
 * tracks.
 */
#include "xsheet/ui/columns/ColourColumnSubInspector_qt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"

ColourColumnSubInspector* ColourColumnSubInspector::inq_inspector() {
    static ColourColumnSubInspector* inspector = new ColourColumnSubInspector();
    return inspector;
}

ColourColumnSubInspector::~ColourColumnSubInspector() = default;

QWidget* ColourColumnSubInspector::inq_property_page() {
    return inq_form();
}

KRVForm* ColourColumnSubInspector::inq_form() {
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    form->setObjectName(KRVForm::id_name(id_frame));
    auto* layout = new QVBoxLayout(form);
    auto* group = new QGroupBox("Color Interpolation");
    form->add_control(id_group, group);
    auto* group_layout = new QVBoxLayout(group);
    auto* modes = new QComboBox();
    form->add_control(id_mode, modes);
    form->set_items(id_mode, {"RGB", "HSV", "CMYK"});
    group_layout->addWidget(modes);
    layout->addWidget(group, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    form->set_change_handler(id_mode, [this] {
        // List index 0 to 2 becomes mode 1 to 3. An index of -1 gives 0, which set_interp_mode()
        // ignores.
        set_interp_mode(m_page->inq_index(id_mode) + 1);
        show_all();
    });
    show_all();
    return form;
}

void ColourColumnSubInspector::show_all() {
    if (!m_page) {
        return;
    }
    const int mode = inq_interp_mode();
    // The reverse step: mode 2 selects index 1, and a mode outside the list's three entries
    // selects -1.
    m_page->set_index(id_mode, mode >= 1 && mode <= 3 ? mode - 1 : -1);
}
