#pragma once
// DAGOpChannelIn: the input-side operation of a mirror input channel in a
// walk from the sources: it reads the data at the far end of each of the
// channel's connections and sets the channel's own data.

#include "platform/krvlib/KRVObject.h"

class DAGExec;
class DAGOpChannel;
class KRVError;

class DAGOpChannelIn : public KRVObject {
  public:
    explicit DAGOpChannelIn(DAGOpChannel* channel) : m_channel(channel) {}
    ~DAGOpChannelIn() override;

    virtual void execute() = 0;

    DAGOpChannel* inq_channel() const { return m_channel; }
    DAGExec* inq_exec() const { return m_exec; }
    void set_exec(DAGExec* exec) { m_exec = exec; }
    // The data of the output channel at the other end of connection i; null
    // when there is none.
    KRVObject* inq_input(int i) const;
    // Makes data (owned) the data of connection i's input channel; deletes
    // it when there is no such connection.
    void set_output(int i, KRVObject* data);
    // As DAGOpBase::signal_exception.
    bool signal_exception(KRVError* error);

  private:
    DAGOpChannel* m_channel;
    DAGExec* m_exec = nullptr;
};
