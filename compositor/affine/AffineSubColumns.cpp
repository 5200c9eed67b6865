#include "compositor/affine/AffineSubColumns.h"

#include "platform/krvlib/Vector.h"
#include "xsheet/model/NumericSubColumn.h"

namespace affine_columns {

namespace {

// Limits of scale and width tracks: a zero or negative size would make the
// node matrix singular.
constexpr double minimum_size = 1e-9;
constexpr double nominal_width = 720.0;

NumericSubColumn* one_element(double blank, double minimum) {
    auto* sub = new NumericSubColumn(1);
    sub->set_default_values(Vector{blank});
    if (minimum > -1e10) {
        sub->set_minimum_values(Vector{minimum});
    }
    return sub;
}

}  // namespace

SubColumn* new_move_column() {
    return new NumericSubColumn(2);
}

NumericSubColumn* new_angle_subcolumn() {
    return one_element(0.0, -1e10);
}

NumericSubColumn* new_scale_subcolumn() {
    return one_element(1.0, minimum_size);
}

NumericSubColumn* new_width_subcolumn() {
    return one_element(nominal_width, minimum_size);
}

NumericSubColumn* new_x_subcolumn() {
    return one_element(0.0, -1e10);
}

NumericSubColumn* new_y_subcolumn() {
    return one_element(0.0, -1e10);
}

NumericSubColumn* new_numeric_subcolumn(int n) {
    return new NumericSubColumn(n);
}

bool is_move_column(const SubColumn* sub) {
    const auto* numeric = dynamic_cast<const NumericSubColumn*>(sub);
    return numeric != nullptr && numeric->inq_order() == 2;
}

Vector2 inq_translation(SubColumn* move, int frame) {
    if (!is_move_column(move)) {
        return Vector2(0.0, 0.0);
    }
    auto* numeric = static_cast<NumericSubColumn*>(move);
    return Vector2(numeric->inq_element(0, frame), numeric->inq_element(1, frame));
}

double inq_element(SubColumn* sub, int element, int frame, double fallback) {
    auto* numeric = dynamic_cast<NumericSubColumn*>(sub);
    if (numeric == nullptr || element >= numeric->inq_order()) {
        return fallback;
    }
    return numeric->inq_element(element, frame);
}

}  // namespace affine_columns
