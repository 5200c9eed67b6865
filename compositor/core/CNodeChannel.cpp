/*
 * Holds a channel's ordered connections and works out where they meet its strip. The data type is
 * not stored in the channel: it is looked up through the channel set, the set's node and that
 * node's descriptor, and it decides whether an input spreads its connections. A channel read from
 * a stream has no set until set_channel_set() is called, and until then its index is -1 and its
 * type 0. For ordered inputs, the location and drop methods divide the strip into the same equal
 * slots.
 */
#include "compositor/core/CNodeChannel.h"

#include <algorithm>
#include <cmath>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeDescriptor.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"

KRV_DEFINE_PERSISTENT(CNodeChannel, "KRVObject", 144)

namespace {
constexpr int data_type_dropped_at = 92;
constexpr int in_macro_since = 144;
}  // namespace

CNodeChannel::CNodeChannel(CNodeChannelSet* set)
    : m_channel_set(set), m_connections(new KRVLinkedList(false)) {}

CNodeChannel::CNodeChannel(KRVIStream& is) : KRVObject(is), m_connections(nullptr) {
    // The old record has to be read even though its value is unused, since the connection list
    // follows it in the stream.
    if (is.inq_version() < data_type_dropped_at) {
        m_legacy_type.reset(ChannelDataType::read_owned_from(is));
    }
    m_connections = KRVLinkedList::read_owned_from(is);
    // The other methods use the list without a null test, so a stream that yields none gets an
    // empty list here, before the entries are checked.
    if (m_connections == nullptr) {
        m_connections = new KRVLinkedList(false);
    }
    drop_foreign_entries();
    if (is.inq_version() >= in_macro_since) {
        is >> m_in_macro;
    }
}

CNodeChannel::~CNodeChannel() {
    delete m_connections;
}

// The order written here must match the order the stream constructor reads: first the list, then
// the flag.
void CNodeChannel::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_connections);
    os << (m_in_macro ? 1 : 0);
}

void CNodeChannel::drop_foreign_entries() {
    // The connections belong to the graph, whatever a stream says; a list
    // that owned them would delete them a second time.
    m_connections->set_owns_elements(false);
    // Runs from the back so that taking an entry out does not shift those still to be checked.
    // find_connection_at() casts without a test and relies on only connections being left.
    for (int i = m_connections->count() - 1; i >= 0; --i) {
        if (dynamic_cast<CNodeConnection*>(m_connections->inq_at(i)) == nullptr) {
            m_connections->take_at(i);
        }
    }
}

CNode* CNodeChannel::inq_node() const {
    return m_channel_set != nullptr ? m_channel_set->inq_node() : nullptr;
}

int CNodeChannel::find_channel_index() const {
    return m_channel_set != nullptr ? m_channel_set->find_channel_index(this) : -1;
}

void CNodeChannel::add_connection(CNodeConnection* connection, int index) {
    if (connection == nullptr) {
        return;
    }
    m_connections->insert_at(std::clamp(index, 0, m_connections->count()), connection);
}

void CNodeChannel::attach_connection(CNodeConnection* connection, int index) {
    add_connection(connection, index);
}

bool CNodeChannel::remove_connection(CNodeConnection* connection) {
    if (m_connections->take(connection) == nullptr) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return false;
    }
    return true;
}

CNodeConnection* CNodeChannel::find_connection_at(int index) const {
    return static_cast<CNodeConnection*>(m_connections->inq_at(index));
}

int CNodeChannel::find_index_of_connection(const CNodeConnection* connection) const {
    return m_connections->find_index_of(connection);
}

int CNodeChannel::find_data_type() const {
    if (m_channel_set == nullptr || m_channel_set->inq_node() == nullptr) {
        return 0;
    }
    int index = m_channel_set->find_channel_index(this);
    const CNodeDescriptor* desc = m_channel_set->inq_node()->inq_desc();
    if (index < 0 || desc == nullptr) {
        return 0;
    }
    // An index means nothing without its side, as input 0 and output 0 may have different types.
    // The set's role in the node therefore picks the descriptor table.
    if (m_channel_set->inq_is_input_channel_set()) {
        return desc->inq_input_type(index);
    }
    if (m_channel_set->inq_is_output_channel_set()) {
        return desc->inq_output_type(index);
    }
    return 0;
}

bool CNodeChannel::inq_can_order_data() const {
    const CDataDescriptor* desc = CDataDescriptor::find_desc_for(find_data_type());
    return desc == nullptr || desc->inq_can_order_data();
}

Vector2 CNodeChannel::inq_connection_location(int index, bool insert) const {
    const KRVRectangle& r = m_border_rect;
    // Node coordinates have y = 0 at the middle of the box, so a positive top means a strip above
    // it, as outputs have, and the top edge is used. Other strips use their bottom edge.
    const double y = r.inq_top() > 0 ? r.inq_top() : r.inq_bottom();
    const bool input = m_channel_set != nullptr && m_channel_set->inq_is_input_channel_set();
    if (!input || !inq_can_order_data()) {
        return Vector2((r.inq_left() + r.inq_right()) / 2, y);
    }
    const int n = m_connections->count();
    double f = r.inq_right() - r.inq_left();
    // With a strip from 0 to 100 and two connections, f is 50: the connections sit at 25 and 75,
    // and the insertion points for index 0, 1 and 2 are 12.5, 50 and 87.5. With no connections f
    // stays the full width, and an insertion at 0 lands in the middle, at 50.
    if (n > 1) {
        f /= n;
    }
    double x;
    if (!insert) {
        x = r.inq_left() + f * (index + 0.5);
    } else if (index <= 0) {
        x = r.inq_left() + (n > 0 ? 0.25 : 0.5) * f;
    } else if (index < n) {
        x = r.inq_left() + f * index;
    } else {
        x = r.inq_right() - 0.25 * f;
    }
    return Vector2(x, y);
}

Vector2 CNodeChannel::inq_connection_location(const CNodeConnection* connection) const {
    int index = find_index_of_connection(connection);
    return index < 0 ? Vector2(0, 0) : inq_connection_location(index, false);
}

int CNodeChannel::find_new_con_index(const Vector2& p) const {
    const int n = m_connections->count();
    const bool input = m_channel_set != nullptr && m_channel_set->inq_is_input_channel_set();
    if (!input) {
        return n;
    }
    const double w = m_border_rect.inq_right() - m_border_rect.inq_left();
    // Written as a negated test so that a NaN width also returns 0. It keeps both divisions below
    // away from zero.
    if (!(w > 1e-6) || n < 1) {
        return 0;
    }
    const double slot = w / n;
    // Adding half a slot moves the switch from one index to the next onto the slot centres, where
    // ordered connections sit. With two connections on a strip from 0 to 100, x = 20 gives 0, x =
    // 30 gives 1 and x = 80 gives 2.
    const double i = std::floor((p.x + slot / 2 - m_border_rect.inq_left()) / slot);
    // Clamped while still a double, because converting a value beyond the int range would be
    // undefined for a point far off the strip.
    return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(n)));
}
