/*
 * Builds, reads and writes a link as two bare channel pointers. Making one lists it in neither
 * channel and destroying one touches neither, so the code that makes or deletes it must do that
 * bookkeeping.
 */
#include "compositor/core/CNodeConnection.h"

#include "compositor/core/CNodeChannel.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(CNodeConnection, "KRVObject", 132)

namespace {
// Streams from the first to the last of these versions carry an extra int.
constexpr int extra_int_from = 102;
constexpr int extra_int_to = 131;
}  // namespace

CNodeConnection::CNodeConnection(CNodeChannel* output, CNodeChannel* input)
    : m_output_channel(output), m_input_channel(input) {}

CNodeConnection::CNodeConnection(KRVIStream& is) : KRVObject(is) {
    m_output_channel = CNodeChannel::read_from(is);
    m_input_channel = CNodeChannel::read_from(is);
    const int version = is.inq_version();
    // Both limits count as inside: versions 102 and 131 carry the int, 132 does not. Reading it
    // keeps the stream in step.
    if (is.inq_error_state() == 0 && version >= extra_int_from && version <= extra_int_to) {
        int dropped = 0;
        is >> dropped;
    }
}

CNodeConnection::~CNodeConnection() = default;

void CNodeConnection::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_output_channel);
    os.insert_with_class_hdr(m_input_channel);
}
