#pragma once
// FairingCP: one control point of an ease curve (Fairing).
//
// A control point has a position and two handles, all in the curve's own
// coordinates (x = normalised time, y = progress; the unit square for an
// ease curve). The first handle is the incoming one: it shapes the segment
// that ends at this point. The second handle is the outgoing one: it shapes
// the segment that starts here. Handles are absolute points, not offsets.
//
// A control point can also name the key cell it stands for (a whole-column
// curve has one point per key); the link is not owned and not stored. The
// selected mark belongs to the curve editor; it is not stored either.

#include "platform/krvlib/Vector2.h"

class KRVObject;

class FairingCP {
  public:
    // Position and both handles at (0, 0), no key cell, not selected.
    FairingCP() = default;
    FairingCP(const Vector2& position, const Vector2& first_handle, const Vector2& second_handle);

    const Vector2& inq_position() const { return m_position; }
    void set_position(const Vector2& p) { m_position = p; }
    // Incoming handle.
    const Vector2& inq_first_handle() const { return m_first_handle; }
    void set_first_handle(const Vector2& p) { m_first_handle = p; }
    // Outgoing handle.
    const Vector2& inq_second_handle() const { return m_second_handle; }
    void set_second_handle(const Vector2& p) { m_second_handle = p; }

    // The key cell this point stands for, or null.
    KRVObject* inq_key_cell() const { return m_key_cell; }
    void set_key_cell(KRVObject* key) { m_key_cell = key; }

    bool is_selected() const { return m_selected; }
    void set_selected(bool selected) { m_selected = selected; }

    // Position and both handles equal within tolerance (key cell and
    // selection are not compared).
    bool is_same_shape(const FairingCP& other, double tolerance) const;

  private:
    Vector2 m_position;
    Vector2 m_first_handle;
    Vector2 m_second_handle;
    KRVObject* m_key_cell = nullptr;
    bool m_selected = false;
};
