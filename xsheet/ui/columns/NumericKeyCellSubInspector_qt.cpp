/*
 * Builds the key page on first request and keeps it in step with the selected key. User actions
 * call the portable base class, then mostly refill the page from the key itself, so the controls
 * show what was really stored. The page is made once and reused, and its handlers reach it through
 * this inspector.
 */
#include "xsheet/ui/columns/NumericKeyCellSubInspector_qt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"

NumericKeyCellSubInspector* NumericKeyCellSubInspector::inq_inspector() {
    static NumericKeyCellSubInspector* inspector = new NumericKeyCellSubInspector();
    return inspector;
}

NumericKeyCellSubInspector::~NumericKeyCellSubInspector() = default;

QWidget* NumericKeyCellSubInspector::inq_property_page() {
    return inq_form();
}

KRVForm* NumericKeyCellSubInspector::inq_form() {
    // Later calls return the same form, so controls and handlers are set up once.
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* layout = new QVBoxLayout(form);

    auto* value_group = new QGroupBox("Value");
    form->add_control(id_value_group, value_group);
    auto* value_layout = new QVBoxLayout(value_group);
    auto* value = new QLineEdit();
    form->add_control(id_value, value);
    value_layout->addWidget(value);
    layout->addWidget(value_group);

    auto* ratio_group = new QGroupBox("Ratio");
    form->add_control(id_ratio_group, ratio_group);
    auto* ratio_layout = new QVBoxLayout(ratio_group);
    auto* ratioed = new QCheckBox("Ratioed");
    form->add_control(id_ratioed, ratioed);
    ratio_layout->addWidget(ratioed);
    auto* panel = new QPushButton("Ratio Panel");
    form->add_control(id_ratio_panel, panel);
    ratio_layout->addWidget(panel, 0, Qt::AlignLeft);
    layout->addWidget(ratio_group);

    auto* graph = new QPushButton("Parameter Graph");
    form->add_control(id_parameter_graph, graph);
    layout->addWidget(graph, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // The refill replaces the typed text with the key's own value, so an entry that was not
    // accepted disappears from the field.
    form->set_commit_handler(id_value, [this] {
        set_value_text(m_page->inq_text(id_value));
        show_all(inq_key_list());
    });
    // Without exactly one key that can be ratioed, set_ratioed does nothing and inq_is_ratioed
    // gives false, so the refill clears a tick just made.
    form->set_change_handler(id_ratioed, [this] {
        set_ratioed(m_page->inq_check(id_ratioed));
        show_all(inq_key_list());
    });
    QObject::connect(panel, &QAbstractButton::clicked, form, [this] {
        open_ratio_panel();
        show_all(inq_key_list());
    });
    QObject::connect(graph, &QAbstractButton::clicked, form, [this] {
        open_parameter_graph();
        set_need_update();
    });
    // The first fill needs m_page to be set already, since show_all stops early without it.
    show_all(inq_key_list());
    return form;
}

// The list passed in is ignored; the values come from the inspector's own key list. The graph is
// refreshed before the page test, so it follows the selection even when this page was never
// opened.
void NumericKeyCellSubInspector::show_all(const KRVLinkedList&) {
    refresh_parameter_graph();
    if (!m_page) {
        return;
    }
    m_page->set_check(id_ratioed, inq_is_ratioed());
    m_page->set_text(id_value, inq_value_text());
    if (auto* value = m_page->control<QLineEdit>(id_value)) {
        value->setReadOnly(!inq_value_editable());
    }
}
