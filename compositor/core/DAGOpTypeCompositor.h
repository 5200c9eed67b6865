#pragma once
// DAGOpTypeCompositor: the type check of one input channel: the set of data
// types that can arrive through all of its connections together. Several
// connections must share a type; where the node takes only one connection
// of a kind that cannot be combined, the check fails with "Multiple
// Connections not allowed" (1001), and with "Incompatiable Types" (1002)
// when the connections share no type even after conversion.

#include "compositor/core/DAGOpChannelIn.h"

class DAGOpTypeCompositor : public DAGOpChannelIn {
  public:
    explicit DAGOpTypeCompositor(DAGOpChannel* channel) : DAGOpChannelIn(channel) {}
    ~DAGOpTypeCompositor() override;

    void execute() override;

  private:
    // Whether the real node takes several connections on this channel.
    bool accepts_several() const;
};
