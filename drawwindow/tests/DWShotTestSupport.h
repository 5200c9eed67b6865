#pragma once
// Shared by the drawing window's on-screen tests, which look at grabbed
// pixels.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <functional>

// Whether a pixel within two of the point passes the test.
inline bool near(const QImage& shot, const QPointF& at,
                 const std::function<bool(const QColor&)>& test) {
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint q(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
            if (shot.rect().contains(q) && test(shot.pixelColor(q))) {
                return true;
            }
        }
    }
    return false;
}
