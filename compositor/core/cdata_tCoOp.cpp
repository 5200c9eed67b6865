/*
 * Reads, writes, prints and orders single ints; the three-way ordering compares instead of
 * subtracting, so INT_MIN against 1 cannot overflow.
 */
#include "compositor/core/cdata_tCoOp.h"

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

int cdata_tCoOp::obj_to_read(KRVIStream& is) {
    int v = 0;
    is >> v;
    return v;
}

void cdata_tCoOp::store_elmt(int& v, KRVOStream& os) {
    os << v;
}

void cdata_tCoOp::dump_elmt(int& v, KRVOStream& os) {
    os << v << " ";
}

int cdata_tCoOp::sort_ordering(const int& a, const int& b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
