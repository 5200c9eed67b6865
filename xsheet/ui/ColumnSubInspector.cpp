#include "xsheet/ui/ColumnSubInspector.h"

ColumnSubInspector::~ColumnSubInspector() = default;

void ColumnSubInspector::set_col_list(const KRVLinkedList& columns) {
    m_col_list.clear();
    for (KRVObject* column : columns) {
        m_col_list.add(column);
    }
    show_all();
}

void ColumnSubInspector::show_all() {}

void ColumnSubInspector::update_when_selection_changed() {
    show_all();
}
