#pragma once
// NormalNumericColumnPolicy: the usual inbetween rule: each element blends
// the key's value and the next key's value by the inbetween's factor,
// (1 - factor) x key + factor x next key. Keys' values stand as stored.
//
// Stream form: the NumericColumnPolicy part only.

#include "xsheet/model/NumericColumnPolicy.h"

class NormalNumericColumnPolicy : public NumericColumnPolicy {
  public:
    explicit NormalNumericColumnPolicy(NumericSubColumn* sub);
    NormalNumericColumnPolicy(const NormalNumericColumnPolicy* source, NumericSubColumn* owner);
    explicit NormalNumericColumnPolicy(KRVIStream& is);
    ~NormalNumericColumnPolicy() override;

    KRV_DECLARE_PERSISTENT(NormalNumericColumnPolicy)
    void storer(KRVOStream& os) override;

    Vector update_inbetween_value(NumericInbetweenCell* cell) override;
    // Empty: the stored values stand.
    Vector update_key_value(NumericKeyCell* key) override;
    NumericColumnPolicy* duplicate(NumericSubColumn* owner) const override;
};
