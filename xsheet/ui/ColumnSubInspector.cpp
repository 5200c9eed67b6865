/*
 * Keeps copies of the three selection lists and calls show_all after each replacement, so that a
 * derived inspector refreshes by overriding that one method. The default has no page and shows
 * nothing.
 */
#include "xsheet/ui/ColumnSubInspector.h"

namespace {
void copy_list(KRVLinkedList& to, const KRVLinkedList& from) {
    // Clearing first would empty the source too if a caller passed back the inspector's own list.
    if (&to == &from) {
        return;
    }
    to.clear();
    for (KRVObject* obj : from) {
        to.add(obj);
    }
}
}  // namespace

ColumnSubInspector::~ColumnSubInspector() = default;

KRVString ColumnSubInspector::inq_name() const {
    return "Column";
}

QWidget* ColumnSubInspector::inq_property_page() {
    return nullptr;
}

void ColumnSubInspector::set_col_list(const KRVLinkedList& columns) {
    copy_list(m_col_list, columns);
    show_all();
}

void ColumnSubInspector::set_lists(const KRVLinkedList& columns, const KRVLinkedList& extra,
                                   const KRVLinkedList& nodes) {
    copy_list(m_col_list, columns);
    copy_list(m_extra_list, extra);
    copy_list(m_node_list, nodes);
    show_all();
}

void ColumnSubInspector::show_all() {}

void ColumnSubInspector::update_when_selection_changed() {
    show_all();
}
