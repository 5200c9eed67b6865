/*
 * Keeps a scene's production data, taken from the user's defaults for a new scene or from a stream
 * for a stored one, and writes it back in the order it is read. Edits change the values, while two
 * bits in m_dirty record separately what makes a save necessary; the store controller also has a
 * say in whether those bits count or can be cleared. A cover sheet read from a stream is complete
 * only after just_loaded_into has given it a scene and tied the trim converter to that scene's
 * exposure sheet.
 */
#include "coversheet/CoverSheet.h"

#include "coversheet/CoverSheetDefaults.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "scene/KRVScene.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/store_control/XSheetStoreController.h"

KRV_DEFINE_PERSISTENT(CoverSheet, "KRVObject", 142)

namespace {

// The texts the user's defaults fill, in the order of CoverSheetDefaults::Text.
constexpr int default_text_slots[CoverSheetDefaults::text_count] = {0,  1,  5,  6,  7,  8,
                                                                    10, 11, 12, 13, 14, 15};

// Does nothing when the program has no default unit handler.
void tell_unit_handler(double ratio) {
    if (KRVDefaultUnitHandler* units = inq_default_unit_handler()) {
        units->set_aspect_ratio(ratio);
    }
}

}  // namespace

CoverSheet::CoverSheet(KRVScene* scene) : m_scene(scene) {
    for (auto& t : m_texts) {
        t = std::make_unique<KRVString>();
    }
    for (auto& a : m_approvals) {
        a = std::make_unique<Approval>();
    }
    if (m_scene != nullptr) {
        m_trims = std::make_unique<TrimmedXSheetConverter>(m_scene->inq_xsheet());
    }
    // Has to follow the loop that allocates the texts, because the defaults are assigned through
    // those pointers.
    init_from_default();
    tell_unit_handler(m_field_chart_ratio);
    set_needs_saving();
}

// Reads must stay in step with storer, field by field; one read out of order shifts everything
// after it.
CoverSheet::CoverSheet(KRVIStream& is) : KRVObject(is) {
    m_scene_time = KRVDateAndTime(is);
    m_scene_user = KRVString(is);
    m_cover_time = KRVDateAndTime(is);
    m_cover_user = KRVString(is);
    for (auto& t : m_texts) {
        // Once the stream is in error no further text is read, and an empty one takes its place.
        // That way no slot is ever null, which the other methods rely on when they dereference
        // without a test.
        KRVString* text = is.inq_error_state() == 0 ? KRVString::read_owned_from(is) : nullptr;
        t.reset(text != nullptr ? text : new KRVString());
    }
    for (auto& a : m_approvals) {
        // The same rule as for the texts: a failed read yields a fresh, unapproved stage, not a
        // null slot.
        Approval* approval = is.inq_error_state() == 0 ? Approval::read_owned_from(is) : nullptr;
        a.reset(approval != nullptr ? approval : new Approval());
    }
    int camera_type = 0;
    int length_units = 0;
    int field_chart_type = 0;
    int style = 0;
    is >> camera_type >> m_frame_rate >> m_field_size;
    is >> m_aspect_ratio;
    is >> length_units >> field_chart_type;
    is >> m_field_chart_ratio;
    is >> style;
    m_camera_type = static_cast<CameraType>(camera_type);
    m_length_units = length_units;
    m_field_chart_type = static_cast<CameraType>(field_chart_type);
    m_field_chart_style = static_cast<FieldChartStyle>(style);
    // The comparison is strict: a stream of version 130 has no offset and gets 5000.0, one of
    // version 131 supplies its own.
    if (is.inq_version() > unit_offset_after_version) {
        is >> m_unit_offset;
    } else {
        m_unit_offset = default_unit_offset;
    }
    // Streams up to version 141, and streams already in error, leave m_trims null; until a
    // converter exists the trim setters do nothing.
    if (is.inq_version() > trims_after_version && is.inq_error_state() == 0) {
        m_trims.reset(TrimmedXSheetConverter::read_owned_from(is));
    }
    m_dirty = 0;
    tell_unit_handler(m_field_chart_ratio);
}

