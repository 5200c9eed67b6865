/*
 * Funnels the << overloads into five put_ calls supplied by the concrete stream, so signed and
 * unsigned integers of a size share one form, as do both kinds of string.
 */
#include "platform/krvlib/KRVOStream.h"

#include <cstring>

#include "platform/krvlib/KRVObject.h"

KRVOStream& KRVOStream::operator<<(int v) {
    put_int(v);
    return *this;
}

KRVOStream& KRVOStream::operator<<(unsigned int v) {
    // The bits are kept: 4294967295 goes out as -1, and the reader must convert it back.
    put_int(static_cast<std::int32_t>(v));
    return *this;
}

KRVOStream& KRVOStream::operator<<(long v) {
    put_long(v);
    return *this;
}

KRVOStream& KRVOStream::operator<<(unsigned long v) {
    put_long(static_cast<std::int64_t>(v));
    return *this;
}

KRVOStream& KRVOStream::operator<<(float v) {
    put_float(v);
    return *this;
}

KRVOStream& KRVOStream::operator<<(double v) {
    put_double(v);
    return *this;
}

KRVOStream& KRVOStream::operator<<(const char* s) {
    put_text(s ? s : "", s ? std::strlen(s) : 0);
    return *this;
}

KRVOStream& KRVOStream::operator<<(const std::string& s) {
    put_text(s.data(), s.size());
    return *this;
}

void KRVOStream::insert_without_class_hdr(KRVObject* obj) {
    if (obj != nullptr) {
        obj->storer(*this);
    }
}

void KRVOStream::set_sys_vsn_required_for_restore(int version) {
    // Asking for 7 and then 5 leaves 7; zero or less never changes the starting 0.
    if (version > m_required) {
        m_required = version;
    }
}
