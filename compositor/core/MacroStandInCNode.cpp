/*
 * Keeps a macro's file name and derives the displayed name from it on each call, so a file called
 * fade.mac in some folder shows as fade.
 */
#include "compositor/core/MacroStandInCNode.h"

MacroStandInCNode::MacroStandInCNode(CNodeDescriptor* descriptor, const KRVString& filename)
    : StandInCNode(descriptor), m_filename(filename) {}

MacroStandInCNode::MacroStandInCNode(const MacroStandInCNode& other)
    : StandInCNode(other), m_filename(other.m_filename) {}

MacroStandInCNode::~MacroStandInCNode() = default;

KRVString MacroStandInCNode::inq_displayed_name() const {
    KRVString name = m_filename.get_file();
    name.set_extension("");
    return name;
}
