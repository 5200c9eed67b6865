/*
 * Reads and sets the disabled state of the nodes behind the inspector's list of display tracks.
 * Both operations go through one walk that skips entries without a Column or a node, so neither
 * has to check for null.
 */
#include "xsheet/ui/NodeColumnSubInspector_PBC.h"

#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/DisplaySubColumn.h"

namespace {
// f answers whether to go on; false ends the walk early.
template <typename F>
void for_each_node(const KRVLinkedList& list, F f) {
    for (KRVObject* obj : list) {
        auto* display = dynamic_cast<DisplaySubColumn*>(obj);
        auto* column = display ? dynamic_cast<Column*>(display->inq_sub_column()) : nullptr;
        if (column != nullptr && column->inq_node() != nullptr) {
            if (!f(column, column->inq_node())) {
                return;
            }
        }
    }
}
}  // namespace

NodeColumnSubInspector_PBC::~NodeColumnSubInspector_PBC() = default;

KRVString NodeColumnSubInspector_PBC::inq_name() const {
    return "Node";
}

int NodeColumnSubInspector_PBC::inq_is_disabled() const {
    // -2 doubles as "no node seen yet", so the first node replaces it. Nodes in states 1, 1, 0
    // give 1, 1 and then -1, where the walk can stop.
    int result = -2;
    for_each_node(inq_node_list(), [&](Column*, XSNode* node) {
        const int disabled = node->inq_is_disabled() ? 1 : 0;
        if (result == -2) {
            result = disabled;
        } else if (result != disabled) {
            result = -1;
            return false;
        }
        return true;
    });
    return result;
}

void NodeColumnSubInspector_PBC::set_is_disabled(bool disabled) {
    for_each_node(inq_node_list(), [&](Column* column, XSNode* node) {
        node->set_is_disabled(disabled);
        column->tell_watchers_all_frames_changed();
        column->set_needs_saving();
        return true;
    });
}
