/*
 * Words a progress report; the constructor chosen fixes the text, because m_has_node and not an
 * empty name selects between the two forms.
 */
#include "compositor/core/CNodeStatus.h"

CNodeStatus::CNodeStatus() : KRVError(32, 400), m_has_node(false) {}

CNodeStatus::CNodeStatus(const KRVString& node_name)
    : KRVError(32, 400), m_has_node(true), m_node_name(node_name) {}

CNodeStatus::~CNodeStatus() = default;

KRVString CNodeStatus::inq_description() const {
    if (!m_has_node) {
        return KRVString("Initialising");
    }
    return KRVString("Rendering ") + m_node_name;
}
