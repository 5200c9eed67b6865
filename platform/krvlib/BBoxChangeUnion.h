#pragma once
// BBoxChangeUnion: a change area held as a bounding box in canvas units.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/ChangeUnion.h"

class BBoxChangeUnion : public ChangeUnion {
  public:
    BBoxChangeUnion() = default;
    explicit BBoxChangeUnion(const BoundingBox& box) : m_box(box) {}

    void union_with(const ChangeUnion& other) override;
    bool inq_is_empty() const override { return m_box.is_empty(); }
    std::unique_ptr<ChangeUnion> clone_union() const override;

    const BoundingBox& inq_bbox() const { return m_box; }
    void set_bbox(const BoundingBox& box) { m_box = box; }

  private:
    BoundingBox m_box;
};
