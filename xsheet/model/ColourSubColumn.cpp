/*
 * Runs a colour track: it makes the colour keys, answers the colour at a frame, and keeps the
 * interpolation space and output profile. Keys made here create colour inbetweens, which look up
 * the space on this track when they are blended, so a change of space matters to inbetweens
 * already made. A loaded track first reads its keys, space and profile, and then converts the key
 * colours to the current output profile.
 */
#include "xsheet/model/ColourSubColumn.h"

#include <cmath>
#include <cstdio>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/rasterkit/ColourManager.h"
#include "platform/rasterkit/ColourTransform.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourKeyCell.h"
#include "xsheet/model/ColourSubColPrefs.h"

KRV_DEFINE_PERSISTENT(ColourSubColumn, "NumericSubColumn", 108)

namespace {

int rounded(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

ColourSubColumn::ColourSubColumn() : NumericSubColumn(1) {
    set_colour_limits();
    m_profile = inq_colour_manager()->inq_output_profile_path();
    int space = KRVDefaults::inq_default("ColorInterpolationSpace", interp_hsb);
    m_interp_mode = space == interp_rgb || space == interp_cmyk ? space : interp_hsb;
}

ColourSubColumn::ColourSubColumn(const ColourSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells),
      m_interp_mode(source->m_interp_mode),
      m_profile(source->m_profile) {
    set_minimum_values(source->inq_minimum_values());
    set_maximum_values(source->inq_maximum_values());
    set_default_values(source->inq_default_values());
}

ColourSubColumn::ColourSubColumn(KRVIStream& is) : NumericSubColumn(is) {
    if (is.inq_version() <= single_element_to_version) {
        set_order(1);
    }
    is >> m_interp_mode;
    if (is.inq_version() >= profile_since_version) {
        m_profile = KRVString(is);
    }
    // Comes last because it needs both the keys, read by the base part, and the profile read just
    // above.
    convert_to_output_profile();
}

ColourSubColumn::~ColourSubColumn() = default;

void ColourSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
    os << m_interp_mode;
    // Embedded without a class header, to match the reader, which builds the string straight from
    // the stream.
    os.insert_without_class_hdr(&m_profile);
}

SubColumn* ColourSubColumn::duplicate() const {
    return new ColourSubColumn(this, true);
}

unsigned long ColourSubColumn::inq_type() const {
    return 8;
}

KRVString ColourSubColumn::inq_summary() {
    KRVColour c = inq_colour(1);
    char text[96] = "";
    switch (m_interp_mode) {
        case interp_rgb:
            // lround takes halves away from zero, so a component of 0.5 gives 127.5 and is shown
            // as 128.
            std::snprintf(text, sizeof text, "R%d/G%d/B%d", rounded(c.inq_red() * 255),
                          rounded(c.inq_green() * 255), rounded(c.inq_blue() * 255));
            break;
        case interp_hsb: {
            double h = 0, s = 0, b = 0;
            c.inq_hsb(h, s, b);
            std::snprintf(text, sizeof text, "H%d/S%d/V%d", rounded(h), rounded(s * 100),
                          rounded(b * 100));
            break;
        }
        case interp_cmyk: {
            double cyan = 0, magenta = 0, yellow = 0, black = 0;
            c.inq_cmyk(cyan, magenta, yellow, black);
            std::snprintf(text, sizeof text, "C%d/M%d/Y%d", rounded(cyan * 255),
                          rounded(magenta * 255), rounded(yellow * 255));
            break;
        }
        default:
            break;
    }
    return KRVString(text) + SubColumn::inq_summary();
}

KeyCell* ColourSubColumn::create_new_key_with_label(unsigned long label) {
    return new ColourKeyCell(this, -1, label);
}

SubColPrefs* ColourSubColumn::create_preferences_object() {
    return new ColourSubColPrefs(this);
}

void ColourSubColumn::apply_preferences_object(SubColPrefs* prefs) {
    // The cast answers null for a null pointer or for preferences of another kind, and the track
    // then stays as it is.
    auto* colour = dynamic_cast<ColourSubColPrefs*>(prefs);
    if (colour != nullptr && colour->inq_mode() != m_interp_mode) {
        m_interp_mode = colour->inq_mode();
        set_needs_saving();
    }
}

void ColourSubColumn::set_colour_interp_mode(int mode) {
    if (mode == m_interp_mode) {
        return;
    }
    m_interp_mode = mode;
    set_needs_saving();
    // Cached inbetweens hold colours blended in the old space. They are dropped after the new mode
    // is stored, so that the next ones made use it.
    clear_all_inbetweens();
}

KRVColour ColourSubColumn::inq_colour(int frame) {
    BaseCell* cell = inq_cell(frame);
    auto* data = cell != nullptr ? dynamic_cast<BaseNumericCellData*>(cell->inq_data()) : nullptr;
    if (data == nullptr) {
        // Blank element 0 alone supplies the grey, which fits the three equal defaults given by
        // set_colour_limits.
        return KRVColour(inq_blank_value(0));
    }
    return KRVColour(data->inq_element(0), data->inq_element(1), data->inq_element(2));
}

// Called for a newly made track; a copy takes these vectors from its source.
void ColourSubColumn::set_colour_limits() {
    set_minimum_values(Vector{0.0, 0.0, 0.0});
    set_maximum_values(Vector{255.0, 255.0, 255.0});
    set_default_values(Vector{0.5, 0.5, 0.5});
}

// With no recorded profile, no transform id or no lock, the key colours and m_profile both stay as
// they were, so a track saved in that state is tried again at its next load.
void ColourSubColumn::convert_to_output_profile() {
    if (m_profile.is_null()) {
        return;
    }
    ColourManager* manager = inq_colour_manager();
    int id = manager->new_transform_id(m_profile);
    if (id < 0) {
        return;
    }
    if (ColourTransform* transform = manager->lock(id)) {
        // Converting the keys is enough, since inbetweens are computed from them.
        for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
            if (auto* data = dynamic_cast<ColourCellData*>(k->inq_data())) {
                data->set_colour(transform->transform(data->inq_colour()));
            }
        }
        // Must change together with the colours: if the old path stayed, saving and loading the
        // track again would convert the same keys twice.
        m_profile = manager->inq_output_profile_path();
    }
    manager->unlock(id);
    // The id was made for this conversion only.
    manager->delete_object_id(id);
}
