/*
 * Places a page's controls afresh for its present size, working from rectangles recorded once.
 * Constraints and groups are registered first; init then records each control's geometry and the
 * area it is measured against. resize starts from those records rather than from the controls'
 * present positions, so repeated resizing gathers no rounding error. Controls are looked up by id
 * at each use, and one that is not found is passed over.
 */
#include "platform/panelkit/KRVResizeManager_qt.h"

#include <QWidget>
#include <algorithm>

#include "platform/panelkit/KRVForm_qt.h"

KRVResizeManager::KRVResizeManager(QWidget* page) : m_page(page) {}

QWidget* KRVResizeManager::find(int id) const {
    return m_page != nullptr ? m_page->findChild<QWidget*>(KRVForm::id_name(id)) : nullptr;
}

// Adding an id again changes its constraints but keeps its recorded rectangle. Values outside 0 to
// 3 are clamped, so 7 acts as 3.
void KRVResizeManager::add(int id, int horizontal, int vertical) {
    Rule& rule = m_rules[id];
    rule.horizontal = std::clamp(horizontal, 0, 3);
    rule.vertical = std::clamp(vertical, 0, 3);
}

void KRVResizeManager::build_centre_top(int id, int left_placeholder, int right_placeholder) {
    build_centre_top_group(id, id, left_placeholder, right_placeholder);
}

void KRVResizeManager::build_centre_top_group(int first, int last, int left_placeholder,
                                              int right_placeholder) {
    Group group;
    for (int id = std::min(first, last); id <= std::max(first, last); ++id) {
        group.ids.push_back(id);
        // A rule left from an earlier add would make resize place the control twice.
        m_rules.erase(id);
    }
    group.left = left_placeholder;
    group.right = right_placeholder;
    m_groups.push_back(group);
}

QRect KRVResizeManager::reference_rect() const {
    if (m_reference != -1) {
        // A reference control that is not found gives way to the whole page.
        if (QWidget* w = find(m_reference)) {
            return w->geometry();
        }
    }
    return m_page != nullptr ? m_page->rect() : QRect();
}

void KRVResizeManager::init(int reference) {
    m_reference = reference;
    m_designed_area = reference_rect();
    for (auto& [id, rule] : m_rules) {
        if (QWidget* w = find(id)) {
            rule.designed = w->geometry();
        }
    }
    m_group_designed.clear();
    for (const Group& g : m_groups) {
        for (int id : g.ids) {
            if (QWidget* w = find(id)) {
                m_group_designed[id] = w->geometry();
            }
        }
    }
}

QRect KRVResizeManager::place(const QRect& rect, const QRect& from, const QRect& to, int horizontal,
                              int vertical) {
    // Works out one direction. For a control at 10, 80 wide, in an area 100 wide that grows to
    // 150: rule 0 keeps 10, rule 1 keeps 10 and widens to 130, rule 2 gives 60, rule 3 gives 35.
    auto axis = [](int lo, int size, int from_lo, int from_size, int to_lo, int to_size, int rule,
                   int& out_lo, int& out_size) {
        const int before = lo - from_lo;
        const int after = (from_lo + from_size) - (lo + size);
        out_size = size;
        switch (rule) {
            case 1:
                out_lo = to_lo + before;
                out_size = std::max(to_size - before - after, 0);
                break;
            case 2:
                out_lo = to_lo + to_size - after - size;
                break;
            case 3:
                // The last term is the designed offset from the centre, so a control designed off
                // centre stays off by the same amount.
                out_lo = to_lo + (to_size - size) / 2 + (lo - from_lo - (from_size - size) / 2);
                break;
            default:
                out_lo = to_lo + before;
                break;
        }
    };
    int x = 0, w = 0, y = 0, h = 0;
    axis(rect.x(), rect.width(), from.x(), from.width(), to.x(), to.width(), horizontal, x, w);
    axis(rect.y(), rect.height(), from.y(), from.height(), to.y(), to.height(), vertical, y, h);
    return QRect(x, y, w, h);
}

void KRVResizeManager::resize() {
    const QRect area = reference_rect();
    for (const auto& [id, rule] : m_rules) {
        if (QWidget* w = find(id); w != nullptr && rule.designed.isValid()) {
            w->setGeometry(
                place(rule.designed, m_designed_area, area, rule.horizontal, rule.vertical));
        }
    }
    // Groups come after the rules, because the placeholders that bound them may have just been
    // moved by rules of their own.
    for (const Group& g : m_groups) {
        QWidget* left = find(g.left);
        QWidget* right = find(g.right);
        // QRect::right() is the last column inside, hence the + 1. A missing placeholder is
        // replaced by the area's edge.
        const int space_left = left != nullptr ? left->geometry().right() + 1 : area.left();
        const int space_right = right != nullptr ? right->geometry().left() : area.right() + 1;
        QRect block;
        for (int id : g.ids) {
            auto it = m_group_designed.find(id);
            if (it != m_group_designed.end()) {
                block = block.united(it->second);
            }
        }
        if (block.isNull()) {
            continue;
        }
        // One shift for the whole block keeps its spacing. A space from 100 to 500 and a block 200
        // wide designed at 50 give 100 + 100 - 50 = 150, so the block starts at 200.
        const int dx = space_left + (space_right - space_left - block.width()) / 2 - block.left();
        for (int id : g.ids) {
            auto it = m_group_designed.find(id);
            if (QWidget* w = find(id); w != nullptr && it != m_group_designed.end()) {
                w->setGeometry(it->second.translated(dx, 0));
            }
        }
    }
}

QSize KRVResizeManager::inq_minimum_size() const {
    // What one control needs along one direction: its fixed margins, and its
    // own size unless it stretches.
    auto need = [](int rule, int before, int size, int after) {
        switch (rule) {
            case 1:
                return before + after;
            case 2:
                return size + after;
            case 3:
                return size;
            default:
                return before + size;
        }
    };
    int min_w = 0;
    int min_h = 0;
    for (const auto& [id, rule] : m_rules) {
        const QRect& r = rule.designed;
        const QRect& a = m_designed_area;
        // The neediest control decides; needs are not added up. One fixed at 10 and 80 wide needs
        // 90, one stretching between margins of 10 needs 20.
        min_w = std::max(
            min_w, need(rule.horizontal, r.left() - a.left(), r.width(), a.right() - r.right()));
        min_h = std::max(
            min_h, need(rule.vertical, r.top() - a.top(), r.height(), a.bottom() - r.bottom()));
    }
    return QSize(min_w, min_h);
}
