/*
 * Keeps two trim counts, S at the start and E at the end, and answers frame questions by adding or
 * subtracting them against the length of the attached sheet. A converter is built over a sheet or
 * read from a stream; after reading a current stream it has no sheet, so set_xsheet must come
 * before the length-based answers mean anything.
 */
#include "coversheet/TrimmedXSheetConverter.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/XSheet.h"

KRV_DEFINE_PERSISTENT(TrimmedXSheetConverter, "KRVObject", 147)

TrimmedXSheetConverter::TrimmedXSheetConverter(const XSheet* sheet)
    : m_sheet(const_cast<XSheet*>(sheet)) {}

TrimmedXSheetConverter::TrimmedXSheetConverter(const TrimmedXSheetConverter& other)
    : KRVObject(other), m_start(other.m_start), m_end(other.m_end), m_sheet(other.m_sheet) {}

TrimmedXSheetConverter::TrimmedXSheetConverter(KRVIStream& is) : KRVObject(is) {
    is >> m_start >> m_end;
    // Newer streams leave m_sheet null, so length() is 0 and trims of 2 and 0 give an active
    // length of -2 until a sheet is attached.
    if (is.inq_version() < sheet_stored_before_version) {
        m_stored_sheet.reset(XSheet::read_owned_from(is));
        m_sheet = m_stored_sheet.get();
    }
}

TrimmedXSheetConverter::~TrimmedXSheetConverter() = default;

void TrimmedXSheetConverter::set_xsheet(XSheet* sheet) {
    m_sheet = sheet;
    // Passing the stored sheet itself must keep it, or m_sheet would point at freed memory; a null
    // argument frees it.
    if (m_stored_sheet && sheet != m_stored_sheet.get()) {
        m_stored_sheet.reset();
    }
}

TrimmedXSheetConverter& TrimmedXSheetConverter::operator=(const TrimmedXSheetConverter& other) {
    if (this != &other) {
        m_start = other.m_start;
        m_end = other.m_end;
        m_sheet = other.m_sheet;
    }
    return *this;
}

void TrimmedXSheetConverter::storer(KRVOStream& os) {
    KRVObject::storer(os);
    // The order must match the reading constructor: start, then end.
    os << m_start << m_end;
}

int TrimmedXSheetConverter::length() const {
    return m_sheet != nullptr ? m_sheet->inq_scene_length() : 0;
}

int TrimmedXSheetConverter::inq_active_length() const {
    return length() - m_start - m_end;
}

int TrimmedXSheetConverter::inq_new_real_length(int active) const {
    return active + m_start + m_end;
}

bool TrimmedXSheetConverter::inq_is_trimmed() const {
    return m_start + m_end != 0;
}

int TrimmedXSheetConverter::inq_trimmed_frame_nu(int real) const {
    return real - m_start;
}

int TrimmedXSheetConverter::inq_real_frame_nu(int trimmed) const {
    return trimmed + m_start;
}

bool TrimmedXSheetConverter::inq_frame_is_in_start_trim_range(int frame) const {
    return frame > 0 && frame <= m_start;
}

bool TrimmedXSheetConverter::inq_frame_is_in_end_trim_range(int frame) const {
    int l = length();
    // With L = 100 and E = 10 this accepts 91 to 100; with E = 0 it accepts nothing.
    return frame > l - m_end && frame <= l;
}

bool TrimmedXSheetConverter::inq_frame_is_in_active_range(int frame) const {
    return frame > m_start && frame <= length() - m_end;
}
