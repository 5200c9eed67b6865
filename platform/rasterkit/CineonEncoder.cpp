/*
 * Builds a complete Cineon file in memory. encode checks the variant and the buffer, sizes the
 * output once, fills the header through Header at fixed byte offsets, then packs each pixel's
 * three colours into one word using a table made with code_for_value. The output starts zeroed, so
 * header bytes that are not written stay 0. Of the chosen film format only the name is recorded;
 * width and height come from the buffer.
 */
#include "platform/rasterkit/CineonEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr int k_black_code = 95;
constexpr int k_white_code = 685;
constexpr std::uint32_t k_magic = 0x802A5FD7;
constexpr std::size_t k_header_size = 2048;

// The offset that lifts black off zero: 10^(-590/300) is about 0.0108, so code_for_value never
// takes the logarithm of 0.
const double k_offset = std::pow(10.0, (k_black_code - k_white_code) / 300.0);

struct Film {
    int width;
    int height;
    const char* name;
};

// Indexed by variant, so the order must stay: variant 5, for example, is 2048 by 1556, "Full
// Aperture half".
const std::array<Film, 8> k_films = {{
    {3656, 2664, "Academy full"},
    {1828, 1332, "Academy half"},
    {3656, 3112, "Cinemascope full"},
    {1828, 1556, "Cinemascope half"},
    {4096, 3112, "Full Aperture full"},
    {2048, 1556, "Full Aperture half"},
    {4096, 6144, "VistaVision full"},
    {2048, 3072, "VistaVision half"},
}};

// Big-endian field writers over a fixed header.
class Header {
  public:
    // Keeps a reference to the caller's vector, which must already be long enough for each offset
    // written.
    explicit Header(std::vector<std::uint8_t>& bytes) : m_b(bytes) {}
    void u8(std::size_t at, std::uint8_t v) { m_b[at] = v; }
    void u32(std::size_t at, std::uint32_t v) {
        m_b[at] = static_cast<std::uint8_t>(v >> 24);
        m_b[at + 1] = static_cast<std::uint8_t>(v >> 16);
        m_b[at + 2] = static_cast<std::uint8_t>(v >> 8);
        m_b[at + 3] = static_cast<std::uint8_t>(v);
    }
    void f32(std::size_t at, float v) {
        std::uint32_t u;
        // memcpy takes the float's bits without breaking the aliasing rules; u32 then stores them
        // big-endian.
        std::memcpy(&u, &v, 4);
        u32(at, u);
    }
    // The bits of positive infinity mark a float field as not recorded.
    void undefined_f32(std::size_t at) { u32(at, 0x7F800000u); }
    void text(std::size_t at, std::size_t size, const std::string& s) {
        std::memset(&m_b[at], 0, size);
        // At most size - 1 bytes are copied, so the field keeps a closing zero: a 12-byte field
        // takes up to 11 characters, enough for a date of 10.
        std::memcpy(&m_b[at], s.data(), std::min(size - 1, s.size()));
    }

  private:
    std::vector<std::uint8_t>& m_b;
};

}  // namespace

bool CineonEncoder::inq_variant(int variant, int& width, int& height, std::string& format_name) {
    if (variant < 0 || variant >= static_cast<int>(k_films.size())) {
        return false;
    }
    width = k_films[variant].width;
    height = k_films[variant].height;
    format_name = k_films[variant].name;
    return true;
}

// An input of 0 gives log10(k_offset) = -590/300 and so code 95, and 1 gives 685. For 0.5 the
// logarithm is about -0.2964, which makes 685 - 88.9, rounded to 596. Inputs outside 0 to 1 are
// clamped first.
int CineonEncoder::code_for_value(double v) {
    v = std::clamp(v, 0.0, 1.0);
    double code = k_white_code + 300.0 * std::log10(v * (1.0 - k_offset) + k_offset);
    return std::clamp(static_cast<int>(std::lround(code)), 0, 1023);
}

// The inverse, without clamping: codes above 685 give values over 1 (1023 gives about 13.5), and
// codes below 95 give slightly negative ones.
double CineonEncoder::value_for_code(int code) {
    return (std::pow(10.0, (code - k_white_code) / 300.0) - k_offset) / (1.0 - k_offset);
}