CoverSheet::~CoverSheet() = default;

// Writes the newest layout without any version test, so the unit offset and the trim converter are
// always part of the output.
void CoverSheet::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_scene_time);
    os.insert_without_class_hdr(&m_scene_user);
    os.insert_without_class_hdr(&m_cover_time);
    os.insert_without_class_hdr(&m_cover_user);
    for (auto& t : m_texts) {
        os.insert_with_class_hdr(t.get());
    }
    for (auto& a : m_approvals) {
        os.insert_with_class_hdr(a.get());
    }
    os << static_cast<int>(m_camera_type) << m_frame_rate << m_field_size;
    os << m_aspect_ratio;
    os << m_length_units << static_cast<int>(m_field_chart_type);
    os << m_field_chart_ratio;
    os << static_cast<int>(m_field_chart_style);
    os << m_unit_offset;
    os.insert_with_class_hdr(m_trims.get());
}

void CoverSheet::set_string(const KRVString& text, int index) {
    if (index >= 0 && index < text_count) {
        *m_texts[static_cast<std::size_t>(index)] = text;
    }
}

// Hands out a reference to the stored text itself, so a caller can change the cover sheet through
// it without marking it changed.
KRVString& CoverSheet::inq_string(int index) {
    if (index >= 0 && index < text_count) {
        return *m_texts[static_cast<std::size_t>(index)];
    }
    // An index outside the texts reads as empty; what a caller writes into
    // it is thrown away at the next call.
    static KRVString none;
    none = KRVString();
    return none;
}

void CoverSheet::set_approval(bool approve, int index) {
    if (index >= 0 && index < approval_count) {
        perform_approval(approve, *m_approvals[static_cast<std::size_t>(index)]);
    }
}

const Approval* CoverSheet::inq_approval(int index) const {
    if (index >= 0 && index < approval_count) {
        return m_approvals[static_cast<std::size_t>(index)].get();
    }
    return nullptr;
}

void CoverSheet::perform_approval(bool approve, Approval& approval) {
    if (approve) {
        approval.set_approved(true);
        approval.set_approver(get_user_login_name());
        // A default-constructed KRVDate is today; the null date has to be spelled with four zeros.
        approval.set_date(KRVDate());
    } else {
        approval.set_approved(false);
    }
}

void CoverSheet::set_camera_type(CameraType type) {
    m_camera_type = type;
    // Type 0 has no ratio of its own, so the stored ratio stays. set_aspect_ratio depends on this:
    // it stores its ratio first and then passes 0 here, which must not overwrite it.
    if (type != 0) {
        m_aspect_ratio = inq_ratio_for_camera(type);
    }
}

void CoverSheet::set_aspect_ratio(double ratio) {
    m_aspect_ratio = ratio;
    set_camera_type(static_cast<CameraType>(0));
}

void CoverSheet::set_field_chart_type(CameraType type) {
    m_field_chart_type = type;
    if (type != 0) {
        m_field_chart_ratio = inq_ratio_for_camera(type);
    }
}

void CoverSheet::set_field_chart_ratio(double ratio) {
    m_field_chart_ratio = ratio;
    tell_unit_handler(ratio);
    // Type 0 leaves the ratio just stored alone, as in set_aspect_ratio.
    set_field_chart_type(static_cast<CameraType>(0));
}

