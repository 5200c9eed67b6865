#pragma once
// LCol2VisAttArray: one colour map per layer of a drawing, as the renderers
// take them: index 0 is the line layer's (and the paint's), index i the map
// of reg layer i. A layer without a map of its own uses index 0's.
#include <vector>

class LCol2VisAtt;

class LCol2VisAttArray {
  public:
    // n slots (at least one), with map at index (owned when own is true).
    LCol2VisAttArray(int n, const LCol2VisAtt* map, int index, bool own);
    LCol2VisAttArray(const LCol2VisAttArray&) = delete;
    LCol2VisAttArray& operator=(const LCol2VisAttArray&) = delete;
    ~LCol2VisAttArray();

    // Puts map at i (growing the array), deleting an owned map it replaces.
    // False for a negative i.
    bool set(int i, const LCol2VisAtt* map, bool own);
    // The map of layer i: its own, else index 0's; null when neither.
    const LCol2VisAtt* inq(int i) const;
    int size() const { return static_cast<int>(m_maps.size()); }

  private:
    struct Slot {
        const LCol2VisAtt* map = nullptr;
        bool own = false;
    };
    std::vector<Slot> m_maps;
};