bool CineonEncoder::encode(const RasterBuffer& buffer, int variant, std::vector<std::uint8_t>& out,
                           std::string& message) {
    int film_w = 0;
    int film_h = 0;
    std::string film_name;
    if (!inq_variant(variant, film_w, film_h, film_name)) {
        message = "Unknown Cineon film format " + std::to_string(variant);
        return false;
    }
    if (!buffer.is_valid()) {
        message = "The image cannot be written as Cineon: its pixel layout is not supported";
        return false;
    }
    const int w = buffer.inq_width();
    const int h = buffer.inq_height();
    // The cast comes first so that the product is formed in size_t and not in int. Each pixel
    // takes one 4-byte word.
    const std::size_t data_size = static_cast<std::size_t>(w) * h * 4;
    // The checks that can fail are behind us, so out is left as it was whenever encode answers
    // false.
    out.assign(k_header_size + data_size, 0);
    Header hd(out);

    // Generic file information.
    hd.u32(0, k_magic);
    hd.u32(4, static_cast<std::uint32_t>(k_header_size));  // image data offset
    hd.u32(8, 1024);                                       // generic header length
    hd.u32(12, 1024);                                      // industry header length
    hd.u32(16, 0);                                         // user data length
    // The field has 32 bits; a longer file records the largest value the field can hold.
    hd.u32(20, static_cast<std::uint32_t>(std::min<std::size_t>(out.size(), 0xFFFFFFFFu)));
    hd.text(24, 8, "V4.5");
    hd.text(32, 100, "");
    char date[16] = {0};
    char clock[16] = {0};
    std::time_t now = std::time(nullptr);
    std::tm tm_now{};
    localtime_r(&now, &tm_now);
    std::strftime(date, sizeof date, "%Y:%m:%d", &tm_now);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &tm_now);
    hd.text(132, 12, date);
    hd.text(144, 12, clock);

    // Image information: orientation, channel count, then 8 channel records.
    hd.u8(192, 0);  // left to right, top to bottom
    hd.u8(193, 3);
    for (int c = 0; c < 8; ++c) {
        // Records are 28 bytes each: the third starts at 252, and the eighth ends at 420, where
        // the white point begins.
        std::size_t at = 196 + static_cast<std::size_t>(c) * 28;
        if (c >= 3) {
            std::memset(&out[at], 0xFF, 28);
            continue;
        }
        hd.u8(at, 0);                                     // universal metric
        hd.u8(at + 1, static_cast<std::uint8_t>(c + 1));  // red, green, blue
        hd.u8(at + 2, 10);                                // bits per sample
        hd.u32(at + 4, static_cast<std::uint32_t>(w));
        hd.u32(at + 8, static_cast<std::uint32_t>(h));
        hd.f32(at + 12, 0.0f);     // minimum data value
        hd.f32(at + 16, 0.0f);     // its density
        hd.f32(at + 20, 1023.0f);  // maximum data value
        hd.f32(at + 24, 2.046f);   // its density (0.002 per code)
    }
    // White point and primaries: not recorded.
    for (std::size_t at = 420; at < 452; at += 4) {
        hd.undefined_f32(at);
    }
    hd.text(452, 200, "");

    // Image data format: pixel interleaved, 32-bit words left justified,
    // unsigned, positive image, no padding.
    hd.u8(680, 0);
    hd.u8(681, 5);
    hd.u8(682, 0);
    hd.u8(683, 0);
    hd.u32(684, 0);
    hd.u32(688, 0);

    // Image origination.
    hd.u32(712, 0);
    hd.u32(716, 0);
    hd.text(720, 100, "");
    hd.text(820, 12, date);
    hd.text(832, 12, clock);
    hd.text(844, 64, "Celvan");
    hd.text(908, 32, "");
    hd.text(940, 32, "");
    hd.undefined_f32(972);  // x input device pitch
    hd.undefined_f32(976);  // y input device pitch
    hd.undefined_f32(980);  // image gamma

    // Film information.
    std::memset(&out[1024], 0xFF, 12);  // manufacturer, type, offset, prefix, count: undefined
    hd.text(1036, 32, film_name);
    hd.u32(1068, 0xFFFFFFFFu);  // frame position
    hd.undefined_f32(1072);     // frame rate
    hd.text(1076, 32, "");
    hd.text(1108, 200, "");

    // A table from 16-bit pixel values to codes keeps the pixel loop cheap.
    std::vector<std::uint16_t> codes(65536);
    // Dividing by 65535 spans exactly 0 to 1, so the entries run from 95 to 685 and fit the 10
    // bits each has in the word.
    for (int v = 0; v < 65536; ++v) {
        codes[v] = static_cast<std::uint16_t>(code_for_value(v / 65535.0));
    }
    std::uint8_t* p = out.data() + k_header_size;
    std::uint16_t px[4];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            buffer.read_rgba16(x, y, px);
            // The codes take bits 31 to 22, 21 to 12 and 11 to 2, and the two lowest bits stay 0.
            // A white pixel has code 685 three times, which gives 0xAB6ADAB4.
            std::uint32_t word = (static_cast<std::uint32_t>(codes[px[0]]) << 22) |
                                 (static_cast<std::uint32_t>(codes[px[1]]) << 12) |
                                 (static_cast<std::uint32_t>(codes[px[2]]) << 2);
            // Stored byte by byte, highest first, so the file is the same whatever the machine's
            // byte order.
            p[0] = static_cast<std::uint8_t>(word >> 24);
            p[1] = static_cast<std::uint8_t>(word >> 16);
            p[2] = static_cast<std::uint8_t>(word >> 8);
            p[3] = static_cast<std::uint8_t>(word);
            p += 4;
        }
    }
    return true;
}
