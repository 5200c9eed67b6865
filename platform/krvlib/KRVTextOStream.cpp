/*
 * Turns each value into characters and passes them to put_text, the single place that writes,
 * either to the C stream or to the text in memory. The mutex is taken per put_text call, so output
 * of several values from different threads can interleave between them.
 */
#include "platform/krvlib/KRVTextOStream.h"

#include <charconv>
#include <cstring>

#include "platform/krvlib/KRVObject.h"

KRVTextOStream coutp(stdout);
KRVTextOStream cerrp(stderr);

KRVTextOStream::KRVTextOStream() {
    set_name("text stream");
}

KRVTextOStream::KRVTextOStream(std::FILE* file) : m_file(file) {
    set_name(file == stderr ? "standard error" : "standard output");
}

KRVTextOStream::~KRVTextOStream() = default;

void KRVTextOStream::insert_with_class_hdr(KRVObject* obj) {
    insert_without_class_hdr(obj);
}

void KRVTextOStream::insert_without_class_hdr(KRVObject* obj) {
    if (obj == nullptr) {
        put_text("(null)", 6);
        return;
    }
    // Called without holding the mutex: dump_on writes back into this stream, and put_text locking
    // it a second time would deadlock.
    obj->dump_on(*this);
}

std::string KRVTextOStream::inq_text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

void KRVTextOStream::clear_text() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text.clear();
}

void KRVTextOStream::put_int(std::int32_t v) {
    put_long(v);
}

void KRVTextOStream::put_long(std::int64_t v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    put_text(buffer, static_cast<std::size_t>(end - buffer));
}

// Not forwarded to put_double, because the shortest text depends on the type: 0.1f gives "0.1" as
// a float but "0.10000000149011612" once widened.
void KRVTextOStream::put_float(float v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    put_text(buffer, static_cast<std::size_t>(end - buffer));
}

void KRVTextOStream::put_double(double v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    put_text(buffer, static_cast<std::size_t>(end - buffer));
}

void KRVTextOStream::put_text(const char* s, std::size_t n) {
    if (n == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file == nullptr) {
        m_text.append(s, n);
        return;
    }
    // A short write (a closed pipe, a full disk) cannot be reported anywhere
    // better than here; the stream keeps going so one lost line stops nothing.
    if (std::fwrite(s, 1, n, m_file) != n) {
        set_error(krv_stream_write_failed, "Cannot write to " + inq_name());
    }
    // Text without a newline stays in the C buffer until a later newline, a sync or the library's
    // own flush.
    if (m_file != stderr && std::memchr(s, '\n', n) != nullptr) {
        std::fflush(m_file);
    }
}

void KRVTextOStream::sync() {
    if (m_file != nullptr) {
        std::fflush(m_file);
    }
}
