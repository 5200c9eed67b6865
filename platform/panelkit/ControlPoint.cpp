/*
 * Makes and draws the marks for handles. get_cp turns a kind into a shape and a pixel size, once
 * per kind, and draw converts that size to user units through inq_size_in before it builds the
 * shape around the centre point. inq_bounds does a similar conversion from a zoom alone, for
 * callers without a painter.
 */
#include "platform/panelkit/ControlPoint.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

// The map is allocated and never deleted, so the marks stay valid even while static objects are
// destroyed at exit. Callers may keep the pointer but must not delete it. An unlisted kind gets
// its own entry, which keeps its number but has the default shape and size.
const ControlPoint* ControlPoint::get_cp(int kind) {
    static std::map<int, std::unique_ptr<ControlPoint>>& points =
        *new std::map<int, std::unique_ptr<ControlPoint>>();
    auto it = points.find(kind);
    if (it == points.end()) {
        Shape shape = FilledSquare;
        double size = 6;
        switch (kind) {
            case 1:
                shape = HollowSquare;
                break;
            case 3:
                shape = Dot;
                break;
            case 5:
                shape = Diamond;
                size = 8;
                break;
            case 7:
                shape = Ring;
                size = 8;
                break;
            case 13:
                shape = CrossRing;
                size = 12;
                break;
            case 18:
                size = 4;
                break;
            default:
                break;
        }
        it = points.emplace(kind, std::make_unique<ControlPoint>(kind, shape, size)).first;
    }
    return it->second.get();
}

double ControlPoint::inq_size_in(const GraphicCanvasPainter_PBC* painter) const {
    const Matrix44& t = painter->inq_transform();
    // The root of the determinant's size is the transform's mean scale, unaffected by rotation or
    // mirroring. With a scale of 2 both ways the determinant is 4 and the scale 2; at zoom 3 that
    // makes 6 pixels per unit, so a 6 pixel mark is 1 unit wide. A transform that flattens to zero
    // area counts as scale 1, which avoids a division by zero.
    double scale = std::sqrt(std::fabs(t.elem(0, 0) * t.elem(1, 1) - t.elem(0, 1) * t.elem(1, 0)));
    double pixels_per_unit = painter->inq_zoom() * (scale > 0 ? scale : 1.0);
    return m_size / pixels_per_unit;
}

// Only the zoom counts here, not a painter's transform. A size of 8 at zoom 2 gives a half width
// of 2, so a mark at (10, 10) has the box (8, 8) to (12, 12). A zoom of zero or less counts as 1.
BoundingBox ControlPoint::inq_bounds(const Vector2& at, double zoom) const {
    double h = m_size / 2 / (zoom > 0 ? zoom : 1.0);
    return BoundingBox(at - Vector2(h, h), at + Vector2(h, h));
}

void ControlPoint::draw(GraphicCanvasPainter_PBC* painter, const Vector2& at) const {
    if (!painter) {
        return;
    }
    double s = inq_size_in(painter);
    double h = s / 2;
    painter->gsave();
    // Width 0 asks for the thinnest line, so outlines do not thicken with the zoom. The gsave and
    // grestore pair keeps this from the caller's later drawing.
    painter->setlinewidth(0);
    switch (m_shape) {
        case FilledSquare:
            painter->rectfill(at.x - h, at.y - h, s, s);
            break;
        case HollowSquare:
            painter->rectstroke(at.x - h, at.y - h, s, s);
            break;
        case Dot:
            painter->newpath();
            painter->arc(at.x, at.y, h, 0, 360);
            painter->closepath();
            painter->fill();
            break;
        case Diamond:
            painter->newpath();
            painter->moveto(at.x, at.y - h);
            painter->lineto(at.x + h, at.y);
            painter->lineto(at.x, at.y + h);
            painter->lineto(at.x - h, at.y);
            painter->closepath();
            painter->fill();
            break;
        case Ring:
            painter->newpath();
            painter->arc(at.x, at.y, h, 0, 360);
            painter->closepath();
            painter->stroke();
            break;
        case CrossRing:
            painter->newpath();
            // The circle has half the mark's radius, so the arms of the cross reach beyond it: at
            // size 12 the radius is 3 pixels and the arms are 6 long. Each moveto starts a
            // separate subpath, and one stroke draws them together.
            painter->arc(at.x, at.y, h / 2, 0, 360);
            painter->closepath();
            painter->moveto(at.x - h, at.y);
            painter->lineto(at.x + h, at.y);
            painter->moveto(at.x, at.y - h);
            painter->lineto(at.x, at.y + h);
            painter->stroke();
            break;
    }
    painter->grestore();
}
