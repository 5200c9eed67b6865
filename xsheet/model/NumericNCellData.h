#pragma once
// NumericNCellData: numeric cell data of any number of elements, held as a
// Vector. Its element count is that of the owning key's track (or of an
// inbetween's parent key's track), not the length of its own vector.
//
// Stream form: the CellData part, then the Vector embedded.

#include "xsheet/model/BaseNumericCellData.h"

class NumericInbetweenCell;
class NumericKeyCell;

class NumericNCellData : public BaseNumericCellData {
  public:
    // A key's data of count elements at the blank values of the key's track
    // (zeros without a track).
    NumericNCellData(NumericKeyCell* key, int count);
    // An inbetween's data of count elements, computed from the neighbouring
    // keys.
    NumericNCellData(NumericInbetweenCell* cell, int count);
    explicit NumericNCellData(const NumericNCellData* source);
    explicit NumericNCellData(KRVIStream& is);
    ~NumericNCellData() override;

    KRV_DECLARE_PERSISTENT(NumericNCellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;
    Vector inq_value() const override;
    double inq_element(int i) const override;
    void set_element(int i, double v) override;
    // The element count of the track; the vector's length without one.
    int inq_order() const override;

  private:
    Vector m_value;
};
