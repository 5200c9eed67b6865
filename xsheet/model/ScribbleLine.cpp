/*
 * Keeps a coloured polyline as a list of points that the line owns, and reads, writes, copies and
 * measures it. The code casts list elements to Vector2 unchecked, which holds because add_point
 * and the stream constructor let nothing else into m_points.
 */
#include "xsheet/model/ScribbleLine.h"

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/Vector2.h"

KRV_DEFINE_PERSISTENT(ScribbleLine, "KRVObject", -1)

ScribbleLine::ScribbleLine(KRVColour colour)
    : m_colour(colour), m_points(std::make_unique<KRVLinkedList>(true)) {
    // Alpha is set before the comparison, so a transparent white is also caught and turned black.
    m_colour.set_alpha(1.0);
    if (m_colour == KRVColour(1.0, 1.0, 1.0, 1.0)) {
        m_colour.set_rgb(0.0, 0.0, 0.0);
    }
}

ScribbleLine::ScribbleLine(KRVIStream& is) : KRVObject(is), m_colour(is) {
    KRVLinkedList* points = KRVLinkedList::read_owned_from(is);
    // The list must own its elements too, or the points would not be deleted with the line.
    bool usable = points != nullptr && points->inq_owns_elements();
    if (usable) {
        for (KRVObject* obj : *points) {
            usable = usable && dynamic_cast<Vector2*>(obj) != nullptr;
        }
    }
    if (usable) {
        m_points.reset(points);
        return;
    }
    // A damaged stream gave something else than a list of points this line
    // may own: the line keeps copies of the points, and the list it read
    // only to keep it alive.
    m_points = std::make_unique<KRVLinkedList>(true);
    if (points != nullptr) {
        for (KRVObject* obj : *points) {
            if (auto* p = dynamic_cast<Vector2*>(obj)) {
                add_point(*p);
            }
        }
        m_unused_from_stream.reset(points);
    }
}

ScribbleLine::~ScribbleLine() = default;

void ScribbleLine::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_colour);
    os.insert_with_class_hdr(m_points.get());
}

ScribbleLine* ScribbleLine::duplicate() const {
    auto* copy = new ScribbleLine(m_colour);
    // The constructor forces opacity and turns white black; assigning again keeps a colour that
    // set_colour put in unchanged.
    copy->m_colour = m_colour;
    for (KRVObject* obj : *m_points) {
        copy->add_point(*static_cast<Vector2*>(obj));
    }
    return copy;
}

void ScribbleLine::add_point(const Vector2& p) {
    m_points->add(new Vector2(p));
}

KRVRectangle ScribbleLine::inq_bounds() const {
    // Without points the box would have nothing to enclose.
    if (m_points->is_empty()) {
        return KRVRectangle(Vector2(0, 0), Vector2(0, 0));
    }
    BoundingBox box;
    for (KRVObject* obj : *m_points) {
        box.add(*static_cast<Vector2*>(obj));
    }
    return box.inq_rectangle();
}
