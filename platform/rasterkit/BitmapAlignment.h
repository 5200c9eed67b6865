#pragma once
// BitmapAlignment: where a drawing's bitmap sits on the field chart: its
// resolution (dots per field inch), the field-chart position of its
// bottom-left corner (field units, 1/60 inch), a name, and the three values
// registration measured for it: its rotation (degrees, anticlockwise) and
// the horizontal and vertical offsets of its peg holes (field units). The
// rotation and offsets are carried for the drawing stores; rasterkit does
// not apply them itself.
//
// Stream form: origin (Vector2, embedded), dpi (double), name (string),
// rotation, peg x offset, peg y offset (doubles).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class BitmapAlignment : public KRVObject {
  public:
    BitmapAlignment() = default;
    BitmapAlignment(double dpi, const Vector2& fc_origin, const KRVString& name, double rotation,
                    double peg_offset_x, double peg_offset_y);
    BitmapAlignment(const BitmapAlignment&) = default;
    BitmapAlignment& operator=(const BitmapAlignment&) = default;
    explicit BitmapAlignment(KRVIStream& is);
    ~BitmapAlignment() override;

    KRV_DECLARE_PERSISTENT(BitmapAlignment)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    KRVObject* clone() const override;

    // Dots per inch (the drawing's resolution); 60 by default.
    double inq_dpi() const { return m_dpi; }
    void set_dpi(double dpi) { m_dpi = dpi; }
    // Dots per field unit (1/60 inch): dpi / 60. A field rectangle of the
    // bitmap is its pixel size divided by this.
    double inq_dpcasi() const { return m_dpi / 60.0; }
    const Vector2& inq_fc_origin() const { return m_origin; }
    void set_fc_origin(const Vector2& origin) { m_origin = origin; }
    const KRVString& inq_name() const { return m_name; }
    void set_name(const KRVString& name) { m_name = name; }
    double inq_rotation() const { return m_rotation; }
    double inq_peg_offset_x() const { return m_peg_x; }
    double inq_peg_offset_y() const { return m_peg_y; }

    bool operator==(const BitmapAlignment& o) const {
        return m_dpi == o.m_dpi && m_origin == o.m_origin && m_name == o.m_name &&
               m_rotation == o.m_rotation && m_peg_x == o.m_peg_x && m_peg_y == o.m_peg_y;
    }

  private:
    double m_dpi = 60.0;
    Vector2 m_origin;
    KRVString m_name;
    double m_rotation = 0;
    double m_peg_x = 0;
    double m_peg_y = 0;
};
