#pragma once
// NumericColumnPolicy: the rule by which a numeric track computes the
// values of its inbetweens (and may adjust its keys' values). Each track
// owns one; abstract.
//
// Stream form: the KRVObject part, then the track (object with class
// header: a reference to the track being written).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector.h"

class NumericInbetweenCell;
class NumericKeyCell;
class NumericSubColumn;

class NumericColumnPolicy : public KRVObject {
  public:
    explicit NumericColumnPolicy(NumericSubColumn* sub);
    // A copy of source serving owner.
    NumericColumnPolicy(const NumericColumnPolicy* source, NumericSubColumn* owner);
    explicit NumericColumnPolicy(KRVIStream& is);
    ~NumericColumnPolicy() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(NumericColumnPolicy)
    void storer(KRVOStream& os) override;

    // The values of an inbetween.
    virtual Vector update_inbetween_value(NumericInbetweenCell* cell) = 0;
    // Values that replace a key's stored ones; empty when they stand.
    virtual Vector update_key_value(NumericKeyCell* key) = 0;
    // A new policy of the same class serving owner.
    virtual NumericColumnPolicy* duplicate(NumericSubColumn* owner) const = 0;
    // Called once the track has been loaded; nothing here.
    virtual void load_finished();

    NumericSubColumn* inq_sub_column() const { return m_sub_column; }
    // Used by the track that owns the policy.
    void set_sub_column(NumericSubColumn* sub) { m_sub_column = sub; }

  private:
    NumericSubColumn* m_sub_column = nullptr;
};
