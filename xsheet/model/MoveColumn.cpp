/*
 * Keeps a node's position over time in a small set of child tracks chosen by a mode, and turns
 * them into one translation per frame. Tracks are found by label, so the mode and the labels
 * present have to agree: prime_column and convert_old_file change both together, while
 * really_set_mode changes the mode alone. A read goes from inq_translation through find_sub_column
 * to element_of, which takes the number from the track. Preferences set the mode first and then go
 * to the tracks that result.
 */
#include "xsheet/model/MoveColumn.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/MoveSubColPrefs.h"
#include "xsheet/model/NumericColumnPolicy.h"
#include "xsheet/model/NumericTSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/PathSubColumn.h"

KRV_DEFINE_PERSISTENT(MoveColumn, "Column", 81)

namespace {

constexpr unsigned long east_west_label = 1;
constexpr unsigned long north_south_label = 2;
constexpr unsigned long pair_label = 3;
constexpr unsigned long path_label = 4;

// A missing track and a track that is not numeric both give 0.0, since dynamic_cast turns either
// into null.
double element_of(SubColumn* sub, int element, int frame) {
    auto* numeric = dynamic_cast<NumericSubColumn*>(sub);
    return numeric != nullptr ? numeric->inq_element(element, frame) : 0.0;
}

}  // namespace

MoveColumn::MoveColumn() = default;

// The mode has to come along with the tracks: a copied path track under the default mode 2 would
// be searched for as labels 1 and 2, and the translation would be (0, 0).
MoveColumn::MoveColumn(const MoveColumn* source, bool copy_cells)
    : Column(source, copy_cells), m_mode(source->inq_mode()) {
    set_label(source->inq_label());
}

MoveColumn::MoveColumn(KRVIStream& is) : Column(is) {
    is >> m_mode;
}

MoveColumn::~MoveColumn() = default;

void MoveColumn::storer(KRVOStream& os) {
    Column::storer(os);
    os << m_mode;
}

SubColumn* MoveColumn::duplicate() const {
    return new MoveColumn(this, true);
}

void MoveColumn::init_after_construction() {
    SubColumn::init_after_construction();
    m_mode = SEPARATE_MODE;
    auto* x = new NumericXSubColumn();
    add_labelled(x, "E/W", east_west_label, nullptr);
    // Passing x as the track to follow puts N/S behind E/W. Stored preferences are matched to
    // tracks by position, so this order matters.
    add_labelled(new NumericYSubColumn(), "N/S", north_south_label, x);
}

unsigned long MoveColumn::inq_type() const {
    return 20;
}

int MoveColumn::inq_header_line() const {
    return -1;
}

bool MoveColumn::can_remove() const {
    return false;
}

SubColPrefs* MoveColumn::create_preferences_object() {
    return new MoveSubColPrefs(this);
}

void MoveColumn::apply_preferences_object(SubColPrefs* prefs) {
    auto* move = dynamic_cast<MoveSubColPrefs*>(prefs);
    if (move == nullptr) {
        return;
    }
    // The mode goes first because it may replace the tracks, and position i must refer to the new
    // ones. Mode 2 preferences applied to a mode 0 column delete the path track, make E/W and N/S,
    // and then give them entries 0 and 1.
    prime_column(move->inq_mode());
    const NumberedList* list = move->inq_list();
    int i = 0;
    for (KRVObject* obj : *inq_sub_column_list()) {
        KRVObject* stored = list != nullptr ? list->find_object_at(i) : nullptr;
        static_cast<SubColumn*>(obj)->apply_preferences_object(dynamic_cast<SubColPrefs*>(stored));
        ++i;
    }
}

void MoveColumn::really_set_mode(int mode) {
    if (mode == m_mode) {
        return;
    }
    // From here on inq_translation looks for the new mode's labels. Going from 2 to 0 with only
    // E/W and N/S present, it finds no label 4 and gives (0, 0).
    m_mode = mode;
    set_needs_saving();
}

