/*
 * Turns bead labels into positions and distances on the motion-path curves. A query first resolves
 * a key to its bead through the squidge table, then lets the bead's curve measure or step along
 * itself. The table must therefore describe the current curve set: each constructor sets up both,
 * while the two setters swap one without touching the other. The key table is a separate index
 * from bead label back to key, and the bead lookups do not use it.
 */
#include "xsheet/model/PathNumericColumnPolicy.h"

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/PathKeyCell.h"

KRV_DEFINE_PERSISTENT(PathNumericColumnPolicy, "NumericColumnPolicy", -1)

namespace {

Vector as_values(const Vector2& p) {
    return Vector{p.x, p.y};
}

}  // namespace

PathNumericColumnPolicy::PathNumericColumnPolicy(NumericSubColumn* sub)
    : NumericColumnPolicy(sub), m_squidges(std::make_unique<SquidgeSet>()) {
    build_table();
}

PathNumericColumnPolicy::PathNumericColumnPolicy(const PathNumericColumnPolicy* source,
                                                 NumericSubColumn* owner)
    : NumericColumnPolicy(source, owner) {
    // The curves must be in place before build_table, which registers whatever m_squidges holds at
    // that moment. A source without curves yields an empty set, so the pointer is not null by
    // then.
    m_squidges.reset(source->m_squidges != nullptr ? source->m_squidges->duplicate_make_base()
                                                   : new SquidgeSet());
    build_table();
    // Walks the owner's present keys; keys that arrive later need added_key or another
    // setup_key_table.
    setup_key_table();
}

PathNumericColumnPolicy::PathNumericColumnPolicy(KRVIStream& is) : NumericColumnPolicy(is) {
    m_squidges.reset(SquidgeSet::read_owned_from(is));
    // The stream may hold a null set, and build_table dereferences m_squidges, so an empty set
    // stands in. The key table is left to load_finished.
    if (m_squidges == nullptr) {
        m_squidges = std::make_unique<SquidgeSet>();
    }
    build_table();
}

PathNumericColumnPolicy::~PathNumericColumnPolicy() = default;

void PathNumericColumnPolicy::storer(KRVOStream& os) {
    NumericColumnPolicy::storer(os);
    os.insert_with_class_hdr(m_squidges.get());
}

Vector PathNumericColumnPolicy::update_inbetween_value(NumericInbetweenCell* cell) {
    if (cell == nullptr) {
        return Vector{0.0, 0.0};
    }
    BaseBeadKnot* from = find_bead_by_table(cell->inq_prev_key());
    BaseBeadKnot* to = find_bead_by_table(cell->inq_next_key());
    return as_values(calculate_inbetween_value(from, to, cell->inq_ifactor()));
}

Vector PathNumericColumnPolicy::update_key_value(NumericKeyCell* key) {
    BaseBeadKnot* bead = find_bead(dynamic_cast<PathKeyCell*>(key));
    return as_values(bead != nullptr ? bead->calc_position() : Vector2());
}

NumericColumnPolicy* PathNumericColumnPolicy::duplicate(NumericSubColumn* owner) const {
    return new PathNumericColumnPolicy(this, owner);
}

void PathNumericColumnPolicy::load_finished() {
    setup_key_table();
}

void PathNumericColumnPolicy::set_squidges(SquidgeSet* squidges) {
    (void)m_squidges.release();
    // The old pointer is released first because reset alone would delete the set that the caller
    // takes over.
    m_squidges.reset(squidges);
}

void PathNumericColumnPolicy::set_squidge_table(SquidgeTable* table) {
    (void)m_table.release();
    m_table.reset(table);
}

double PathNumericColumnPolicy::inq_distance_along_path(PathKeyCell* key) {
    BaseBeadKnot* bead = find_bead(key);
    Squidge* curve = bead != nullptr ? bead->inq_squidge() : nullptr;
    if (curve == nullptr) {
        return 0.0;
    }
    // On an open curve the distance from the start to the bead does not depend on the other keys,
    // so no walk is needed.
    if (!curve->inq_closed()) {
        return curve->distance_along_curve(curve->inq_first_knot(), bead, +1);
    }
    NumericSubColumn* sub = inq_sub_column();
    auto* first = sub != nullptr ? dynamic_cast<PathKeyCell*>(sub->inq_first_key()) : nullptr;
    BaseBeadKnot* b = first != nullptr ? find_bead(first) : nullptr;
    if (b == nullptr) {
        return 0.0;
    }
    double d = curve->distance_along_curve(curve->inq_first_knot(), b, +1);
    if (first == key) {
        return d;
    }
    // Adds signed steps from key to key. On a closed curve of length 100 with beads at 10, 90 and
    // 20, the first step is 80 forward or 20 backward, so d goes from 10 to -10; the next is 30
    // forward or 70 backward, so d becomes 20. A key whose bead is not found adds nothing, and the
    // next step starts from the last bead found.
    for (KeyCell* k = first->inq_next_key(); k != nullptr; k = k->inq_next_key()) {
        BaseBeadKnot* next = find_bead(dynamic_cast<PathKeyCell*>(k));
        if (next != nullptr) {
            double forward = curve->distance_along_curve(b, next, +1);
            double backward = curve->distance_along_curve(b, next, -1);
            d += forward < backward ? forward : -backward;
            b = next;
        }
        // Tested after the step is added, so the sum includes the step that reaches key itself.
        if (k == key) {
            break;
        }
    }
    return d;
}

