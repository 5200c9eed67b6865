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
    if (following && current != last_name && !last_name.is_null()) {
        following = false;
    }
    if (following || current.is_null()) {
        column->set_header_text(automatic);
        last_name = automatic;
        return;
    }
    last_name = current;
    if (current == automatic) {
        following = true;
    }
}
