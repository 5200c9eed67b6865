/*
 * Snapshots a numeric track's unit type and precision so they can be stored and read back.
 */
#include "xsheet/model/NumericSubColPrefs.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(NumericSubColPrefs, "SubColPrefs", -1)

NumericSubColPrefs::NumericSubColPrefs(NumericSubColumn* sub)
    : SubColPrefs(sub), m_units(sub->inq_unit_type()), m_precision(sub->inq_precision()) {}

NumericSubColPrefs::NumericSubColPrefs(KRVIStream& is) : SubColPrefs(is) {
    // Read as a plain int, because the unit type is written as one; units precede precision in the
    // stream.
    int units = 1;
    is >> units >> m_precision;
    m_units = units;
}

NumericSubColPrefs::~NumericSubColPrefs() = default;

void NumericSubColPrefs::storer(KRVOStream& os) {
    SubColPrefs::storer(os);
    os << static_cast<int>(m_units) << m_precision;
}
