#pragma once
// DAGOpChannelOut: the output-side operation of a mirror output channel in
// a walk from the root: it reads the data at the far end of each of the
// channel's connections and sets the channel's own data.

#include "platform/krvlib/KRVObject.h"

class DAGOpChannel;

class DAGOpChannelOut : public KRVObject {
  public:
    explicit DAGOpChannelOut(DAGOpChannel* channel) : m_channel(channel) {}
    ~DAGOpChannelOut() override;

    virtual void execute() = 0;

    DAGOpChannel* inq_channel() const { return m_channel; }
    // The data of connection i's input channel; null when there is none.
    KRVObject* inq_output(int i) const;
    // Makes data (owned) the data of connection i's output channel; deletes
    // it when there is no such connection.
    void set_input(int i, KRVObject* data);

  private:
    DAGOpChannel* m_channel;
};
