#pragma once
// KRVError: an error or status report passed between parts of the system (the
// evaluator's reporters, the console). It carries a code and a second value
// whose meaning belongs to whoever raises it; subclasses describe themselves
// through inq_description().

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class KRVError : public KRVObject {
  public:
    explicit KRVError(int code = 0, int second_value = 0);
    KRVError(const KRVError&) = default;
    KRVError& operator=(const KRVError&) = default;
    ~KRVError() override;

    // Registered (as "KRVError") so that subclasses can name it as their base
    // and is_kind_of works; errors are not written to streams.
    KRV_DECLARE_ABSTRACT_PERSISTENT(KRVError)

    int inq_code() const { return m_code; }
    int inq_second_value() const { return m_second; }

    // A line of text for the user. The base class answers
    // "Error <code>, <second value>".
    virtual KRVString inq_description() const;
    // A copy of the same class, owned by the caller.
    KRVError* clone() const override;
    // Writes the description.
    void dump_on(KRVOStream& os) const override;

  private:
    int m_code;
    int m_second;
};
