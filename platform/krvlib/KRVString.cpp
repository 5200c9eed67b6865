/*
 * Wraps one std::string of bytes, and every operation works on that string directly. Queries
 * return new texts or positions, while the modifying methods edit the text in place and return
 * *this so that calls can be chained. The path methods share the helpers below: trimmed_end first
 * fixes where the text ends without its trailing separators, file_start then finds the last
 * component within that bound, and extension_dot searches only inside that component. Offsets and
 * lengths count bytes, so a multi-byte UTF-8 character takes several.
 */
#include "platform/krvlib/KRVString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVString, "KRVObject", -1)

namespace {

// Independent of the locale: bytes outside A to Z, including those of multi-byte UTF-8 characters,
// pass through unchanged.
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The end of the text without its trailing separators; a text of separators
// only keeps its first, so "/" stays a path of its own.
std::size_t trimmed_end(const std::string& t) {
    std::size_t end = t.size();
    while (end > 1 && t[end - 1] == '/') {
        --end;
    }
    return end;
}

// Start of the last component within [0, end).
std::size_t file_start(const std::string& t, std::size_t end) {
    // The search starts at end - 1 so that trailing separators are not found again: for "/a/b/"
    // end is 4, the slash at 2 is found and the name starts at 3. For "/" the start equals end,
    // which callers read as an empty component.
    std::size_t slash = t.rfind('/', end == 0 ? 0 : end - 1);
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's dot within the last component [start, end), or
// npos. A dot at the start of the name is not an extension.
std::size_t extension_dot(const std::string& t, std::size_t start, std::size_t end) {
    if (end <= start) {
        return std::string::npos;
    }
    std::size_t dot = t.rfind('.', end - 1);
    // The test against start also rejects dots in earlier components: in "/a.d/b" the last dot is
    // at 2 but the name starts at 5.
    if (dot == std::string::npos || dot <= start) {
        return std::string::npos;
    }
    return dot;
}

}  // namespace

KRVString::KRVString(int v) : m_text(std::to_string(v)) {}

KRVString::KRVString(int v, int width) {
    // Work in long long so the magnitude of INT_MIN is representable.
    long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
    std::string digits = std::to_string(magnitude);
    std::size_t want = width > 0 ? static_cast<std::size_t>(width) : 0;
    // The test on want keeps the unsigned count from wrapping below zero. For (-7, 4) want drops
    // to 3, the digits become "007" and the result is "-007"; digits longer than want are never
    // cut.
    if (v < 0 && want > 0) {
        --want;  // the sign takes one place of the width, as printf's %0*d does
    }
    if (digits.size() < want) {
        digits.insert(0, want - digits.size(), '0');
    }
    m_text = v < 0 ? "-" + digits : digits;
}

KRVString::KRVString(double v) {
    // NaN and the infinities are handled before to_chars so that their spelling is fixed and the
    // sign of a NaN does not show.
    if (std::isnan(v)) {
        m_text = "nan";
    } else if (std::isinf(v)) {
        m_text = v < 0 ? "-inf" : "inf";
    } else {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        m_text.assign(buf, ec == std::errc() ? end : buf);
    }
}

// Must read in the order storer writes: the KRVObject part first, then the text.
KRVString::KRVString(KRVIStream& is) : KRVObject(is) {
    is >> m_text;
}

KRVString::~KRVString() = default;

void KRVString::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_text;
}

// Equal texts must hash equally to agree with is_same_as; std::hash<KRVString> gives the same
// value.
std::size_t KRVString::hash() const {
    return std::hash<std::string>()(m_text);
}

bool KRVString::is_same_as(const KRVObject* other) const {
    const auto* s = dynamic_cast<const KRVString*>(other);
    return s != nullptr && s->m_text == m_text;
}

void KRVString::dump_on(KRVOStream& os) const {
    os << m_text;
}

KRVObject* KRVString::clone() const {
    return new KRVString(*this);
}

int KRVString::compare(const KRVString& o) const {
    int c = m_text.compare(o.m_text);
    // std::string::compare may return any magnitude, so the result is reduced to its sign.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool KRVString::is_equal_no_case(const KRVString& o) const {
    // The sizes must be compared first, because std::equal reads as many bytes from o as this text
    // has.
    return m_text.size() == o.m_text.size() &&
           std::equal(m_text.begin(), m_text.end(), o.m_text.begin(),
                      [](char a, char b) { return fold(a) == fold(b); });
}

bool KRVString::contains(const KRVString& o) const {
    return m_text.find(o.m_text) != std::string::npos;
}

