/*
 * Keeps a list of the selected keys and passes it to show_all when the list is replaced and when
 * the selection changes.
 */
#include "xsheet/ui/KeyCellSubInspector.h"

KeyCellSubInspector::~KeyCellSubInspector() = default;

KRVString KeyCellSubInspector::inq_name() const {
    return "Key";
}

QWidget* KeyCellSubInspector::inq_property_page() {
    return nullptr;
}

void KeyCellSubInspector::set_key_list(const KRVLinkedList& keys) {
    // Given its own list, it must skip the copy, since clearing first would lose the keys.
    if (&keys != &m_key_list) {
        m_key_list.clear();
        for (KRVObject* key : keys) {
            m_key_list.add(key);
        }
    }
    show_all(m_key_list);
}

void KeyCellSubInspector::show_all(const KRVLinkedList&) {}

void KeyCellSubInspector::update_when_selection_changed() {
    show_all(m_key_list);
}
