/*
 * Carries the reason and node name of a failed graph build and turns them into a sentence on
 * demand. The size limit is read from GraphExec, so the message follows that constant.
 */
#include "compositor/core/GraphExecBuildError.h"

#include <string>

#include "compositor/core/GraphExec.h"

GraphExecBuildError::GraphExecBuildError(Reason reason, const KRVString& node_name)
    : KRVError(32, 401), m_reason(reason), m_node_name(node_name) {}

GraphExecBuildError::~GraphExecBuildError() = default;

KRVString GraphExecBuildError::inq_description() const {
    const KRVString name = KRVString("\"") + m_node_name + "\"";
    if (m_reason == unresolved_type) {
        return KRVString("Cannot evaluate the graph: the data type of ") + name + " is not known.";
    }
    if (m_reason == cyclic) {
        return KRVString("Cannot evaluate the graph: ") + name + " feeds itself.";
    }
    if (m_reason == too_large) {
        return KRVString("Cannot evaluate the graph: more than ") +
               KRVString(std::to_string(GraphExec::max_occurrences)) + " node occurrences feed " +
               name + ".";
    }
    // Reached for no_operation, which also covers a missing root node; GraphExec then passes "the
    // root" as the name.
    return KRVString("Cannot evaluate the graph: ") + name + " cannot be evaluated.";
}
