/*
 * Owns the channels of one side of a node, keeps their number and places their strips. Each
 * channel points back to its set, and the set finds out whether it is the input or output side by
 * asking the node. That answer picks the side of the box for the strips, so the node must already
 * hold the set when they are laid out. set_width() gives the strips their x ranges, and
 * reset_position() later changes only their vertical place.
 */
#include "compositor/core/CNodeChannelSet.h"

#include <algorithm>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVRectangle.h"

KRV_DEFINE_PERSISTENT(CNodeChannelSet, "KRVObject", -1)

namespace {
// Bytes a stored channel takes at least (a reference to a channel read before).
constexpr std::size_t stored_channel_bytes = 5;
}  // namespace

CNodeChannelSet::CNodeChannelSet(CNode* node, int n) : m_node(node) {
    for (int i = 0; i < n; ++i) {
        m_channels.push_back(new CNodeChannel(this));
    }
}

CNodeChannelSet::CNodeChannelSet(KRVIStream& is) : KRVObject(is) {
    m_node = CNode::read_from(is);
    if (is.inq_error_state() != 0) {
        return;
    }
    int n = is.read_count(stored_channel_bytes);
    // Stops at the first stream error and skips null channels, so the set can end up with fewer
    // than n channels, and those after a skipped one move down an index.
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        CNodeChannel* channel = CNodeChannel::read_owned_from(is);
        if (channel != nullptr) {
            // The back pointer is not part of a channel's stream form, so it is restored here.
            channel->set_channel_set(this);
            m_channels.push_back(channel);
        }
    }
}

CNodeChannelSet::~CNodeChannelSet() {
    for (CNodeChannel* channel : m_channels) {
        delete channel;
    }
}

void CNodeChannelSet::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_node);
    os << inq_n_channels();
    for (CNodeChannel* channel : m_channels) {
        os.insert_with_class_hdr(channel);
    }
}

CNodeChannel* CNodeChannelSet::inq_channel(int i) const {
    return is_valid_channel(i) ? m_channels[static_cast<std::size_t>(i)] : nullptr;
}

int CNodeChannelSet::find_channel_index(const CNodeChannel* channel) const {
    auto it = std::find(m_channels.begin(), m_channels.end(), channel);
    return it == m_channels.end() ? -1 : static_cast<int>(it - m_channels.begin());
}

// Compares pointers with what the node currently holds. A set its node does not hold is neither
// input nor output.
bool CNodeChannelSet::inq_is_input_channel_set() const {
    return m_node != nullptr && m_node->inq_inputs() == this;
}

bool CNodeChannelSet::inq_is_output_channel_set() const {
    return m_node != nullptr && m_node->inq_outputs() == this;
}

void CNodeChannelSet::set_n_channels(int n) {
    n = std::max(n, 0);
    // Shrinks from the back so that the remaining channels keep their indices. Channels added
    // below start with a zero strip and need set_width() to get a place.
    while (inq_n_channels() > n) {
        delete m_channels.back();
        m_channels.pop_back();
    }
    while (inq_n_channels() < n) {
        m_channels.push_back(new CNodeChannel(this));
    }
}

double CNodeChannelSet::inq_width() const {
    double width = 0.0;
    for (const CNodeChannel* channel : m_channels) {
        width += channel->inq_width();
    }
    return width;
}

double CNodeChannelSet::inq_min_width() const {
    return CNodeChannel::inq_min_width() * inq_n_channels();
}

double CNodeChannelSet::inq_node_height() const {
    return m_node != nullptr ? m_node->inq_height() : 0.0;
}

void CNodeChannelSet::set_width(double w) {
    const double half = inq_node_height() / 2;
    const double strip = CNode::inq_channel_height();
    const bool input = inq_is_input_channel_set();
    const double inner = input ? -half : half;
    const double outer = input ? -(half + strip) : half + strip;
    // An empty set has a minimum width of 0, and this return keeps it from being the divisor
    // below.
    if (inq_min_width() <= 1.0) {
        return;
    }
    // Three channels at w = 300 have a minimum of 150, so scale is 2 and the strips run from -150
    // to -50, -50 to 50 and 50 to 150.
    const double scale = w / inq_min_width();
    double x = -w / 2;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        double left = x;
        x += CNodeChannel::inq_min_width() * scale;
        // Sets the last edge to exactly w / 2, so that rounding in the repeated additions cannot
        // leave the strips short of the node's side or past it.
        if (i + 1 == m_channels.size()) {
            x = w / 2;
        }
        m_channels[i]->set_border_rect(KRVRectangle(Vector2(left, inner), Vector2(x, outer)));
    }
}

void CNodeChannelSet::reset_position() {
    const bool input = inq_is_input_channel_set();
    double base = inq_node_height() / 2 - CNode::inq_border_thick();
    double strip = CNode::inq_channel_height();
    // Inputs mirror outputs about y = 0. Negating the strip height as well makes the rectangle
    // extend down from its base, away from the box.
    if (input) {
        base = -base;
        strip = -strip;
    }
    for (CNodeChannel* channel : m_channels) {
        const KRVRectangle old = channel->inq_border_rect();
        channel->set_border_rect(
            KRVRectangle(Vector2(old.inq_bottom_left().x, base), old.inq_width(), strip));
    }
}

CNodeChannel* CNodeChannelSet::find_channel_at(const Vector2& p) const {
    for (CNodeChannel* channel : m_channels) {
        if (channel->inq_border_rect().is_inside(p)) {
            return channel;
        }
    }
    return nullptr;
}

CNodeChannel* CNodeChannelSet::find_channel_near(const Vector2& p, double d) const {
    for (CNodeChannel* channel : m_channels) {
        KRVRectangle grown = channel->inq_border_rect();
        // Grown strips of neighbours overlap, and the lower index wins there. With strips from -50
        // to 50 and 50 to 150 and d = 5, a point at x = 53 finds the first channel.
        grown.add_border(d);
        if (grown.is_inside(p)) {
            return channel;
        }
    }
    return nullptr;
}
