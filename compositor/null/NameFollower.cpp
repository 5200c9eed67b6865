/*
 * Keeps no state of its own: the following flag and the last name belong to the caller and carry
 * the rule from one refresh to the next.
 */
#include "compositor/null/NameFollower.h"

#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"

void NameFollower::refresh(XSNode* node, const KRVString& automatic, bool& following,
                           KRVString& last_name) {
    Column* column = node->inq_column();
    if (column == nullptr) {
        return;
    }
    const KRVString* header = column->inq_header_text();
    const KRVString current = header != nullptr ? *header : KRVString();
    // A null last name proves no renaming, so following survives a first refresh: with header
    // "Tx", no last name and automatic name "Sky", the node becomes "Sky". Had "Tx" differed from
    // a stored last name, following would stop.
    if (following && current != last_name && !last_name.is_null()) {
        following = false;
    }
    if (following || current.is_null()) {
        // A node without a name follows.
        following = true;
        column->set_header_text(automatic);
        last_name = automatic;
        if (current != automatic) {
            node->tell_display_changed();
        }
        return;
    }
    last_name = current;
    if (current == automatic) {
        following = true;
    }
}

void NameFollower::adopt_stored_name(XSNode* node, const KRVString& automatic, bool& following,
                                     KRVString& last_name) {
    Column* column = node->inq_column();
    const KRVString* header = column != nullptr ? column->inq_header_text() : nullptr;
    last_name = header != nullptr ? *header : KRVString();
    following = last_name.is_null() || last_name == automatic;
}
