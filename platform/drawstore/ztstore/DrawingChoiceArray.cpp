/*
 * Maps each template to its own DrawingChoice through a short list searched by pointer, so two
 * equal templates at different addresses count as two. Adding creates a choice on demand and
 * removing drops an emptied one; the lookups then ask the choice for its chosen entry.
 */
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"

DrawingChoiceArray::DrawingChoiceArray(const PalTemplatesUsed* templates)
    : m_templates(templates) {}

bool DrawingChoiceArray::add(const PalTemplate* t, int id, const LCol2VisAtt* map,
                             bool make_chosen) {
    if (!t) {
        return false;
    }
    DrawingChoice* c = inq_list_for(t);
    if (!c) {
        // Growing the vector may move its elements, so a DrawingChoice pointer handed out earlier
        // must not be used after a new template is added.
        m_choices.emplace_back(t, DrawingChoice());
        c = &m_choices.back().second;
    }
    c->add(id, map, make_chosen);
    return true;
}

bool DrawingChoiceArray::remove(const PalTemplate* t, int id) {
    for (auto it = m_choices.begin(); it != m_choices.end(); ++it) {
        if (it->first != t) {
            continue;
        }
        // The result is read before the erase, which invalidates the iterator; returning at once
        // keeps the loop from using it again.
        const bool removed = it->second.remove(id);
        if (it->second.inq_num_entries() == 0) {
            m_choices.erase(it);
        }
        return removed;
    }
    return false;
}

DrawingChoice* DrawingChoiceArray::inq_list_for(const PalTemplate* t) {
    for (auto& [tt, c] : m_choices) {
        if (tt == t) {
            return &c;
        }
    }
    return nullptr;
}

const DrawingChoice* DrawingChoiceArray::inq_list_for(const PalTemplate* t) const {
    return const_cast<DrawingChoiceArray*>(this)->inq_list_for(t);
}

int DrawingChoiceArray::inq_drawing_for(const PalTemplate* t) const {
    const DrawingChoice* c = inq_list_for(t);
    return c ? c->inq_chosen_id() : -1;
}

const LCol2VisAtt* DrawingChoiceArray::inq_lcol2visatt_for(const PalTemplate* t) const {
    const DrawingChoice* c = inq_list_for(t);
    // A position of -1 makes inq_map answer null.
    return c ? c->inq_map(c->inq_chosen()) : nullptr;
}

const PalTemplate* DrawingChoiceArray::inq_template_at(int i) const {
    return i >= 0 && i < size() ? m_choices[static_cast<std::size_t>(i)].first : nullptr;
}

DrawingChoice* DrawingChoiceArray::inq_choice_at(int i) {
    return i >= 0 && i < size() ? &m_choices[static_cast<std::size_t>(i)].second : nullptr;
}

std::vector<int> DrawingChoiceArray::all_ids() const {
    std::vector<int> ids;
    for (const auto& [t, c] : m_choices) {
        for (int i = 0; i < c.inq_num_entries(); ++i) {
            ids.push_back(c.inq_entry(i));
        }
    }
    return ids;
}
