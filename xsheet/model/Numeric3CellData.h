#pragma once
// Numeric3CellData: numeric cell data of 3 elements, held as a Vector3 (x, y, z).
//
// Stream form: the CellData part, then the Vector3 embedded.

#include "platform/krvlib/Vector3.h"
#include "xsheet/model/BaseNumericCellData.h"

class NumericInbetweenCell;
class NumericKeyCell;

class Numeric3CellData : public BaseNumericCellData {
  public:
    // A key's data at the blank values of the key's track (zeros without a
    // track).
    explicit Numeric3CellData(NumericKeyCell* key);
    // An inbetween's data, computed from the neighbouring keys.
    explicit Numeric3CellData(NumericInbetweenCell* cell);
    explicit Numeric3CellData(const Numeric3CellData* source);
    explicit Numeric3CellData(KRVIStream& is);
    ~Numeric3CellData() override;

    KRV_DECLARE_PERSISTENT(Numeric3CellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;
    Vector inq_value() const override;
    double inq_element(int i) const override;
    void set_element(int i, double v) override;
    int inq_order() const override;

    // The elements as a fixed vector.
    Vector3 inq_vector() const { return m_value; }

  private:
    Vector3 m_value;
};
