/*
 * Records which data types a channel may carry, either as a list of ids or by pointing at a
 * channel, and tells whether one record accepts another. The stream constructor must read the
 * fields in the order storer writes them, and both leave out the list when a channel is present.
 */
#include "compositor/core/ChannelDataType.h"

#include <algorithm>

#include "compositor/core/CNodeChannel.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(ChannelDataType, "KRVObject", -1)

namespace {
constexpr std::size_t stored_int_bytes = 5;
}  // namespace

ChannelDataType::ChannelDataType(int type) : m_type(type), m_types{type} {}

ChannelDataType::ChannelDataType(int count, const int* types) : m_type(-1) {
    // A null array or a count below 1 leaves the list empty, so the record allows no type.
    if (types != nullptr && count > 0) {
        m_types.assign(types, types + count);
    }
}

ChannelDataType::ChannelDataType(CNodeChannel* channel) : m_channel(channel) {}

ChannelDataType::ChannelDataType(const ChannelDataType& other) = default;

ChannelDataType::ChannelDataType(KRVIStream& is) : KRVObject(is) {
    is >> m_type;
    m_channel = CNodeChannel::read_from(is);
    // The error state is tested along with the null, so no count is taken from a stream that has
    // already failed.
    if (m_channel == nullptr && is.inq_error_state() == 0) {
        int n = is.read_count(stored_int_bytes);
        for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
            int t = 0;
            is >> t;
            m_types.push_back(t);
        }
    }
}

ChannelDataType::~ChannelDataType() = default;

void ChannelDataType::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_type;
    os.insert_with_class_hdr(m_channel);
    if (m_channel == nullptr) {
        os << inq_count();
        for (int t : m_types) {
            os << t;
        }
    }
}

bool ChannelDataType::inq_is_allowable_type(int t) const {
    if (m_channel != nullptr) {
        return false;
    }
    return std::find(m_types.begin(), m_types.end(), t) != m_types.end();
}

bool ChannelDataType::inq_can_accept(const ChannelDataType* other) const {
    if (other == nullptr) {
        return false;
    }
    if (other->m_type != -1) {
        return inq_is_allowable_type(other->m_type);
    }
    // With other's type at -1 its list decides: {1, 2} against {2, 3} is accepted through 2, while
    // {1} against {3} is refused.
    return std::any_of(m_types.begin(), m_types.end(),
                       [other](int t) { return other->inq_is_allowable_type(t); });
}
