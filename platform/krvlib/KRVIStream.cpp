/*
 * Reads a tagged, little-endian object stream held wholly in memory. set_bytes checks the header,
 * then the extraction operators each check a tag and the bytes left before they move m_pos.
 * Objects are read recursively: read_new_object narrows m_limit to one object's bytes, calls the
 * class's reader, which extracts through this same stream, and restores the outer limit. m_objects
 * and m_classes number objects and classes in order of appearance, so later references can name
 * them by index. The first failure stops all further reading, and callers must check the error
 * state, because failed reads give zero, empty or null.
 */
#include "platform/krvlib/KRVIStream.h"

#include <cstring>
#include <limits>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVStreamFormat.h"
#include "platform/krvlib/ThreadKeptVector.h"

namespace fmt = krv_stream_format;

namespace {

// Messages are built out of line: the checks that may need them run for
// every value read, and their passing paths are kept inline.
std::string truncated_message(const char* what, std::size_t at) {
    return std::string("The data ends early (while reading ") + what + " at byte " +
           std::to_string(at) + ").";
}

std::string wrong_tag_message(std::uint8_t expected, std::uint8_t found, std::size_t at) {
    return std::string("Expected ") + fmt::tag_name(expected) + " at byte " + std::to_string(at) +
           " but found " + fmt::tag_name(found) + ".";
}

}  // namespace

// Only checks that n bytes are there; the caller moves m_pos. Once the stream has failed it
// answers false without a new message, so the first error is the one reported.
inline bool KRVIStream::take(std::size_t n, const char* what) {
    if (inq_error_state() != krv_stream_ok) {
        return false;
    }
    // Compares n with the bytes left instead of adding it to m_pos, so a huge n cannot wrap round
    // and pass.
    if (n > (m_limit > m_pos ? m_limit - m_pos : 0)) {
        fail(krv_stream_truncated, truncated_message(what, m_pos));
        return false;
    }
    return true;
}

// Has no bounds check, so the bytes must have been checked before. Shifting makes the result
// independent of the machine's byte order: 01 02 gives 513.
inline std::uint64_t KRVIStream::get_le(int bytes) {
    std::uint64_t v = 0;
    const std::uint8_t* at = m_bytes.data() + m_pos;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    }
    m_pos += static_cast<std::size_t>(bytes);
    return v;
}

// Reads a bare number with no tag, for lengths and indexes. A failure also gives 0, so only the
// error state tells it from a stored 0.
inline std::uint32_t KRVIStream::get_u32() {
    if (!take(4, "a length")) {
        return 0;
    }
    return static_cast<std::uint32_t>(get_le(4));
}

inline bool KRVIStream::expect_tag(std::uint8_t tag) {
    if (!take(1, fmt::tag_name(tag))) {
        return false;
    }
    std::uint8_t found = m_bytes[m_pos];
    if (found != tag) {
        fail(krv_stream_corrupt, wrong_tag_message(tag, found, m_pos));
        return false;
    }
    ++m_pos;
    return true;
}

KRVIStream::KRVIStream() {
    set_name("memory stream");
}

KRVIStream::KRVIStream(std::vector<std::uint8_t> bytes) : KRVIStream() {
    set_bytes(std::move(bytes));
}

KRVIStream::KRVIStream(const void* data, std::size_t size) : KRVIStream() {
    const auto* b = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> bytes;
    // A large copy starts from a vector kept by the thread, which the destructor gives back, so
    // that big streams read one after another can reuse storage.
    if (size >= ThreadKeptVector<std::uint8_t>::min_bytes) {
        bytes = ThreadKeptVector<std::uint8_t>::take();
    }
    bytes.assign(b, b + size);
    set_bytes(std::move(bytes));
}

KRVIStream::~KRVIStream() {
    ThreadKeptVector<Entry>::give_back(std::move(m_objects));
    ThreadKeptVector<std::uint8_t>::give_back(std::move(m_bytes));
}

