#pragma once
// Byte-level constants of the binary object stream (docs/stream-format.md).
// Shared by BinOStream and KRVIStream only.

#include <cstddef>
#include <cstdint>

namespace krv_stream_format {

constexpr char magic[8] = {'C', 'E', 'L', 'V', 'O', 'B', 'J', 'S'};
// Revision of the byte layout itself (not of any class); readers refuse a
// higher one.
constexpr std::uint16_t layout_revision = 1;
constexpr std::size_t header_size = 20;

enum Tag : std::uint8_t {
    tag_int = 0x01,
    tag_long = 0x02,
    tag_float = 0x03,
    tag_double = 0x04,
    tag_text = 0x05,
    tag_null_object = 0x10,
    tag_object = 0x11,
    tag_reference = 0x12,
};

// Class reference meaning "a new class definition follows".
constexpr std::uint32_t new_class = 0xFFFFFFFFu;

// Deepest nesting of objects with class headers a reader accepts.
constexpr int max_depth = 200;

inline const char* tag_name(std::uint8_t tag) {
    switch (tag) {
        case tag_int:
            return "an int";
        case tag_long:
            return "a long";
        case tag_float:
            return "a float";
        case tag_double:
            return "a double";
        case tag_text:
            return "a string";
        case tag_null_object:
            return "a null object";
        case tag_object:
            return "an object";
        case tag_reference:
            return "an object reference";
        default:
            return "an unknown item";
    }
}

}  // namespace krv_stream_format
