/*
 * Holds two stacked panes and divides the height between them. set_row_info only stores its
 * values; recalc_layout must follow for them to take effect.
 */
#include "platform/panelkit/KRVSplitter_qt.h"

#include <algorithm>

KRVSplitter::KRVSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setChildrenCollapsible(false);
}

KRVSplitter::~KRVSplitter() = default;

void KRVSplitter::set_pane(int row, QWidget* widget) {
    if (widget == nullptr || row < 0 || row > 1) {
        return;
    }
    if (row < count()) {
        QWidget* old = this->widget(row);
        replaceWidget(row, widget);
        // replaceWidget leaves the old pane without a parent, so it has to be deleted here.
        delete old;
    } else {
        // Filling row 1 first puts a blank widget in row 0, which a later set_pane for row 0
        // replaces.
        while (count() < row) {
            addWidget(new QWidget);
        }
        addWidget(widget);
    }
    widget->setFocusPolicy(Qt::ClickFocus);
}

QWidget* KRVSplitter::inq_pane(int row) const {
    return row >= 0 && row < count() ? widget(row) : nullptr;
}

void KRVSplitter::set_row_info(int row, int height, int minimum) {
    if (row < 0 || row > 1) {
        return;
    }
    m_height[row] = std::max(height, 0);
    m_minimum[row] = std::max(minimum, 0);
}

void KRVSplitter::inq_row_info(int row, int& height, int& minimum) const {
    if (row < 0 || row > 1) {
        height = minimum = 0;
        return;
    }
    // An existing pane reports its present height, which may differ from the wanted one.
    height = row < count() ? sizes().value(row) : m_height[row];
    minimum = m_minimum[row];
}

void KRVSplitter::recalc_layout() {
    for (int row = 0; row < std::min(count(), 2); ++row) {
        widget(row)->setMinimumHeight(m_minimum[row]);
    }
    if (count() < 2) {
        return;
    }
    const int total = std::max(height() - handleWidth(), 0);
    // The upper bound is kept from falling below the lower, as std::clamp requires: a total of 100
    // with minimums 40 and 80 gives 40 and 60.
    const int first =
        std::clamp(m_height[0], m_minimum[0], std::max(total - m_minimum[1], m_minimum[0]));
    setSizes({first, std::max(total - first, 0)});
}
