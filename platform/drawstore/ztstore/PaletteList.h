#pragma once
// PaletteList: the open palettes of one template (one colour model), with
// the group's name and location (the model's folder, empty when none).
// Palettes are not owned: loaded ones are given back through
// PaletteListUtils::release_palettes. A list is a plain value, so undo can
// keep a copy and put it back.
#include <vector>

#include "platform/krvlib/KRVString.h"

class PalPalette;
class PalTemplate;

class PaletteList {
  public:
    PaletteList() = default;
    PaletteList(const KRVString& name, const KRVString& location, PalTemplate* t)
        : m_name(name), m_location(location), m_template(t) {}

    // Appends p; false for null or a palette already listed.
    bool add(PalPalette* p);
    // False when p is not listed.
    bool remove(PalPalette* p);
    int size() const { return static_cast<int>(m_palettes.size()); }
    // Palette i, null outside the list.
    PalPalette* inq_palette(int i) const;
    // p's position, -1 when absent.
    int index_of(const PalPalette* p) const;

    const KRVString& inq_name() const { return m_name; }
    void set_name(const KRVString& name) { m_name = name; }
    // The model folder; null when the group has none (the system group).
    const KRVString& inq_location() const { return m_location; }
    PalTemplate* inq_template() const { return m_template; }

    bool operator==(const PaletteList& o) const = default;

  private:
    KRVString m_name;
    KRVString m_location;
    PalTemplate* m_template = nullptr;
    std::vector<PalPalette*> m_palettes;
};