void KRVIStream::set_bytes(std::vector<std::uint8_t> bytes) {
    m_bytes = std::move(bytes);
    m_pos = 0;
    m_limit = m_bytes.size();
    // The size test also covers the two get_le calls below, which check nothing themselves.
    if (m_bytes.size() < fmt::header_size ||
        std::memcmp(m_bytes.data(), fmt::magic, sizeof fmt::magic) != 0) {
        fail(krv_stream_bad_header, "This is not a Celvan object file, or it is damaged.");
        return;
    }
    m_pos = sizeof fmt::magic;
    auto revision = static_cast<std::uint16_t>(get_le(2));
    // Two header bytes are stepped over and their value is ignored.
    get_le(2);
    m_version = static_cast<std::int32_t>(get_u32());
    auto required = static_cast<std::int32_t>(get_u32());
    // Older layouts pass; only a revision or required version above this program's own is refused.
    if (revision > fmt::layout_revision) {
        fail(krv_stream_too_new, "The file uses stream layout " + std::to_string(revision) +
                                     ", newer than this program reads (" +
                                     std::to_string(fmt::layout_revision) + ").");
    } else if (required > krv_system_version) {
        fail(krv_stream_too_new, "The file needs version " + std::to_string(required) +
                                     " of Celvan to be read; this is version " +
                                     std::to_string(krv_system_version) + ".");
    }
}

void KRVIStream::fail(int code, const std::string& message) {
    set_error(code, message);
    // Nothing more is read once the stream has failed.
    m_pos = m_limit = m_bytes.size();
}

std::size_t KRVIStream::inq_remaining() const {
    // Inside an object's reader this counts to the end of that object, not of the whole stream.
    return m_limit > m_pos ? m_limit - m_pos : 0;
}

KRVIStream& KRVIStream::operator>>(int& v) {
    // Set first, so a failed read leaves 0 and not the caller's old value.
    v = 0;
    if (expect_tag(fmt::tag_int) && take(4, "an int")) {
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(get_le(4)));
    }
    return *this;
}

// Shares the int tag and keeps the bit pattern: 4294967295 is stored as -1 and comes back
// unchanged.
KRVIStream& KRVIStream::operator>>(unsigned int& v) {
    int i;
    *this >> i;
    v = static_cast<unsigned int>(i);
    return *this;
}

KRVIStream& KRVIStream::operator>>(long& v) {
    v = 0;
    if (expect_tag(fmt::tag_long) && take(8, "a long")) {
        // The stored form is 8 bytes whatever the size of long on this machine.
        v = static_cast<std::int64_t>(get_le(8));
    }
    return *this;
}

KRVIStream& KRVIStream::operator>>(unsigned long& v) {
    long l;
    *this >> l;
    v = static_cast<unsigned long>(l);
    return *this;
}

KRVIStream& KRVIStream::operator>>(float& v) {
    v = 0.0f;
    if (expect_tag(fmt::tag_float) && take(4, "a float")) {
        auto bits = static_cast<std::uint32_t>(get_le(4));
        // Copies the bits unconverted, so the value comes back exactly, NaN and negative zero
        // included.
        std::memcpy(&v, &bits, sizeof v);
    }
    return *this;
}

KRVIStream& KRVIStream::operator>>(double& v) {
    v = 0.0;
    if (expect_tag(fmt::tag_double) && take(8, "a double")) {
        std::uint64_t bits = get_le(8);
        std::memcpy(&v, &bits, sizeof v);
    }
    return *this;
}

KRVIStream& KRVIStream::operator>>(bool& v) {
    int i;
    *this >> i;
    v = i != 0;
    return *this;
}

KRVIStream& KRVIStream::operator>>(std::string& s) {
    s.clear();
    if (!expect_tag(fmt::tag_text)) {
        return *this;
    }
    std::uint32_t n = get_u32();
    // The length is checked before any storage is taken, so a damaged length cannot cause a huge
    // allocation. Zero bytes inside the text are kept.
    if (take(n, "a string")) {
        s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
        m_pos += n;
    }
    return *this;
}

