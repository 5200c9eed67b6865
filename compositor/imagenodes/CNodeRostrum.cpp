#include "compositor/imagenodes/CNodeRostrum.h"

#include "compositor/core/CNodeTypeRegistry.h"
#include "compositor/imagenodes/CNodeNullOp.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "xsheet/model/Column.h"

namespace {

// Stream versions of the older layouts.
constexpr int current_version = 94;
constexpr int four_longs_since = 87;

const ClassDescriptor*& class_record() {
    static const ClassDescriptor* cd = nullptr;
    return cd;
}

}  // namespace

CNodeRostrum::CNodeRostrum() = default;

CNodeRostrum::CNodeRostrum(const CNodeRostrum& other) = default;

CNodeRostrum::CNodeRostrum(KRVIStream& is) : DWNode(is) {
    const int version = is.inq_version();
    if (version < current_version) {
        const int skipped = version >= four_longs_since ? 4 : 2;
        for (int i = 0; i < skipped; ++i) {
            long old_value = 0;
            is >> old_value;
        }
    }
}

CNodeRostrum::~CNodeRostrum() = default;

const ClassDescriptor* CNodeRostrum::inq_class_descriptor_s() {
    if (class_record() == nullptr) {
        return ClassManager::inq_main()->find_cd_for("CNodeRostrum");
    }
    return class_record();
}

void CNodeRostrum::set_class_descriptor_s(const ClassDescriptor* cd) {
    class_record() = cd;
}

const ClassDescriptor* CNodeRostrum::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* CNodeRostrum::reader(KRVIStream& is) {
    return reader_inline(is);
}

CNodeRostrum* CNodeRostrum::reader_inline(KRVIStream& is) {
    return new CNodeRostrum(is);
}

CNodeRostrum* CNodeRostrum::read_from(KRVIStream& is) {
    const ClassDescriptor* cd = inq_class_descriptor_s();
    if (cd == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CNodeRostrum*>(is.read_object(cd));
}

void CNodeRostrum::storer(KRVOStream& os) {
    DWNode::storer(os);
}

CNode* CNodeRostrum::new_node_s(CNodeGraph*, bool* flag) {
    if (flag != nullptr) {
        *flag = false;
    }
    return new CNodeRostrum();
}

int CNodeRostrum::inq_type_s() {
    static int type = -2;
    if (type == -2) {
        type = register_type(KRVString("CNodeRostrum"));
    }
    return type;
}

bool CNodeRostrum::load_finished_with_abort() {
    const bool abort = DWNode::load_finished_with_abort();
    Column* column = inq_column();
    if (column == nullptr) {
        return abort;
    }
    bool removed = false;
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
