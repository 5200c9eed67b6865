/*
 * Builds a CNodeOp for the given node and adds no construction steps.
 */
#include "compositor/imagenodes/CNodeNullOp.h"

CNodeNullOp::CNodeNullOp(CNode* node) : CNodeOp(node) {}

CNodeNullOp::~CNodeNullOp() = default;
