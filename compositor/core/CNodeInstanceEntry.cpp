/*
 * Copies the label while the node is alive, so later comparisons need not touch it; null gives 0.
 */
#include "compositor/core/CNodeInstanceEntry.h"

#include "compositor/core/CNode.h"

CNodeInstanceEntry::CNodeInstanceEntry(CNode* node, int channel_to_parent)
    : m_node(node),
      m_channel_to_parent(channel_to_parent),
      m_label(node != nullptr ? node->inq_label() : 0) {}

CNodeInstanceEntry::~CNodeInstanceEntry() = default;