// Reads an item count that a caller can size an array by. min_item_bytes is the least an item
// takes in the stream: with 100 bytes left and 8 per item, 12 passes and 13 fails.
int KRVIStream::read_count(std::size_t min_item_bytes) {
    int n = 0;
    *this >> n;
    if (inq_error_state() != krv_stream_ok) {
        return 0;
    }
    if (min_item_bytes == 0) {
        min_item_bytes = 1;
    }
    // The sign is tested before the cast, which would turn -1 into a huge number; dividing avoids
    // an overflow that multiplying n could cause.
    if (n < 0 || static_cast<std::size_t>(n) > inq_remaining() / min_item_bytes) {
        fail(krv_stream_corrupt, "A count of " + std::to_string(n) + " at byte " +
                                     std::to_string(m_pos) + " is more than the data holds.");
        return 0;
    }
    return n;
}

// Called while an object is being built, so that data inside it can refer back to it before its
// reader returns. The first call fills the pending entry; later ones for the same object do
// nothing.
void KRVIStream::register_object(KRVObject* obj) {
    if (m_pending < 0) {
        return;
    }
    auto& entry = m_objects[static_cast<std::size_t>(m_pending)];
    entry.object = obj;
    m_pending = -1;
}

bool KRVIStream::check_class(const ClassDescriptor* found, const ClassDescriptor* expected) {
    if (expected == nullptr || found == expected) {
        return true;
    }
    // Pairs that passed before are remembered, so a long run of objects of one subclass skips the
    // lookup by class name. Failures are not stored, since they end the reading.
    for (const auto& [sub, base] : m_accepted) {
        if (sub == found && base == expected) {
            return true;
        }
    }
    if (found->is_subclass_of(expected->inq_class_name())) {
        m_accepted.emplace_back(found, expected);
        return true;
    }
    fail(krv_stream_wrong_class,
         std::string("Expected an object of class ") + expected->inq_class_name() + " at byte " +
             std::to_string(m_pos) + " but found one of class " + found->inq_class_name() + ".");
    return false;
}

KRVObject* KRVIStream::read_object(const ClassDescriptor* expected) {
    return read_object_impl(expected, false);
}

// Differs from read_object in claiming the object: a second owned read of the same one fails,
// since two owners would both delete it. Plain reads of it stay allowed.
KRVObject* KRVIStream::read_owned_object(const ClassDescriptor* expected) {
    return read_object_impl(expected, true);
}

KRVObject* KRVIStream::read_object_impl(const ClassDescriptor* expected, bool claim) {
    if (!take(1, "an object")) {
        return nullptr;
    }
    std::uint8_t tag = m_bytes[m_pos];
    // A stored null is a valid answer, told from a failure only by the error state.
    if (tag == fmt::tag_null_object) {
        ++m_pos;
        return nullptr;
    }
    if (tag == fmt::tag_object) {
        ++m_pos;
        return read_new_object(expected, claim);
    }
    if (tag != fmt::tag_reference) {
        // The tag is already known to differ, so this call serves to fail with the usual wrong-tag
        // message.
        expect_tag(fmt::tag_object);
        return nullptr;
    }
    ++m_pos;
    std::size_t at = m_pos;
    std::uint32_t index = get_u32();
    if (inq_error_state() != krv_stream_ok) {
        return nullptr;
    }
    // An entry has no object while its reader has not registered one, or when the reader returned
    // null; an index past the end points at something not yet read.
    if (index >= m_objects.size() || m_objects[index].object == nullptr) {
        fail(krv_stream_corrupt,
             "An object reference at byte " + std::to_string(at) + " points at no object.");
        return nullptr;
    }
    Entry& entry = m_objects[index];
    if (!check_class(entry.cd, expected)) {
        return nullptr;
    }
    if (claim) {
        if (entry.claimed) {
            fail(krv_stream_corrupt,
                 "An object at byte " + std::to_string(at) + " is given a second owner.");
            return nullptr;
        }
        entry.claimed = true;
    }
    // An object still being read has not finished its constructor, so it is
    // handed out as it stands.
    return entry.complete ? entry.object->reference_from_stream(*this) : entry.object;
}

