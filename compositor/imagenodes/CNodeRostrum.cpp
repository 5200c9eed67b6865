/*
 * Passes its input through as the frame's picture and clears old camera leftovers out of loaded
 * scenes. That clearing takes two steps: the stream constructor skips the old values behind the
 * DWNode part, and load completion, once the column is known, empties it.
 */
#include "compositor/imagenodes/CNodeRostrum.h"

#include "compositor/imagenodes/CNodeNullOp.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "xsheet/model/Column.h"

namespace {

// Stream versions of the older layouts.
constexpr int current_version = 94;
constexpr int four_longs_since = 87;

}  // namespace

CNODE_DEFINE_CLASS_RECORD(CNodeRostrum)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeRostrum)

CNodeRostrum::CNodeRostrum() = default;

CNodeRostrum::CNodeRostrum(const CNodeRostrum& other) = default;

CNodeRostrum::CNodeRostrum(KRVIStream& is) : DWNode(is) {
    const int version = is.inq_version();
    if (version < current_version) {
        // The values are dropped, but they must be read so that the stream stands right behind
        // this node's data.
        const int skipped = version >= four_longs_since ? 4 : 2;
        for (int i = 0; i < skipped; ++i) {
            long old_value = 0;
            is >> old_value;
        }
    }
}

CNodeRostrum::~CNodeRostrum() = default;

void CNodeRostrum::storer(KRVOStream& os) {
    DWNode::storer(os);
}

bool CNodeRostrum::load_finished_with_abort() {
    const bool abort = DWNode::load_finished_with_abort();
    Column* column = inq_column();
    if (column == nullptr) {
        return abort;
    }
    bool removed = false;
    // Each pass takes the first sub-column of a shrinking list; a null from the removal has to end
    // the loop, since the same one could come up again without end.
    while (column->inq_sub_column_list()->count() > 0) {
        auto* sub = static_cast<SubColumn*>(column->inq_sub_column_list()->inq_first());
        // remove_sub_column tells the watchers before it takes the sub-column
        // out; nothing else holds it then.
        SubColumn* out = column->remove_sub_column(sub);
        if (out == nullptr) {
            break;
        }
        delete out;
        removed = true;
    }
    if (removed) {
        column->set_needs_saving();
        coutp << "Warning: old style camera node, column data ignored.\n";
    }
    return abort;
}

CNodeOp* CNodeRostrum::new_nodeop(int) {
    return new CNodeNullOp(this);
}
