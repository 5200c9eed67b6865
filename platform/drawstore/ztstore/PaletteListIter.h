#pragma once
// PaletteListIter: walks the palettes of a PaletteList in order.
//   for (PaletteListIter it(list); it.ok(); it.next()) use(it.inq_palette());
class PaletteList;
class PalPalette;

class PaletteListIter {
  public:
    // list may be null: the walk is then empty.
    explicit PaletteListIter(const PaletteList* list) : m_list(list) {}
    void start() { m_i = 0; }
    bool ok() const;
    void next() { ++m_i; }
    // The current palette; the first one right after start (null when the
    // list is empty).
    PalPalette* inq_palette() const;
    int inq_position() const { return m_i; }

  private:
    const PaletteList* m_list;
    int m_i = 0;
};
