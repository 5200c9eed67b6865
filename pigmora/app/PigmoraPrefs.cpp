#include "pigmora/app/PigmoraPrefs.h"

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/panelkit/KRVWindow_PBC.h"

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
    if (KRVWindow_PBC* panel = inq_panel_window()) {
        panel->update();
    }
}

namespace {
// Registered before any preference file is read.
[[maybe_unused]] const ClassDescriptor* const registered = PigmoraPrefs::inq_class_descriptor_s();
}  // namespace
