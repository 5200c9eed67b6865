/*
 * Turns the ratio data of one key into editable texts and writes edited texts back with undo. The
 * constructor sets up the unit handler, through which rebuild_texts then formats the lock values.
 * apply_values parses texts over the stored values, recomputes the key and records an event
 * against the m_before snapshot, which then moves up to the new state. Neither apply_values nor
 * set_unit_type refreshes the texts, so the caller runs rebuild_texts afterwards.
 */
#include "xsheet/ui/columns/RatioPanel_PBC.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/krvlib/Vector.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetSceneServices.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/RatioValuesEvt.h"

namespace {

// A whole text as one finite number; false for anything else ("x1", "",
// "1x", "nan").
bool read_number(KRVString text, double& value) {
    text.strip_whitespace();
    if (text.str().empty()) {
        return false;
    }
    // strtod sets errno on overflow but never clears it, so a leftover ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Trailing characters leave *end non-zero, a number such as 1e999 sets ERANGE, and a
    // spelled-out inf parses but is not finite; value stays untouched in each case.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

}  // namespace

RatioPanel_PBC::RatioPanel_PBC(RatioKeyCellData* data)
    : m_data(data), m_before(std::make_unique<RatioKeyCellData>(*data)) {
    set_title("Ratio Panel");
    m_count = data->inq_order();
    m_candidates.reset(data->inq_sub_column_list());
    if (!m_candidates) {
        m_candidates = std::make_unique<KRVLinkedList>(false);
    }
    NumericSubColumn* track = key_track();
    KRVDefaultUnitHandler* track_units = track ? track->inq_unit_handler() : nullptr;
    // The unit comes from the ratio data, but aspect ratio and offset come from the track's
    // handler; without one, the ratio 48/35 is used and no offset is set.
    m_units = std::make_unique<KRVDefaultUnitHandler>(
        data->inq_unit_type(), track_units ? track_units->inq_aspect_ratio() : 48.0 / 35.0);
    if (track_units) {
        m_units->set_unit_offset(track_units->inq_unit_offset());
    }
    m_units->set_field_width(10);
    auto* display =
        track ? dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic()) : nullptr;
    m_units->set_decimals(display ? display->inq_precision()
                                  : (track ? track->inq_precision() : 2));
    rebuild_texts();
}

RatioPanel_PBC::~RatioPanel_PBC() = default;

NumericSubColumn* RatioPanel_PBC::key_track() const {
    NumericKeyCell* key = m_data->inq_keycell();
    return key ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
}

void RatioPanel_PBC::rebuild_texts() {
    m_ratio_texts.clear();
    m_lock_texts.clear();
    const Vector ratio = m_data->inq_ratio_value();
    const Vector lock = m_data->inq_lock_value();
    for (int i = 0; i < m_count; ++i) {
        KRVString r(ratio.inq_element(i));
        m_ratio_texts.push_back(r.strip_whitespace());
        // Element 1 is Y and converts vertically. apply_values makes the same choice, so a text is
        // read back by the rule that wrote it.
        KRVString l = i == 1 ? m_units->y_to_units(lock.inq_element(i), true)
                             : m_units->x_to_units(lock.inq_element(i), true);
        m_lock_texts.push_back(l.strip_whitespace());
    }
    m_lock_frame_text = KRVString(m_data->inq_lock_frame());
    m_source = m_data->inq_source_column();
}

int RatioPanel_PBC::trimmed_frame(int real) const {
    NumericSubColumn* track = key_track();
    XSheet* sheet = track ? track->inq_xsheet() : nullptr;
    KRVScene* scene = sheet ? sheet->inq_scene() : nullptr;
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    int trimmed = real;
    if (scene && services && services->inq_trimmed_frame_nu(scene, real, &trimmed)) {
        return trimmed;
    }
    return real;
}

// If real frame 1 shows as -9, the offset is 1 - (-9) = 10 and a typed 5 becomes real frame 15.
// With no trim the offset is 0.
int RatioPanel_PBC::real_frame(int trimmed) const {
    // The trim is a plain offset: what frame 1 loses, every frame loses.
    return trimmed + (1 - trimmed_frame(1));
}

KRVString RatioPanel_PBC::inq_lock_frame_text() const {
    return KRVString(trimmed_frame(std::atoi(m_lock_frame_text.c_str())));
}

// Handler and data change together, because lock texts are converted by the one and the dialog's
// unit choice is read from the other.
void RatioPanel_PBC::set_unit_type(int unit) {
    m_units->set_default_unit(static_cast<KRVUnitType>(unit));
    m_data->set_unit_type(static_cast<KRVUnitType>(unit));
}

void RatioPanel_PBC::apply_values(const std::vector<KRVString>& ratio_texts,
                                  const std::vector<KRVString>& lock_texts,
                                  const KRVString& lock_frame_text, NumericSubColumn* source) {
    // Starting from the stored vectors keeps the elements skipped below: those past m_count and
    // those whose text does not parse.
    Vector ratio = m_data->inq_ratio_value();
    Vector lock = m_data->inq_lock_value();
    for (int i = 0; i < m_count; ++i) {
        double v = 0.0;
        if (i < static_cast<int>(ratio_texts.size()) && read_number(ratio_texts[i], v)) {
            ratio.set_element(i, v);
        }
        if (i < static_cast<int>(lock_texts.size())) {
            KRVString text = lock_texts[i];
            text.strip_whitespace();
            const bool read =
                !text.str().empty() && (i == 1 ? m_units->y_to_internal(text, v, true)
                                               : m_units->x_to_internal(text, v, true));
            if (read && std::isfinite(v)) {
                lock.set_element(i, v);
            }
        }
    }
    m_data->set_ratio_value(ratio);
    m_data->set_lock_value(lock);
    double frame = 0.0;
    // A fraction such as 12.5 is refused rather than rounded, and the 1e9 limit keeps the cast to
    // int in range.
    if (read_number(lock_frame_text, frame) && frame == std::floor(frame) &&
        std::fabs(frame) < 1e9) {
        m_data->set_lock_frame(real_frame(static_cast<int>(frame)));
    }
    m_data->set_source_column(source);
    m_data->update_keycell();

    NumericKeyCell* key = m_data->inq_keycell();
    BaseDisplayCell* shown = key ? key->inq_display_cell() : nullptr;
    if (shown) {
        shown->need_redraw();
    }
    XSheet* sheet = shown ? shown->inq_xsheet() : nullptr;
    if (sheet) {
        // The event copies m_data as its redo values, so it is built after the setters. It copies
        // m_before too, which may therefore be overwritten below.
        auto* evt = new RatioValuesEvt(m_before.get(), m_data, true);
        evt->toggle();
        sheet->add_change_event(evt);
        sheet->end_change("Apply Ratio Values");
    }
    *m_before = *m_data;
}

// Compares dimensions, not units, so two units of one dimension give no warning; a null candidate
// or a key without a track gives none either.
bool RatioPanel_PBC::check_source(NumericSubColumn* candidate) {
    NumericSubColumn* track = key_track();
    if (!candidate || !track ||
        inq_dimension_type_for_unit(candidate->inq_unit_type()) ==
            inq_dimension_type_for_unit(track->inq_unit_type())) {
        return false;
    }
    ui_run_alert_panel(
        "WARNING Selected source column is of a different type to the ratioed "
        "keyCell");
    return true;
}
