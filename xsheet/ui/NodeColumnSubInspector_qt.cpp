/*
 * Builds the page with the two buttons on first request and keeps it for later ones. A click
 * passes the chosen state to set_is_disabled, and show_all then sets both marks from the state
 * read back from the nodes, so the marks follow the nodes and not the click.
 */
#include "xsheet/ui/NodeColumnSubInspector_qt.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"

NodeColumnSubInspector* NodeColumnSubInspector::inq_inspector() {
    static NodeColumnSubInspector* inspector = new NodeColumnSubInspector();
    return inspector;
}

NodeColumnSubInspector::~NodeColumnSubInspector() = default;

QWidget* NodeColumnSubInspector::inq_property_page() {
    return inq_form();
}

KRVForm* NodeColumnSubInspector::inq_form() {
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* layout = new QVBoxLayout(form);
    auto* group = new QGroupBox("Enabled");
    form->add_control(id_group, group);
    auto* group_layout = new QVBoxLayout(group);
    const char* names[] = {"Enabled", "Disabled"};
    const int ids[] = {id_enabled, id_disabled};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(names[i], group);
        // Each button is a group of its own: the page sets both marks.
        button->setAutoExclusive(false);
        form->add_control(ids[i], button);
        group_layout->addWidget(button);
        const bool disable = i == 1;
        // The lambda copies disable, since the loop moves on before any click. show_all is needed
        // even when the state stays the same: without auto-exclusion, clicking a marked button
        // clears its mark.
        QObject::connect(button, &QAbstractButton::clicked, form, [this, disable] {
            set_is_disabled(disable);
            show_all();
        });
    }
    layout->addWidget(group);
    layout->addStretch(1);
    // m_page is already set here, so show_all gets past its null check.
    show_all();
    return form;
}

void NodeColumnSubInspector::show_all() {
    if (!m_page) {
        return;
    }
    const int disabled = inq_is_disabled();
    m_page->set_check(id_enabled, disabled == 0);
    m_page->set_check(id_disabled, disabled == 1);
}
