#pragma once
// DrawingChoiceArray: a document's reference-drawing choices, one
// DrawingChoice per colour model (template). Like DrawingChoice it holds ids,
// not load references.
#include <memory>
#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/DrawingChoice.h"

class LCol2VisAtt;
class PalTemplate;
class PalTemplatesUsed;

class DrawingChoiceArray {
  public:
    // templates (not owned, may be null) is the document's templates-used,
    // kept for callers that walk the choices in model order.
    explicit DrawingChoiceArray(const PalTemplatesUsed* templates = nullptr);

    // Adds (id, map) to t's choice, making the choice when there is none.
    // False for a null t.
    bool add(const PalTemplate* t, int id, const LCol2VisAtt* map, bool make_chosen);
    // Takes id out of t's choice; a choice left empty is dropped. False
    // when absent.
    bool remove(const PalTemplate* t, int id);
    // t's choice, null when none.
    DrawingChoice* inq_list_for(const PalTemplate* t);
    const DrawingChoice* inq_list_for(const PalTemplate* t) const;
    // The chosen drawing of t, -1 when none.
    int inq_drawing_for(const PalTemplate* t) const;
    // The map of t's chosen drawing, null when none.
    const LCol2VisAtt* inq_lcol2visatt_for(const PalTemplate* t) const;
    // The choices in the order their templates were first added.
    int size() const { return static_cast<int>(m_choices.size()); }
    const PalTemplate* inq_template_at(int i) const;
    DrawingChoice* inq_choice_at(int i);
    const PalTemplatesUsed* inq_templates_used() const { return m_templates; }
    // Every drawing id of every choice, in order (an id shared by two models
    // appears twice).
    std::vector<int> all_ids() const;
    void clear() { m_choices.clear(); }

  private:
    const PalTemplatesUsed* m_templates;
    std::vector<std::pair<const PalTemplate*, DrawingChoice>> m_choices;
};