void PathNumericColumnPolicy::set_distance_along_path(PathKeyCell* key, double d) {
    // Only a Bead can be moved; if the label leads to another kind of knot, the cast gives null
    // and nothing happens.
    auto* bead = dynamic_cast<Bead*>(find_bead(key));
    Squidge* curve = bead != nullptr ? bead->inq_squidge() : nullptr;
    if (curve == nullptr || curve->inq_first_knot() == nullptr) {
        return;
    }
    // d counts forward from the first knot. On a closed curve, reading the distance back can give
    // another number: with the first key at 10 on a curve of length 100, a second key set to 90
    // reads as -10.
    CurvePosition start(curve->inq_first_knot(), 0.0);
    curve->move_bead_to(bead, curve->find_position_along(start, +1, d));
    bead->announce_change();
}

double PathNumericColumnPolicy::inq_path_length(PathKeyCell* key) {
    BaseBeadKnot* bead = find_bead(key);
    Squidge* curve = bead != nullptr ? bead->inq_squidge() : nullptr;
    return curve != nullptr ? curve->calc_length() : 0.0;
}

bool PathNumericColumnPolicy::diff_path_as_next_key(PathKeyCell* key) {
    KeyCell* next = key != nullptr ? key->inq_next_key() : nullptr;
    if (next == nullptr) {
        return true;
    }
    BaseBeadKnot* here = find_bead(key);
    BaseBeadKnot* there = find_bead(dynamic_cast<PathKeyCell*>(next));
    return here != nullptr && there != nullptr && here->inq_squidge() != there->inq_squidge();
}

void PathNumericColumnPolicy::setup_key_table() {
    // Cleared first so that entries of keys no longer in the track do not survive a second call.
    m_key_table.clear();
    NumericSubColumn* sub = inq_sub_column();
    if (sub == nullptr) {
        return;
    }
    for (KeyCell* k = sub->inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (auto* key = dynamic_cast<PathKeyCell*>(k)) {
            added_key(key);
        }
    }
}

void PathNumericColumnPolicy::added_key(PathKeyCell* key) {
    // Label 0 is shared by all keys without a bead, so it cannot identify one of them.
    if (key != nullptr && key->inq_bead_label() != 0) {
        m_key_table.add(key->inq_bead_label(), key);
    }
}

void PathNumericColumnPolicy::removed_key(PathKeyCell* key) {
    if (key != nullptr) {
        m_key_table.remove(key->inq_bead_label());
    }
}

PathKeyCell* PathNumericColumnPolicy::get_key_with_label(unsigned long label) const {
    // The cast relies on added_key being the one place that fills this table, and it stores
    // PathKeyCell pointers.
    return static_cast<PathKeyCell*>(m_key_table.find_value(label));
}

BaseBeadKnot* PathNumericColumnPolicy::find_bead(PathKeyCell* key) const {
    if (key == nullptr || m_table == nullptr || m_squidges == nullptr) {
        return nullptr;
    }
    return m_table->lookup_bead_knot(key->inq_bead_label(), m_squidges->get_set_label());
}

BaseBeadKnot* PathNumericColumnPolicy::find_bead_by_table(KeyCell* key) const {
    auto* path_key = dynamic_cast<PathKeyCell*>(key);
    if (path_key == nullptr || m_table == nullptr) {
        return nullptr;
    }
    // Takes the set label from the table, not from the curve set as find_bead does, so this lookup
    // does not need m_squidges.
    return m_table->lookup_bead_knot(path_key->inq_bead_label(), m_table->inq_set_label());
}

Vector2 PathNumericColumnPolicy::calculate_inbetween_value(BaseBeadKnot* from, BaseBeadKnot* to,
                                                           double f) const {
    if (from == nullptr) {
        return Vector2();
    }
    Squidge* curve = from->inq_squidge();
    // Without a shared curve there is nothing to travel along, so the inbetween stays at the bead
    // it came from. This covers a last key as well, where to is null.
    if (to == nullptr || curve == nullptr || to->inq_squidge() != curve) {
        return from->calc_position();
    }
    int direction = +1;
    if (curve->inq_closed()) {
        // With beads at 10 and 90 on a closed curve of length 100, forward is 80 and backward 20,
        // so the direction is -1. A fraction of 0.5 then moves 10 back from the first bead, to the
        // curve's start.
        double forward = curve->distance_along_curve(from, to, +1);
        double backward = curve->distance_along_curve(from, to, -1);
        direction = backward < forward ? -1 : +1;
    } else {
        direction = curve->direction_to_go(from, to);
    }
    double distance = curve->distance_along_curve(from, to, direction);
    // The fraction scales arc length, not the curve parameter, so equal steps of f cover equal
    // distances however the knots are spaced.
    CurvePosition at =
        curve->find_position_along(from->inq_curve_position(), direction, distance * f);
    return at.inq_knot() != nullptr ? at.inq_knot()->calc_at_param(at.inq_param())
                                    : from->calc_position();
}

void PathNumericColumnPolicy::build_table() {
    // A new table each time, so beads of an earlier curve set cannot be found through it.
    // m_squidges must not be null here.
    m_table = std::make_unique<SquidgeTable>();
    m_squidges->add_to_table(m_table.get());
}
