#include "xsheet/model/NumericColumnPolicy.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(NumericColumnPolicy, "KRVObject", -1)

NumericColumnPolicy::NumericColumnPolicy(NumericSubColumn* sub) : m_sub_column(sub) {}

NumericColumnPolicy::NumericColumnPolicy(const NumericColumnPolicy*, NumericSubColumn* owner)
    : m_sub_column(owner) {}

NumericColumnPolicy::NumericColumnPolicy(KRVIStream& is) : KRVObject(is) {
    // The stored link is consumed but not kept: the track that reads the
    // policy links it to itself.
    NumericSubColumn::read_from(is);
}

NumericColumnPolicy::~NumericColumnPolicy() = default;

void NumericColumnPolicy::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_sub_column);
}

void NumericColumnPolicy::load_finished() {}
