/*
 * Adds persistence and a replaceable panel callback to the preference values, which the base class
 * reads, writes and compares.
 */
#include "pigmora/app/PigmoraPrefs.h"

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"

KRV_DEFINE_PERSISTENT(PigmoraPrefs, "KRVPrefs", 135)

PigmoraPrefs::PigmoraPrefs() = default;

PigmoraPrefs::PigmoraPrefs(KRVIStream& is) : PigmoraPrefs_PBC(is) {}

PigmoraPrefs::~PigmoraPrefs() = default;

void PigmoraPrefs::storer(KRVOStream& os) {
    PigmoraPrefs_PBC::storer(os);
}

const char* PigmoraPrefs::class_name() const {
    return "PigmoraPrefs";
}

void PigmoraPrefs::propogate_state() {
    // Empty until a panel attaches its callback; calling an empty std::function would throw
    // std::bad_function_call.
    if (m_refresh) {
        m_refresh();
    }
}

const std::vector<KRVUnitType>& PigmoraPrefs::inq_panel_units() {
    // Built once, on the first call. The panel uses positions in this list as combo box indexes,
    // so its names, item data and selection all depend on this order.
    static const std::vector<KRVUnitType> units = {krv_unit_fields,      krv_unit_inches,
                                                   krv_unit_hundredths,  krv_unit_centimeters,
                                                   krv_unit_millimeters, krv_unit_5000_center};
    return units;
}

namespace {
// Registered before any preference file is read.
[[maybe_unused]] const ClassDescriptor* const registered = PigmoraPrefs::inq_class_descriptor_s();
}  // namespace
