#pragma once
// AttributeEditor_PBC: shows and edits the visual attribute (kind and
// colour) of one colour of a palette.
//
// Edits go to the palette as one undoable step "Edit Colour" on the
// palette's undo manager. Without a target, on a colour the palette does
// not map, or when not editable, the edit calls answer false and change
// nothing. The colour map (set_lcol2visatt) only changes what is shown for a
// colour the palette does not map.
#include <optional>

#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVString.h"

class LCol2VisAtt;
class PalPalette;

class AttributeEditor_PBC {
  public:
    AttributeEditor_PBC() = default;
    virtual ~AttributeEditor_PBC();
    AttributeEditor_PBC(const AttributeEditor_PBC&) = delete;
    AttributeEditor_PBC& operator=(const AttributeEditor_PBC&) = delete;

    // palette not owned; null or index -1 shows nothing.
    void set_target(PalPalette* palette, int index, bool editable);
    void set_lcol2visatt(const LCol2VisAtt* map);
    PalPalette* inq_palette() const { return m_palette; }
    int inq_index() const { return m_index; }
    bool inq_is_editable() const;
    // The attribute shown: the palette's, else the colour map's, else none.
    std::optional<VisualAttribute> inq_attribute() const;
    // The colour's name, empty without a target.
    KRVString inq_name() const;

    bool set_kind(int kind);
    bool set_colour(const KRVColour& colour);
    bool set_attribute(const VisualAttribute& att);

  protected:
    // The shown values changed; a window half re-reads them.
    virtual void refresh() {}

  private:
    PalPalette* m_palette = nullptr;
    int m_index = -1;
    bool m_editable = false;
    const LCol2VisAtt* m_map = nullptr;
};
