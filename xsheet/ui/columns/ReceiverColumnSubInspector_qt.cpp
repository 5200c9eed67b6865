/*
 * Shows the transmitters collected by the base class in a single list box and turns a picked row
 * into a connection. A refresh rebuilds the base's list first and fills the widget from it, so a
 * row number doubles as an index into that list. Picks arrive through currentRowChanged at
 * row_chosen, which passes the row to connect_to or puts the selection back. While the code itself
 * moves the row, m_filling is true and the signal is ignored.
 */
#include "xsheet/ui/columns/ReceiverColumnSubInspector_qt.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"

ReceiverColumnSubInspector* ReceiverColumnSubInspector::inq_inspector() {
    static ReceiverColumnSubInspector* inspector = new ReceiverColumnSubInspector();
    return inspector;
}

ReceiverColumnSubInspector::ReceiverColumnSubInspector() : m_page(std::make_unique<KRVForm>()) {
    KRVForm* form = m_page.get();
    form->setObjectName(KRVForm::id_name(page_id));
    auto* layout = new QVBoxLayout(form);
    auto* group = new QGroupBox(QStringLiteral("Transmitter"));
    auto* group_layout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->add_control(list_id, list);
    group_layout->addWidget(list);
    layout->addWidget(group, 1);
    // The form is the context object, so Qt drops the connection when the form goes.
    QObject::connect(list, &QListWidget::currentRowChanged, form, [this](int row) {
        if (!m_filling) {
            row_chosen(row);
        }
    });
}

ReceiverColumnSubInspector::~ReceiverColumnSubInspector() = default;

QWidget* ReceiverColumnSubInspector::inq_property_page() {
    return m_page.get();
}

QListWidget* ReceiverColumnSubInspector::inq_list() const {
    return m_page->control<QListWidget>(list_id);
}

void ReceiverColumnSubInspector::update_when_selection_changed() {
    show_all();
}

void ReceiverColumnSubInspector::show_all() {
    // With no inspected nodes the old rows stay as they are; the watcher is still brought up to
    // date.
    if (inq_node_list().count() > 0) {
        refresh_list();
    }
    ensure_watcher();
}

void ReceiverColumnSubInspector::refresh_list() {
    QListWidget* list = inq_list();
    m_filling = true;
    list->clear();
    rebuild_transmitters();
    for (const KRVString& row : list_rows()) {
        list->addItem(QString::fromUtf8(row.c_str()));
    }
    // Qt emits currentRowChanged here too; without m_filling, merely showing the page would rewire
    // the selected receivers.
    list->setCurrentRow(list_selection());
    m_filling = false;
}

void ReceiverColumnSubInspector::row_chosen(int row) {
    const int transmitters = static_cast<int>(inq_transmitters().size());
    if (row < 0) {
        return;
    }
    // With three transmitters, rows 0 to 2 are nodes and row 3 is "Not Connected"; both kinds go
    // to connect_to. Row 4 falls to the else branch.
    if (row <= transmitters) {
        connect_to(row);
    } else {
        // "Multiple Selection" is not a choice.
        const int current = inq_current_index();
        if (current >= 0) {
            m_filling = true;
            inq_list()->setCurrentRow(current);
            m_filling = false;
        }
    }
}
