/*
 * Builds the colour key page on first request and ties its well to the inspected keys. A colour
 * from the well goes to set_colour(), and show_all() then loads the well from the keys again, so
 * it shows what they really hold.
 */
#include "xsheet/ui/columns/ColourKeyCellSubInspector_qt.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"

ColourKeyCellSubInspector* ColourKeyCellSubInspector::inq_inspector() {
    static ColourKeyCellSubInspector* inspector = new ColourKeyCellSubInspector();
    return inspector;
}

ColourKeyCellSubInspector::~ColourKeyCellSubInspector() = default;

QWidget* ColourKeyCellSubInspector::inq_property_page() {
    return inq_form();
}

KRVColourWell* ColourKeyCellSubInspector::inq_well() {
    return inq_form()->control<KRVColourWell>(id_well);
}

KRVForm* ColourKeyCellSubInspector::inq_form() {
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    form->setObjectName(KRVForm::id_name(id_frame));
    auto* layout = new QVBoxLayout(form);
    auto* group = new QGroupBox("Color");
    form->add_control(id_group, group);
    auto* group_layout = new QVBoxLayout(group);
    auto* well = new KRVColourWell();
    form->add_control(id_well, well);
    group_layout->addWidget(well, 0, Qt::AlignHCenter);
    layout->addWidget(group, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    // With the form as context object, Qt drops this connection when the form is destroyed.
    QObject::connect(well, &KRVColourWell::colour_changed, form, [this](const KRVColour& colour) {
        set_colour(colour);
        show_all(inq_key_list());
    });
    show_all(inq_key_list());
    return form;
}

// The list passed in is not used: inq_common_colour() reads the inspector's own key list. Before
// the page exists there is nothing to fill, and inq_form() calls this itself after building it.
void ColourKeyCellSubInspector::show_all(const KRVLinkedList&) {
    if (!m_page) {
        return;
    }
    if (auto* well = m_page->control<KRVColourWell>(id_well)) {
        well->set_colour(inq_common_colour());
    }
}
