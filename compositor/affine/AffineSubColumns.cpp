/*
 * Reads a value by casting the sub-column to the track type needed; a null pointer casts to null,
 * so callers may pass a failed lookup.
 */
#include "compositor/affine/AffineSubColumns.h"

#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"

namespace affine_columns {

Vector2 inq_translation(SubColumn* move, int frame) {
    auto* column = dynamic_cast<MoveColumn*>(move);
    return column != nullptr ? column->inq_translation(frame) : Vector2(0.0, 0.0);
}

double inq_element(SubColumn* sub, int element, int frame, double fallback) {
    auto* numeric = dynamic_cast<NumericSubColumn*>(sub);
    // With order 1, element 0 is read and element 1 gives fallback.
    if (numeric == nullptr || element >= numeric->inq_order()) {
        return fallback;
    }
    return numeric->inq_element(element, frame);
}

}  // namespace affine_columns
