#pragma once
// LCol2VisAtt: what each logical colour of a drawing shows as. It holds a
// palette per templates-used index and three override attributes.
//
// Resolution of a zt_lcolour (t = lcol >> 8, i = lcol & 0xFF):
// 1. a trace override answers itself for every colour (every darkness is
//    drawn in one tint);
// 2. else the palette at t maps i; else for t = 0 the built-in system look;
//    else for the default template at t and i = 255, constant black; else
//    the missing colour, constant magenta;
// 3. then, with a reg override (the map of one reg layer), every kind but
//    clear and reg off takes the override's colour; reg off takes the
//    reg-off override's colour when there is one.
#include <memory>
#include <optional>
#include <vector>

#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/drawstore/ztstore/ZtLColour.h"

class PalPalette;
class PalTemplate;
class PalTemplatesUsed;
class TemplateColour;

class LCol2VisAtt {
  public:
    // The colour shown for a colour nothing resolves.
    static KRVColour inq_missing_colour() { return KRVColour(1.0, 0.0, 1.0); }

    // A map over templates (not owned unless own is true), with no palette.
    LCol2VisAtt(const PalTemplatesUsed* templates, bool own);
    // A copy with the same palettes and overrides; an owned templates-used
    // is copied, a borrowed one shared.
    LCol2VisAtt(const LCol2VisAtt& other);
    LCol2VisAtt& operator=(const LCol2VisAtt&) = delete;
    ~LCol2VisAtt();

    // Shows p for its template's index. False (and nothing changes) when p
    // is null or its template is not among the templates used.
    bool set_palette(PalPalette* p);
    // Shows p at templates-used index t (0-254); null removes the palette.
    bool set_palette(int t, PalPalette* p);
    // The palette shown for t / for the template at index t; null when none.
    PalPalette* inq_palette_for(const PalTemplate* t) const;
    PalPalette* inq_palette(int t) const;
    const PalTemplatesUsed* get_templates_used() const { return m_templates; }

    VisualAttribute inq_vis_att(zt_lcolour lcol) const;
    // By template colour; the missing colour when its template is not used.
    VisualAttribute inq_vis_att(const TemplateColour& c) const;
    // The colour of inq_vis_att.
    KRVColour inq_colour(zt_lcolour lcol) const;

    // Overrides; null clears one.
    void set_override_trace_att(const VisualAttribute* att);
    void set_reg_override_att(const VisualAttribute* att);
    void set_reg_off_override_att(const VisualAttribute* att);
    const VisualAttribute* inq_override_trace_att() const;
    const VisualAttribute* inq_reg_override_att() const;
    const VisualAttribute* inq_reg_off_override_att() const;

  private:
    VisualAttribute base_vis_att(zt_lcolour lcol) const;

    const PalTemplatesUsed* m_templates;
    std::unique_ptr<PalTemplatesUsed> m_owned;
    std::vector<PalPalette*> m_palettes;
    std::optional<VisualAttribute> m_trace;
    std::optional<VisualAttribute> m_reg;
    std::optional<VisualAttribute> m_reg_off;
};
