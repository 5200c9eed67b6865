#pragma once
// IntRectChangeUnion: a change area held as a pixel rectangle (an image's
// edited region). An empty rectangle is an empty area.

#include "platform/krvlib/ChangeUnion.h"
#include "platform/krvlib/IntRect.h"

class IntRectChangeUnion : public ChangeUnion {
  public:
    IntRectChangeUnion() = default;
    explicit IntRectChangeUnion(const IntRect& rect) : m_rect(rect) {}

    // The smallest rectangle holding both; an empty side adds nothing.
    void union_with(const ChangeUnion& other) override;
    bool inq_is_empty() const override { return m_rect.rect_is_empty(); }
    std::unique_ptr<ChangeUnion> clone_union() const override;

    const IntRect& inq_rect() const { return m_rect; }
    void set_rect(const IntRect& rect) { m_rect = rect; }

  private:
    IntRect m_rect;
};
