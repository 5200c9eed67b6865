#pragma once
// ScribbleLine: a free-hand line drawn over a notes track: a colour and a
// polyline in the coordinates the exposure-sheet window gives (stored
// unchanged). The window attaches a display object of its own.
//
// Stream form: the colour (embedded); the point list (a KRVLinkedList of
// Vector2, object with class header). The display link is not stored.

#include <memory>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"

class DisplayScribbleLine;
class Vector2;

class ScribbleLine : public KRVObject {
  public:
    // A line in colour made opaque; opaque white becomes black (a white line
    // would not show on the sheet). No points.
    explicit ScribbleLine(KRVColour colour);
    explicit ScribbleLine(KRVIStream& is);
    ScribbleLine(const ScribbleLine&) = delete;
    ScribbleLine& operator=(const ScribbleLine&) = delete;
    // Deletes every point.
    ~ScribbleLine() override;

    KRV_DECLARE_PERSISTENT(ScribbleLine)
    void storer(KRVOStream& os) override;

    // A new line of the same colour with a copy of every point; no display.
    virtual ScribbleLine* duplicate() const;

    // Appends a copy of p.
    void add_point(const Vector2& p);
    // The points in drawing order (owned by the line).
    const KRVLinkedList& inq_points() const { return *m_points; }
    const KRVColour& inq_colour() const { return m_colour; }
    // Copies all four components (no opaque or white rule).
    void set_colour(const KRVColour& colour) { m_colour.set_colour(colour); }
    DisplayScribbleLine* inq_disp_scribble() const { return m_display; }
    void set_disp_scribble(DisplayScribbleLine* display) { m_display = display; }
    // The rectangle around every point; both corners at (0, 0) without
    // points.
    KRVRectangle inq_bounds() const;

  private:
    KRVColour m_colour;
    std::unique_ptr<KRVLinkedList> m_points;
    DisplayScribbleLine* m_display = nullptr;
    // A list a damaged stream gave in place of the points: kept, unused,
    // since later parts of the stream may refer to it.
    std::unique_ptr<KRVLinkedList> m_unused_from_stream;
};
