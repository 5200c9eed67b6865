/*
 * Holds the current preferences beside a copy of those last read or written, so inq_changed only
 * has to compare the two sets. Both reading and storing end in mark_saved, which brings the copy
 * up to date.
 */
#include "scan/folvane/FVPrefs.h"

#include <algorithm>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "scan/folvane/FVApp_PBC.h"

KRV_DEFINE_PERSISTENT(FVPrefs, "KRVPrefs", 130)

namespace {

PegDisplayPrefs default_peg() {
    PegDisplayPrefs peg(true, krv_unit_fields);
    peg.set_unit(KRVDefaults::inq_default("PeggingUnitType", 1));
    return peg;
}

int clamp_threshold(int value) {
    return std::clamp(value, 0, 255);
}

}  // namespace

// m_saved_peg is copied from m_peg, so m_peg must stay declared before it in the class.
FVPrefs::FVPrefs() : m_peg(default_peg()), m_saved_peg(m_peg) {}

FVPrefs::FVPrefs(KRVIStream& is) : KRVPrefs(is), m_peg(default_peg()) {
    const int v = is.inq_version();
    int ignored = 0;
    int auto_save = 1;
    int threshold = k_default_threshold;
    bool read_peg = false;
    if (v < 70) {
        is >> auto_save >> ignored;
    } else if (v < 86) {
        is >> auto_save >> ignored >> threshold;
        // Keeps the low eight bits, so a stored 300 becomes 44 here, where the other layouts clamp
        // it to 255.
        threshold &= 0xff;
    } else if (v < 130) {
        is >> ignored >> ignored >> ignored >> auto_save >> ignored >> threshold;
        read_peg = v >= 123;
    } else {
        is >> auto_save >> threshold;
        read_peg = true;
    }
    PegDisplayPrefs peg = m_peg;
    if (read_peg && is.inq_error_state() == krv_stream_ok) {
        PegDisplayPrefs stored(is);
        if (!stored.inq_read_failed()) {
            peg = stored;
        }
    }
    // Values wait in locals until the whole read has succeeded, so a failure part way leaves every
    // default in place.
    if (is.inq_error_state() == krv_stream_ok) {
        m_auto_save = auto_save != 0;
        m_threshold = clamp_threshold(threshold);
        m_peg = peg;
    }
    mark_saved();
}

FVPrefs::~FVPrefs() = default;

void FVPrefs::storer(KRVOStream& os) {
    KRVPrefs::storer(os);
    // Order and count must match the last branch of the reading constructor.
    os << (m_auto_save ? 1 : 0) << m_threshold;
    m_peg.storer(os);
    mark_saved();
}

void FVPrefs::set_threshold(int value) {
    m_threshold = clamp_threshold(value);
    // The cast gives null when no application runs or it is of another type; the value is then
    // only stored.
    if (auto* app = dynamic_cast<FVApp_PBC*>(KRVApp_PBC::the_krv_app)) {
        app->set_browser_threshold(m_threshold);
    }
}

bool FVPrefs::inq_changed() const {
    return m_auto_save != m_saved_auto_save || m_threshold != m_saved_threshold ||
           m_peg != m_saved_peg;
}

void FVPrefs::mark_saved() {
    m_saved_auto_save = m_auto_save;
    m_saved_threshold = m_threshold;
    m_saved_peg = m_peg;
}
