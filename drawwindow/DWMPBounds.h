#pragma once
// DWMPBounds: one plane of a multi-plane compositor: the bounds of a child
// glyph and the depth at which it lies.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVObject.h"

class DWMPBounds : public KRVObject {
  public:
    DWMPBounds(const BoundingBox& bounds, float depth);
    DWMPBounds(const DWMPBounds& other);
    DWMPBounds& operator=(const DWMPBounds& other);
    ~DWMPBounds() override;

    const char* class_name() const override { return "DWMPBounds"; }
    KRVObject* clone() const override { return new DWMPBounds(*this); }

    const BoundingBox& inq_bounds() const { return m_bounds; }
    double inq_depth() const { return static_cast<double>(m_depth); }

  private:
    BoundingBox m_bounds;
    float m_depth;
};