void CoverSheet::set_field_chart_style(FieldChartStyle style) {
    FieldChartStyle old = m_field_chart_style;
    m_field_chart_style = style;
    // Leaves before any conversion when the style is unchanged; otherwise setting the Japanese
    // style twice would convert a size that is already in millimetres.
    if (style == old) {
        return;
    }
    if (old == krv_field_chart_japanese) {
        // Millimetres to inches, with 0.5 added so that the cast rounds to nearest: 140 gives 300
        // / 25.4 + 0.5 = 12.31, stored as 12.
        m_field_size = static_cast<int>((90.0 + 1.5 * m_field_size) / 25.4 + 0.5);
    } else if (style == krv_field_chart_japanese) {
        // The inverse conversion; adding 10 before cutting down to a multiple of 20 rounds to the
        // nearest one. For 12 inches, 214.8 * 2 / 3 + 10 = 153.2 becomes 153 and then 140, which
        // converts back to 12.
        int mm = static_cast<int>((25.4 * m_field_size - 90.0) * 2.0 / 3.0 + 10.0);
        m_field_size = mm / 20 * 20;
    }
}

void CoverSheet::set_field_size(int size) {
    // The accepted sizes are 2 to 999.
    if (size > 1 && size < 1000 && size != m_field_size) {
        m_field_size = size;
    }
}

void CoverSheet::set_start_trim_frames(int frames) {
    if (m_trims) {
        m_trims->set_start_trim_frames(frames);
        reset_frame_columns();
    }
}

int CoverSheet::inq_start_trim_frames() const {
    return m_trims ? m_trims->inq_start_trim_frames() : 0;
}

void CoverSheet::set_end_trim_frames(int frames) {
    if (m_trims) {
        m_trims->set_end_trim_frames(frames);
        reset_frame_columns();
    }
}

int CoverSheet::inq_end_trim_frames() const {
    return m_trims ? m_trims->inq_end_trim_frames() : 0;
}

void CoverSheet::reset_frame_columns() {
    XSheet* sheet = m_scene != nullptr ? m_scene->inq_xsheet() : nullptr;
    if (sheet == nullptr) {
        return;
    }
    // Frame numbers count from the start trim, so every frame-number track
    // renumbers when a trim changes.
    KRVLinkedList* tracks = sheet->inq_deep_sub_column_list();
    // The list mixes kinds of sub-column; the cast picks out those that show frame numbers and
    // passes over the rest.
    for (KRVObject* obj : *tracks) {
        if (auto* numbers = dynamic_cast<FrameNumberSubColumn*>(obj)) {
            numbers->reset_frame_numbers();
        }
    }
    // The list is made for this call and has to be deleted here.
    delete tracks;
}

void CoverSheet::edit_stamp() {
    KRVDateAndTime now;
    now.set_to_now();
    m_cover_time = now;
    m_cover_user = get_user_login_name();
}

void CoverSheet::scene_stamp() {
    KRVDateAndTime now;
    now.set_to_now();
    m_scene_time = now;
    m_scene_user = get_user_login_name();
    // Marks only the cover sheet; unlike set_needs_saving, this neither marks the exposure sheet
    // nor renews the cover-sheet stamp.
    m_dirty |= dirty_edited;
}

void CoverSheet::set_needs_saving() {
    m_dirty |= dirty_edited;
    if (m_scene != nullptr && m_scene->inq_xsheet() != nullptr) {
        m_scene->inq_xsheet()->set_needs_saving();
    }
    edit_stamp();
}

void CoverSheet::set_trims_need_saving() {
    m_dirty |= dirty_trims;
}

void CoverSheet::set_just_saved() {
    // The store is asked only when a mark is set, and if it refuses, both marks stay for a later
    // save.
    if ((m_dirty & (dirty_edited | dirty_trims)) != 0 &&
        inq_xs_store_control()->update_dirty_flags()) {
        m_dirty &= ~(dirty_edited | dirty_trims);
    }
}

bool CoverSheet::inq_needs_saving() const {
    return (m_dirty & (dirty_edited | dirty_trims)) != 0 ||
           (inq_xs_store_control()->inq_mode_flags() & XSheetStoreController::ModeWriteAll) != 0;
}

bool CoverSheet::inq_changed_outside_steps() const {
    // Looks at the edit bit alone: marks of 2 (trims only) answer false, marks of 3 answer true.
    return (m_dirty & dirty_edited) != 0;
}