int MoveColumn::inq_mode() const {
    return m_mode;
}

PathSubColumn* MoveColumn::inq_path_column() const {
    return dynamic_cast<PathSubColumn*>(find_sub_column(path_label));
}

Vector2 MoveColumn::inq_translation(int frame) {
    switch (m_mode) {
        case PATH_MODE:
        case COMBINED_MODE: {
            SubColumn* sub = find_sub_column(m_mode == PATH_MODE ? path_label : pair_label);
            if (dynamic_cast<NumericSubColumn*>(sub) == nullptr) {
                return Vector2();
            }
            return Vector2(element_of(sub, 0, frame), element_of(sub, 1, frame));
        }
        // Each coordinate is element 0 of its own track. With E/W at 3 and N/S at 5 the result is
        // (3, 5); without an N/S track it is (3, 0).
        case SEPARATE_MODE:
            return Vector2(element_of(find_sub_column(east_west_label), 0, frame),
                           element_of(find_sub_column(north_south_label), 0, frame));
        default:
            return Vector2();
    }
}

void MoveColumn::prime_column(int mode) {
    if (mode == m_mode) {
        return;
    }
    // The old tracks go before new ones are made, so tracks of two modes do not mix. The early
    // return above is what keeps the keys when the mode is unchanged.
    delete_sub_columns();
    m_mode = mode;
    switch (mode) {
        case PATH_MODE:
            add_labelled(new PathSubColumn(), "PATH", path_label, nullptr);
            break;
        case COMBINED_MODE:
            add_labelled(new NumericTSubColumn(), "E/W - N/S", pair_label, nullptr);
            break;
        case SEPARATE_MODE: {
            auto* x = new NumericXSubColumn();
            add_labelled(x, "E/W", east_west_label, nullptr);
            add_labelled(new NumericYSubColumn(), "N/S", north_south_label, x);
            break;
        }
        default:
            break;
    }
}

void MoveColumn::convert_old_file(NumericSubColumn* first, NumericSubColumn* second) {
    if (first == nullptr) {
        return;
    }
    // first and second must not be tracks of this column already, or they would be deleted here
    // before being added below.
    delete_sub_columns();
    if (second != nullptr) {
        first->set_label(east_west_label);
        add_sub_column(first, nullptr);
        second->set_label(north_south_label);
        add_sub_column(second, first);
        m_mode = SEPARATE_MODE;
        return;
    }
    NumericColumnPolicy* policy = first->inq_policy();
    if (policy != nullptr &&
        policy->inq_class_descriptor()->is_subclass_of("PathNumericColumnPolicy")) {
        auto* path = new PathSubColumn(first);
        path->set_label(path_label);
        add_sub_column(path, nullptr);
        m_mode = PATH_MODE;
        // first was never added to the column in this branch, so it is deleted here, and only
        // after the path track has been built from it.
        delete first;
        return;
    }
    first->set_label(pair_label);
    add_sub_column(first, nullptr);
    m_mode = COMBINED_MODE;
}

void MoveColumn::delete_sub_columns() {
    while (!inq_sub_column_list()->is_empty()) {
        // The head is fetched anew on each pass because removal changes the list. A track is
        // deleted only once remove_sub_column has handed it back.
        auto* sub = static_cast<SubColumn*>(inq_sub_column_list()->inq_first());
        SubColumn* removed = remove_sub_column(sub);
        if (removed != nullptr) {
            delete removed;
        } else if (inq_sub_column_list()->inq_first() == sub) {
            // A track that will not leave would keep this loop going.
            break;
        }
    }
}

void MoveColumn::add_labelled(SubColumn* sub, const char* header, unsigned long label,
                              SubColumn* after) {
    // Initialization comes first so that the header and label given here have the last word, and
    // both are set before the column receives the track.
    sub->init_after_construction();
    sub->set_header_text(header);
    sub->set_label(label);
    add_sub_column(sub, after);
}
