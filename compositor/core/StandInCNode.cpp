/*
 * Keeps the caller's descriptor as a plain pointer: copies share it and the destructor leaves it
 * alone, so it must outlive each placeholder that answers it as class record.
 */
#include "compositor/core/StandInCNode.h"

#include "compositor/core/CNodeDescriptor.h"
#include "platform/krvlib/KRVReporting.h"

StandInCNode::StandInCNode(CNodeDescriptor* descriptor) : m_descriptor(descriptor) {}

StandInCNode::StandInCNode(const StandInCNode& other)
    : CNode(other), m_descriptor(other.m_descriptor), m_tab(other.m_tab) {}

StandInCNode::~StandInCNode() = default;

const ClassDescriptor* StandInCNode::inq_class_descriptor() const {
    return m_descriptor;
}

CNodeOp* StandInCNode::new_nodeop(int) {
    KRV_REPORT_ERROR() << "Program error.\n";
    return nullptr;
}
