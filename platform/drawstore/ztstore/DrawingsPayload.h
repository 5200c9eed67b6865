#pragma once
// DrawingsPayload: the "KRV Drawings" clipboard payload
// (application/x-krv-drawings): u32 count n, then n universal paths of
// drawing folders, each ended by a zero byte, nothing after the last.
//
// The clipboard is shared by every process of the user, so a paste parses
// and checks the whole block before anything changes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"

class DrawingsPayload {
  public:
    static constexpr uint32_t max_count = 10000;
    static constexpr size_t max_path_bytes = 4096;

    // The alert a refused paste shows, and its title.
    static const char* refusal_text() { return "The pasted data is not a valid list of drawings."; }
    static const char* refusal_title() { return "Paste Drawings"; }

    // The payload for paths (each a drawing folder's universal path).
    static std::string make_drawings_payload(const KRVStringArray& paths);

    // Reads a whole block. Refused (false, *paths untouched, *why says
    // what is wrong) when the count is 0, above max_count or above
    // (length - 4) / 2, a path lacks its zero byte or is longer than
    // max_path_bytes or is not absolute, bytes follow the last path, or (check_folders) a path
    // is not an existing drawing folder (DrawingFolder::is_drawing_folder).
    static bool parse_drawings_payload(const uint8_t* data, size_t size, KRVStringArray* paths,
                                       KRVString* why, bool check_folders = true);
};
