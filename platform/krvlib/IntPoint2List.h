#pragma once
// IntPoint2List: an ordered list of whole-number points (pixels), such as the
// pixels of a stroke. Points may repeat.
//
// Subclasses add ways of filling the list (for example whole pixel lines).

#include <cstddef>
#include <vector>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"

class IntPoint2List {
  public:
    IntPoint2List() = default;
    IntPoint2List(const IntPoint2List&) = default;
    IntPoint2List& operator=(const IntPoint2List&) = default;
    virtual ~IntPoint2List();

    // Appends p at the end.
    void add(const IntVector2& p) { m_points.push_back(p); }
    // Appends every point of other, in order.
    void add(const IntPoint2List& other);
    // Empties the list.
    void purge_list() { m_points.clear(); }

    int inq_n_points() const { return static_cast<int>(m_points.size()); }
    bool is_empty() const { return m_points.empty(); }
    // Point i, from 0; (0, 0) for an index outside the list.
    IntVector2 inq_point(int i) const;
    const std::vector<IntVector2>& inq_points() const { return m_points; }
    std::vector<IntVector2>::const_iterator begin() const { return m_points.begin(); }
    std::vector<IntVector2>::const_iterator end() const { return m_points.end(); }

    // The smallest rectangle covering every listed pixel (a pixel (x, y)
    // covers x..x+1 and y..y+1, so one point gives a 1 x 1 rectangle); the
    // empty rectangle (0, 0, 0, 0) for an empty list.
    IntRect get_bounds() const;

  private:
    std::vector<IntVector2> m_points;
};
