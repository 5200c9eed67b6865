#pragma once
// Numeric1CellData: numeric cell data of 1 element, held as one double.
//
// Stream form: the CellData part, then the element as a double.

#include "xsheet/model/BaseNumericCellData.h"

class NumericInbetweenCell;
class NumericKeyCell;

class Numeric1CellData : public BaseNumericCellData {
  public:
    // A key's data at the blank values of the key's track (zeros without a
    // track).
    explicit Numeric1CellData(NumericKeyCell* key);
    // An inbetween's data, computed from the neighbouring keys.
    explicit Numeric1CellData(NumericInbetweenCell* cell);
    explicit Numeric1CellData(const Numeric1CellData* source);
    explicit Numeric1CellData(KRVIStream& is);
    ~Numeric1CellData() override;

    KRV_DECLARE_PERSISTENT(Numeric1CellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;
    Vector inq_value() const override;
    double inq_element(int i) const override;
    void set_element(int i, double v) override;
    int inq_order() const override;

  private:
    double m_value = 0.0;
};