// Without a scene or a sheet, a converter that was read stays as it is and none is made.
void CoverSheet::just_loaded_into(KRVScene* scene) {
    m_scene = scene;
    XSheet* sheet = scene != nullptr ? scene->inq_xsheet() : nullptr;
    if (m_trims) {
        // The converter of a scene older than stream version 147 holds a
        // copy of the sheet as it was saved; its length goes stale at the
        // first change, so the trims always read the scene's own sheet.
        if (sheet != nullptr && m_trims->inq_xsheet() != sheet) {
            m_trims->set_xsheet(sheet);
        }
    } else if (sheet != nullptr) {
        m_trims = std::make_unique<TrimmedXSheetConverter>(sheet);
    }
}

int CoverSheet::inq_scene_length() const {
    if (m_scene != nullptr && m_scene->inq_xsheet() != nullptr) {
        return m_scene->inq_xsheet()->inq_scene_length();
    }
    return default_scene_length;
}

void CoverSheet::save_as_default() {
    CoverSheetDefaults* defaults = inq_cover_sheet_defaults();
    if (defaults == nullptr) {
        return;
    }
    // The loop index counts the defaults' texts and the table turns it into a cover-sheet index:
    // default text 2 comes from text 5. init_from_default uses the same table the other way round,
    // so both directions stay matched.
    for (int i = 0; i < CoverSheetDefaults::text_count; ++i) {
        defaults->set_text(static_cast<CoverSheetDefaults::Text>(i),
                           *m_texts[static_cast<std::size_t>(default_text_slots[i])]);
    }
    defaults->set_scene_length(inq_scene_length());
    defaults->set_length_units(m_length_units);
    defaults->set_frame_rate(m_frame_rate);
    defaults->set_camera_type(m_camera_type);
    defaults->set_aspect_ratio(m_aspect_ratio);
    defaults->set_field_chart_type(m_field_chart_type);
    defaults->set_field_chart_style(m_field_chart_style);
    defaults->set_field_chart_ratio(m_field_chart_ratio);
    defaults->set_field_size(m_field_size);
    defaults->set_unit_offset(m_unit_offset);
    // Comes last, after every value has been handed over, so that the file receives the complete
    // set.
    defaults->store_in_central_file();
}

void CoverSheet::init_from_default() {
    CoverSheetDefaults* defaults = inq_cover_sheet_defaults();
    if (defaults != nullptr) {
        for (int i = 0; i < CoverSheetDefaults::text_count; ++i) {
            *m_texts[static_cast<std::size_t>(default_text_slots[i])] =
                defaults->inq_text(static_cast<CoverSheetDefaults::Text>(i));
        }
        XSheet* sheet = m_scene != nullptr ? m_scene->inq_xsheet() : nullptr;
        // The sheet is touched only when the length really differs and the sheet agrees to it;
        // otherwise it keeps its own length while the remaining defaults still apply.
        if (sheet != nullptr && defaults->inq_scene_length() != sheet->inq_scene_length() &&
            sheet->can_set_length(defaults->inq_scene_length())) {
            sheet->set_length(defaults->inq_scene_length());
        }
        m_length_units = defaults->inq_length_units();
        m_frame_rate = defaults->inq_frame_rate();
        m_camera_type = defaults->inq_camera_type();
        m_aspect_ratio = defaults->inq_aspect_ratio();
        m_field_chart_type = defaults->inq_field_chart_type();
        m_field_chart_style = defaults->inq_field_chart_style();
        m_field_chart_ratio = defaults->inq_field_chart_ratio();
        m_field_size = defaults->inq_field_size();
        m_unit_offset = defaults->inq_unit_offset();
    }
    // Stands outside the test for defaults, so the unit handler is told a ratio even without them;
    // for a new cover sheet that is the built-in 48/35.
    tell_unit_handler(m_field_chart_ratio);
}