bool KRVString::contains_no_case(const KRVString& o) const {
    auto it = std::search(m_text.begin(), m_text.end(), o.m_text.begin(), o.m_text.end(),
                          [](char a, char b) { return fold(a) == fold(b); });
    // An empty o needs its own test: when this text is empty too, the search returns end()
    // although o counts as found.
    return it != m_text.end() || o.m_text.empty();
}

int KRVString::alphabetic_ordering(const KRVString& o) const {
    std::size_t n = std::min(m_text.size(), o.m_text.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned so that bytes above 127 sort after ASCII even where char is signed.
        auto a = static_cast<unsigned char>(fold(m_text[i]));
        auto b = static_cast<unsigned char>(fold(o.m_text[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (m_text.size() != o.m_text.size()) {
        return m_text.size() < o.m_text.size() ? -1 : 1;
    }
    // Reached only when the texts match apart from case, so the byte order breaks the tie: 'B' is
    // 66 and 'b' is 98, which puts "Blur" first.
    return compare(o);
}

int KRVString::lchar(char c) const {
    std::size_t at = m_text.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int KRVString::rchar(char c) const {
    std::size_t at = m_text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

KRVString KRVString::substring(int from, int n) const {
    // Checked up front because std::string::substr throws when from lies beyond the end. A too
    // large n needs no check, since substr stops at the end of the text.
    if (from < 0 || static_cast<std::size_t>(from) >= m_text.size()) {
        return KRVString();
    }
    return KRVString(m_text.substr(static_cast<std::size_t>(from),
                                   n < 0 ? std::string::npos : static_cast<std::size_t>(n)));
}

KRVString& KRVString::strip_whitespace() {
    std::size_t end = m_text.size();
    while (end > 0 && is_space(m_text[end - 1])) {
        --end;
    }
    std::size_t start = 0;
    // The bound is the trimmed end, so a text of white space only stops at once with start and end
    // both 0 and becomes empty.
    while (start < end && is_space(m_text[start])) {
        ++start;
    }
    m_text = m_text.substr(start, end - start);
    return *this;
}

KRVString KRVString::get_file() const {
    std::size_t end = trimmed_end(m_text);
    std::size_t start = file_start(m_text, end);
    return KRVString(m_text.substr(start, end - start));
}

KRVString KRVString::get_path() const {
    std::size_t end = trimmed_end(m_text);
    std::size_t slash = m_text.rfind('/', end == 0 ? 0 : end - 1);
    if (slash == std::string::npos) {
        return KRVString();
    }
    // Drop the separators before the last component, keeping the root.
    while (slash > 0 && m_text[slash - 1] == '/') {
        --slash;
    }
    return KRVString(slash == 0 ? std::string("/") : m_text.substr(0, slash));
}

KRVString KRVString::get_extension() const {
    std::size_t end = trimmed_end(m_text);
    std::size_t dot = extension_dot(m_text, file_start(m_text, end), end);
    return dot == std::string::npos ? KRVString() : KRVString(m_text.substr(dot, end - dot));
}

KRVString& KRVString::set_extension(const KRVString& ext) {
    std::size_t end = trimmed_end(m_text);
    std::size_t start = file_start(m_text, end);
    if (end <= start) {
        return *this;
    }
    std::size_t dot = extension_dot(m_text, start, end);
    std::size_t cut = dot == std::string::npos ? end : dot;
    // The trailing separators are kept aside and put back: "/a/b.txt/" with "c" is cut at 4 and
    // becomes "/a/b.c/".
    std::string tail = m_text.substr(end);
    std::string added;
    if (!ext.is_null()) {
        added = ext.m_text.front() == '.' ? ext.m_text : "." + ext.m_text;
    }
    m_text = m_text.substr(0, cut) + added + tail;
    return *this;
}

KRVString& KRVString::append_path(const KRVString& component) {
    if (m_text.empty()) {
        m_text = component.m_text;
        return *this;
    }
    std::size_t skip = 0;
    // Leading separators of the component are skipped so that it never restarts the path at the
    // root; a component of separators only adds nothing.
    while (skip < component.m_text.size() && component.m_text[skip] == '/') {
        ++skip;
    }
    if (skip == component.m_text.size()) {
        return *this;
    }
    if (m_text.back() != '/') {
        m_text += '/';
    }
    m_text.append(component.m_text, skip);
    return *this;
}

KRVString KRVString::get_formatted_path() const {
    std::string out;
    out.reserve(m_text.size());
    for (char c : m_text) {
        // Only the first '/' of a run is copied, so "//a///b/" becomes "/a/b/" here and "/a/b"
        // after the final step.
        if (c == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return KRVString(std::move(out));
}
