#pragma once
// RegInfoArray: one entry per reg layer of a drawing (reg index i is region
// layer i + 2): whether the layer is a background one and whether it lies
// over the paint.
#include <cstddef>
#include <vector>

class RegInfoArray {
  public:
    struct RegInfo {
        bool is_bg = false;
        bool is_ol = true;
    };

    int size() const { return static_cast<int>(m_infos.size()); }
    // False for an index outside 0 ... size() - 1.
    bool inq_is_bg(int i) const { return valid(i) && m_infos[static_cast<size_t>(i)].is_bg; }
    bool inq_is_ol(int i) const { return valid(i) && m_infos[static_cast<size_t>(i)].is_ol; }
    void add(const RegInfo& info) { m_infos.push_back(info); }
    // False (nothing changed) for an index outside the array.
    bool set(int i, const RegInfo& info);
    bool remove(int i);
    void clear() { m_infos.clear(); }

  private:
    bool valid(int i) const { return i >= 0 && i < size(); }
    std::vector<RegInfo> m_infos;
};
