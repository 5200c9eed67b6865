/*
 * One routine, do_layout, both measures and places. heightForWidth runs it without touching the
 * items, and setGeometry runs it again on the real rectangle and moves them, so the height asked
 * for and the height used follow from the same row breaks. The layout owns its items from addItem
 * until takeAt hands them out. Items that report isEmpty, such as those of hidden widgets, add
 * neither width nor gap.
 */
#include "platform/panelkit/QPRFlowLayout_qt.h"

#include <QWidget>
#include <algorithm>

QPRFlowLayout::QPRFlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
}

QPRFlowLayout::~QPRFlowLayout() {
    // takeAt answers null once the list is empty, which ends the loop. Deleting an item leaves its
    // widget alone: that belongs to its parent widget.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void QPRFlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int QPRFlowLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* QPRFlowLayout::itemAt(int index) const {
    // Qt walks a layout by raising the index until it gets null, so an index past the end must be
    // answered, not asserted.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* QPRFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations QPRFlowLayout::expandingDirections() const {
    return {};
}

bool QPRFlowLayout::hasHeightForWidth() const {
    return true;
}

int QPRFlowLayout::heightForWidth(int width) const {
    // The zero height does no harm: do_layout reads only the rectangle's position and width.
    return do_layout(QRect(0, 0, width, 0), true);
}

QSize QPRFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize QPRFlowLayout::sizeHint() const {
    // One row when there is room for it.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    // Gaps lie between shown items only: widths 50, 60 and 70 with spacing 6 give 180 + 12 = 192.
    // The max keeps an empty bar from subtracting a gap.
    width += std::max(0, shown - 1) * spacing();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void QPRFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    do_layout(rect, false);
}

int QPRFlowLayout::do_layout(const QRect& rect, bool test_only) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int gap = spacing();
    int x = area.x();
    int y = area.y();
    int row_height = 0;
    // Items of one row share its height, centred in it.
    QList<QPair<QLayoutItem*, QPoint>> row;
    const auto place_row = [&] {
        if (!test_only) {
            for (const auto& [item, at] : row) {
                const QSize size = item->sizeHint().boundedTo(QSize(area.width(), row_height));
                item->setGeometry(
                    QRect(QPoint(at.x(), at.y() + (row_height - size.height()) / 2), size));
            }
        }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // QRect::right() is the last column inside, hence the + 1. In a width of 100 with gap 6,
        // items of 40, 40 and 30 start at 0, 46 and 92; the third would end at 122, so it wraps.
        // The first test keeps an item wider than the area from leaving an empty row before it.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            place_row();
            x = area.x();
            y += row_height + gap;
            row_height = 0;
        }
        row.append({item, QPoint(x, y)});
        x += hint.width() + gap;
        row_height = std::max(row_height, hint.height());
    }
    // The loop places a row only when the next one starts, so the last row is still waiting here.
    place_row();
    return y + row_height - rect.y() + m.bottom();
}
