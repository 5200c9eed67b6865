#pragma once
// DAGOpConnection: a connection of a graph walk's mirror, from an output
// channel to an input channel. The output channel owns it.

#include "platform/krvlib/KRVObject.h"

class DAGOpChannel;

class DAGOpConnection : public KRVObject {
  public:
    DAGOpConnection(DAGOpChannel* output, DAGOpChannel* input)
        : m_output_channel(output), m_input_channel(input) {}
    ~DAGOpConnection() override;

    DAGOpChannel* inq_output_channel() const { return m_output_channel; }
    DAGOpChannel* inq_input_channel() const { return m_input_channel; }

  private:
    DAGOpChannel* m_output_channel;
    DAGOpChannel* m_input_channel;
};
