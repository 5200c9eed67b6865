// Registers the compositing graph's persistent classes when orvanestore
// loads, in a fixed order. Each descriptor is a function-local static, so
// asking for it here is safe whatever order the static initialisers run in.

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGenericOp.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/ChannelDataType.h"
#include "compositor/core/cdata_tDArray.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CNode::inq_class_descriptor_s();
    CNodeChannelSet::inq_class_descriptor_s();
    CNodeChannel::inq_class_descriptor_s();
    CNodeConnection::inq_class_descriptor_s();
    ChannelDataType::inq_class_descriptor_s();
    CNodeGraph::inq_class_descriptor_s();
    CNodeDescriptor::inq_class_descriptor_s();
    CNodeGenericOpDescriptor::inq_class_descriptor_s();
    CNodeGenericOp::inq_class_descriptor_s();
    cdata_tDArray::inq_class_descriptor_s();
    return true;
}();

}  // namespace