KRVObject* KRVIStream::read_new_object(const ClassDescriptor* expected, bool claim) {
    // Points back at the object's tag, so messages name the byte where the object starts.
    std::size_t at = m_pos - 1;
    std::uint32_t class_ref = get_u32();
    if (inq_error_state() != krv_stream_ok) {
        return nullptr;
    }
    const ClassDescriptor* cd = nullptr;
    // A class is spelled out at its first object and then named by index: the third class defined
    // is 2 from then on.
    if (class_ref == fmt::new_class) {
        std::uint32_t n = get_u32();
        if (!take(n, "a class name")) {
            return nullptr;
        }
        std::string name(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
        m_pos += n;
        get_u32();  // The class version at writing; the system version governs reading.
        cd = ClassManager::inq_main()->find_cd_for(name.c_str());
        // Remembered even when unknown, so the message names the class.
        m_classes.push_back(cd);
        m_class_names.push_back(name);
        class_ref = static_cast<std::uint32_t>(m_classes.size() - 1);
    } else if (class_ref < m_classes.size()) {
        cd = m_classes[class_ref];
    } else {
        fail(krv_stream_corrupt,
             "An object at byte " + std::to_string(at) + " names a class that was never defined.");
        return nullptr;
    }
    if (inq_error_state() != krv_stream_ok) {
        return nullptr;
    }
    if (cd == nullptr) {
        fail(krv_stream_unknown_class, "The class \"" + m_class_names[class_ref] +
                                           "\" of an object at byte " + std::to_string(at) +
                                           " is not known to this program.");
        return nullptr;
    }
    if (!check_class(cd, expected)) {
        return nullptr;
    }
    KRVReader reader = cd->inq_reader();
    // A class may be known and still have no reader.
    if (reader == nullptr) {
        fail(krv_stream_wrong_class, std::string("Objects of class ") + cd->inq_class_name() +
                                         " cannot be read on their own (byte " +
                                         std::to_string(at) + ").");
        return nullptr;
    }
    std::uint32_t length = get_u32();
    if (!take(length, "an object")) {
        return nullptr;
    }
    // Each nested object adds several calls to the stack, so the depth is bounded before the
    // reader runs.
    if (m_depth >= fmt::max_depth) {
        fail(krv_stream_too_deep,
             "Objects are nested too deeply at byte " + std::to_string(at) + ".");
        return nullptr;
    }

    std::size_t index = m_objects.size();
    // Just before push_back would have to grow a large table, a bigger kept vector is asked for,
    // to save the reallocation.
    if (m_objects.size() == m_objects.capacity() &&
        (m_objects.capacity() + 1) * sizeof(Entry) >= ThreadKeptVector<Entry>::min_bytes) {
        ThreadKeptVector<Entry>::lend_if_larger(m_objects);
    }
    // Entered before the reader runs, so an outer object gets a lower index than those inside it:
    // outer 0, first inner 1.
    m_objects.push_back(Entry{nullptr, cd, false, claim});
    std::size_t outer_limit = m_limit;
    long outer_pending = m_pending;
    // Cannot pass the outer limit, since take has just checked length against it. With m_pos 100
    // and length 40 the reader may go to 140; if it stops at 130, reading still resumes at 140.
    m_limit = m_pos + length;
    m_pending = static_cast<long>(index);
    ++m_depth;

    KRVObject* obj = reader(*this);

    --m_depth;
    // Put back because the outer object may not have registered itself yet.
    m_pending = outer_pending;
    if (inq_error_state() == krv_stream_ok) {
        // Fields a newer writer added after the ones this reader knows are skipped.
        m_pos = m_limit;
        m_limit = outer_limit;
    }
    // Looked up again by index: nested objects may have grown m_objects and moved its entries.
    Entry& entry = m_objects[index];
    // Also covers a reader that never registered its object; later references can find it from
    // here on.
    entry.object = obj;
    entry.complete = true;
    return obj;
}
