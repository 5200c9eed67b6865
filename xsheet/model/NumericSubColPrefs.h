#pragma once
// NumericSubColPrefs: the stored preferences of a numeric track: its unit
// type and display precision.
//
// Stream form: the SubColPrefs part; unit type (int); precision (int).

#include "platform/krvlib/KRVUnitType.h"
#include "xsheet/model/SubColPrefs.h"

class NumericSubColumn;

class NumericSubColPrefs : public SubColPrefs {
  public:
    // The unit type and precision of sub.
    explicit NumericSubColPrefs(NumericSubColumn* sub);
    explicit NumericSubColPrefs(KRVIStream& is);
    ~NumericSubColPrefs() override;

    KRV_DECLARE_PERSISTENT(NumericSubColPrefs)
    void storer(KRVOStream& os) override;

    KRVUnitType inq_units() const { return m_units; }
    int inq_precision() const { return m_precision; }

  private:
    KRVUnitType m_units = 1;
    int m_precision = 2;
};
