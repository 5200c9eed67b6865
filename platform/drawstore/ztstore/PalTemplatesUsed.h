#pragma once
// PalTemplatesUsed: the templates a drawing's logical colours refer to, by
// index. Index 0 is always the system template; the constructor puts it
// there. A zt_lcolour (t << 8) | i means colour i of the template at t.
#include <vector>

#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/ZtLColour.h"

class PalTemplate;

class PalTemplatesUsed {
  public:
    // Index 0 the system template; with_default also puts DefPalTemplate at
    // index 1, as a drawing without a colour model has.
    explicit PalTemplatesUsed(bool with_default = false);

    // Appends t and answers its index; a template already listed answers its
    // index unchanged. Null, or a list already at 255 entries, answers -1.
    int add(const PalTemplate* t);
    // Puts t at index i (1-254), growing the list with nulls; false for
    // another index or a null t.
    bool set(int i, const PalTemplate* t);
    // The template at i, null outside the list.
    const PalTemplate* inq_template(int i) const;
    // The index of t, -1 when absent.
    int inq_index(const PalTemplate* t) const;
    int size() const { return static_cast<int>(m_templates.size()); }

    // ZT_NO_LCOLOUR when c has no template or its template is not listed.
    zt_lcolour to_lcolour(const TemplateColour& c) const;
    // A null-template colour when lcol's template index is not listed.
    TemplateColour to_tcolour(zt_lcolour lcol) const;

  private:
    std::vector<const PalTemplate*> m_templates;
};
