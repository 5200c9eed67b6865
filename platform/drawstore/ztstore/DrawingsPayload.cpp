/*
 * Turns a list of drawing paths into one byte block and back. Reading goes from the count through
 * the paths to the optional folder checks, and the caller's list is assigned after the last of
 * them.
 */
#include "platform/drawstore/ztstore/DrawingsPayload.h"

#include <vector>

#include "platform/drawstore/ztstore/DrawingFolder.h"

// Checks nothing itself: an empty list gives four zero bytes, a block that parse_drawings_payload
// refuses.
std::string DrawingsPayload::make_drawings_payload(const KRVStringArray& paths) {
    std::string out;
    const uint32_t n = static_cast<uint32_t>(paths.count());
    // Lowest byte first, whatever the machine's byte order: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    }
    for (int i = 0; i < paths.count(); ++i) {
        out += paths.inq_string(i).str();
        out.push_back('\0');
    }
    return out;
}

bool DrawingsPayload::parse_drawings_payload(const uint8_t* data, size_t size,
                                             KRVStringArray* paths, KRVString* why,
                                             bool check_folders) {
    auto refuse = [why](const std::string& text) {
        if (why) {
            *why = KRVString(text);
        }
        return false;
    };
    if (!data || size < 4) {
        return refuse("the block is shorter than its count");
    }
    const uint32_t n = uint32_t(data[0]) | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) |
                       (uint32_t(data[3]) << 24);
    // The shortest path, "/" and its zero, takes two bytes, so a 10-byte block can hold at most
    // (10 - 4) / 2 = 3. This also bounds the reserve below.
    if (n == 0 || n > max_count || n > (size - 4) / 2) {
        return refuse("the count " + std::to_string(n) + " does not fit the block");
    }
    std::vector<KRVString> found;
    found.reserve(n);
    size_t pos = 4;
    for (uint32_t i = 0; i < n; ++i) {
        size_t end = pos;
        // The scan may go one byte past the limit, so that 4096 bytes and a zero pass while a
        // 4097th byte is seen and refused.
        while (end < size && data[end] != 0 && end - pos <= max_path_bytes) {
            ++end;
        }
        if (end - pos > max_path_bytes) {
            return refuse("path " + std::to_string(i + 1) + " is too long");
        }
        if (end >= size) {
            return refuse("path " + std::to_string(i + 1) + " has no terminator");
        }
        if (end == pos || data[pos] != '/') {
            return refuse("path " + std::to_string(i + 1) + " is not an absolute path");
        }
        found.emplace_back(std::string(reinterpret_cast<const char*>(data + pos), end - pos));
        pos = end + 1;
    }
    if (pos != size) {
        return refuse("bytes follow the last path");
    }
    // The disk is consulted after the whole block has parsed, so a malformed block costs no folder
    // lookups.
    if (check_folders) {
        for (const KRVString& p : found) {
            KRVString reason;
            if (!DrawingFolder::is_drawing_folder(p, &reason)) {
                return refuse(p.str() + ": " + reason.str());
            }
        }
    }
    if (paths) {
        *paths = KRVStringArray(std::move(found));
    }
    return true;
}
