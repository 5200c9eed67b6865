// Assembling scanner frames into pixmaps: sample layouts, padding, unknown
// heights, three-frame colour, and everything a scanner can get wrong.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/capturekit/ScanFrameAssembler.h"

namespace {

using Format = ScanFrameParameters::Format;

// The flag `last` defaults to true, so a one-frame image needs no mention of it; a case with
// several frames passes false for the earlier ones. A `lines` value of -1 announces an unknown
// height.
ScanFrameParameters frame(Format format, int depth, int ppl, int bpl, int lines, bool last = true) {
    ScanFrameParameters p;
    p.format = format;
    p.depth = depth;
    p.pixels_per_line = ppl;
    p.bytes_per_line = bpl;
    p.lines = lines;
    p.last_frame = last;
    return p;
}

// Copies the values as they lie in memory, so the bytes are in the host's own order and the 16-bit
// cases expect the assembler to read them in that order. Two values give four bytes.
std::vector<unsigned char> words16(std::initializer_list<std::uint16_t> values) {
    std::vector<unsigned char> bytes(values.size() * 2);
    std::size_t i = 0;
    for (std::uint16_t v : values) {
        std::memcpy(bytes.data() + 2 * i++, &v, 2);
    }
    return bytes;
}

// Feeds whole frames, data in pieces of `chunk` bytes, and takes the image.
std::unique_ptr<KRVPixmap> assemble(
    ScanFrameAssembler& a,
    const std::vector<std::pair<ScanFrameParameters, std::vector<unsigned char>>>& frames,
    KRVString& error, std::size_t chunk = 3) {
    // A frame goes through begin_frame, add_data and end_frame in that order. The first refusal
    // returns null with the message the assembler left in `error`. Nothing is reset here, so a
    // caller that wants to use the assembler again must call reset() itself.
    for (const auto& [p, data] : frames) {
        if (!a.begin_frame(p, error)) {
            return nullptr;
        }
        // Pieces of 3 bytes cut across samples and rows: a 4-byte row of 16-bit grey arrives as 3
        // and 1, splitting its second sample. The assembler therefore has to carry partial rows
        // between calls. A frame with no data skips the loop and goes straight to end_frame.
        for (std::size_t at = 0; at < data.size(); at += chunk) {
            std::size_t n = std::min(chunk, data.size() - at);
            if (!a.add_data(data.data() + at, n, error)) {
                return nullptr;
            }
        }
        if (!a.end_frame(error)) {
            return nullptr;
        }
    }
    return a.take_image(error);
}

// Flattens the pixmap row by row, then pixel by pixel, with a pixel's samples side by side.
// Expected lists must follow that order: two colour pixels read r, g, b, r, g, b.
std::vector<int> samples(const KRVPixmap& p) {
    std::vector<int> out;
    for (int y = 0; y < p.inq_height(); ++y) {
        for (int x = 0; x < p.inq_width(); ++x) {
            for (int s = 0; s < p.inq_samples_per_pixel(); ++s) {
                out.push_back(p.inq_sample(x, y, s));
            }
        }
    }
    return out;
}

}  // namespace

TEST(ScanFrameAssembler, ConvertsEachSampleLayout) {
    struct Case {
        const char* what;
        ScanFrameParameters p;
        std::vector<unsigned char> data;
        int width, height, spp, bps;
        std::vector<int> expected;
    };
    // Bits are taken from the high end of a byte and widened to 0 or 255, with opposite senses for
    // grey and colour. Grey 0b10100000 starts black, white, black, giving 0, 255, 0; colour
    // 0b10011000 gives 255, 0, 0 and 255, 255, 0, its last two bits being spare. The 99s are row
    // padding and must not appear. With an unknown height, five bytes at two a row make two rows,
    // and the fifth byte is dropped.
    const Case cases[] = {
        {"grey 8 with a padding byte",
         frame(Format::grey, 8, 2, 3, 2),
         {10, 20, 99, 30, 40, 99},
         2,
         2,
         1,
         8,
         {10, 20, 30, 40}},
        {"grey 16", frame(Format::grey, 16, 2, 4, 1), words16({1, 65535}), 2, 1, 1, 16, {1, 65535}},
        {"grey line art: a set bit is black",
         frame(Format::grey, 1, 10, 2, 1),
         {0b10100000, 0b01000000},
         10,
         1,
         1,
         8,
         {0, 255, 0, 255, 255, 255, 255, 255, 255, 0}},
        {"colour 8",
         frame(Format::rgb, 8, 2, 6, 1),
         {1, 2, 3, 4, 5, 6},
         2,
         1,
         3,
         8,
         {1, 2, 3, 4, 5, 6}},
        {"colour 16",
         frame(Format::rgb, 16, 1, 6, 1),
         words16({100, 200, 300}),
         1,
         1,
         3,
         16,
         {100, 200, 300}},
        {"colour line art: a set bit is full light",
         frame(Format::rgb, 1, 2, 1, 1),
         {0b10011000},
         2,
         1,
         3,
         8,
         {255, 0, 0, 255, 255, 0}},
        {"unknown height: the partial last row is dropped",
         frame(Format::grey, 8, 2, 2, -1),
         {1, 2, 3, 4, 5},
         2,
         2,
         1,
         8,
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanFrameAssembler a;
        KRVString error;
        auto image = assemble(a, {{c.p, c.data}}, error);
        // The image is dereferenced below, so a null must end the test here; the assembler's own
        // message then says why.
        ASSERT_NE(image, nullptr) << error.str();
        EXPECT_EQ(image->inq_width(), c.width);
        EXPECT_EQ(image->inq_height(), c.height);
        EXPECT_EQ(image->inq_samples_per_pixel(), c.spp);
        EXPECT_EQ(image->inq_bits_per_sample(), c.bps);
        EXPECT_EQ(samples(*image), c.expected);
    }
}

TEST(ScanFrameAssembler, ThreeSingleColourFramesMakeOneColourImage) {
    ScanFrameAssembler a;
    KRVString error;
    // Frames in any order; the shortest (an unknown height) sets the height.
    auto image = assemble(a,
                          {{frame(Format::blue, 8, 2, 2, -1, false), {7, 8, 9, 9}},
                           {frame(Format::red, 8, 2, 2, -1, false), {1, 2, 1, 1, 1, 1}},
                           {frame(Format::green, 8, 2, 2, -1, true), {4, 5, 6, 6}}},
                          error);
    ASSERT_NE(image, nullptr) << error.str();
    // Blue and green hold 4 bytes, two rows of 2, while red holds 6, three rows. The height is the
    // smallest of these, so red's third row is left out.
    EXPECT_EQ(image->inq_height(), 2);
    // Samples come out as red, green, blue whatever order the frames arrived in: the first pixel
    // takes 1 from red, 4 from green and 7 from blue, although blue was sent first.
    EXPECT_EQ(samples(*image), (std::vector<int>{1, 4, 7, 2, 5, 8, 1, 6, 9, 1, 6, 9}));
}

TEST(ScanFrameAssembler, RefusesWhatAScannerGetsWrong) {
    struct Case {
        const char* what;
        std::vector<std::pair<ScanFrameParameters, std::vector<unsigned char>>> frames;
        const char* error;
    };
    // Two colour pixels need 6 bytes, so a 5-byte row is impossible. One byte of a 2-byte row
    // completes no row, which makes the image empty. In the last case green is marked as the last
    // frame while blue has not come.
    const Case cases[] = {
        {"4-bit samples",
         {{frame(Format::grey, 4, 2, 1, 1), {0}}},
         "The scanner sent 4-bit samples; only 1, 8 and 16 bits can be read."},
        {"rows shorter than their pixels",
         {{frame(Format::rgb, 8, 2, 5, 1), {}}},
         "The scanner announced an image of impossible size (2 pixels in 5 bytes a row, 1 "
         "rows)."},
        {"no width",
         {{frame(Format::grey, 8, 0, 1, 1), {}}},
         "The scanner announced an image of impossible size (0 pixels in 1 bytes a row, 1 "
         "rows)."},
        {"more data than announced",
         {{frame(Format::grey, 8, 2, 2, 1), {1, 2, 3}}},
         "The scanner sent more data than it announced."},
        {"an empty image",
         {{frame(Format::grey, 8, 2, 2, -1), {1}}},
         "The scanner sent an empty image."},
        {"a colour frame sent twice",
         {{frame(Format::red, 8, 1, 1, 1, false), {1}}, {frame(Format::red, 8, 1, 1, 1), {1}}},
         "The scanner sent frames that do not make one image."},
        {"a grey frame after a colour frame",
         {{frame(Format::red, 8, 1, 1, 1, false), {1}}, {frame(Format::grey, 8, 1, 1, 1), {1}}},
         "The scanner sent frames that do not make one image."},
        {"frames of different widths",
         {{frame(Format::red, 8, 1, 1, 1, false), {1}}, {frame(Format::green, 8, 2, 2, 1), {1, 1}}},
         "The scanner sent frames that do not make one image."},
        {"a missing colour frame",
         {{frame(Format::red, 8, 1, 1, 1, false), {1}}, {frame(Format::green, 8, 1, 1, 1), {1}}},
         "The scanner did not send every frame of the image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanFrameAssembler a;
        KRVString error;
        // The refusal may come from any step of assemble(), possibly with a frame still open,
        // which is why reset() is called before the same object is used again.
        EXPECT_EQ(assemble(a, c.frames, error), nullptr);
        EXPECT_EQ(error, c.error);
        // The assembler starts afresh after a refusal.
        a.reset();
        // A separate string keeps the first refusal's message from being mistaken for one from the
        // second run.
        KRVString again;
        EXPECT_NE(assemble(a, {{frame(Format::grey, 8, 1, 1, 1), {5}}}, again), nullptr)
            << again.str();
    }
}

TEST(ScanFrameAssembler, HoldsAnImageToItsByteLimit) {
    KRVString error;
    ScanFrameAssembler announced(100);
    // Eleven rows of 10 bytes make 110, over the limit of 100, so the announcement alone is
    // refused before any data is sent.
    EXPECT_FALSE(announced.begin_frame(frame(Format::grey, 8, 10, 10, 11), error));
    EXPECT_EQ(error, "The scanned image would be too large to hold.");

    // A scanner of unknown height is stopped once it has sent too much.
    ScanFrameAssembler unknown(100);
    ASSERT_TRUE(unknown.begin_frame(frame(Format::grey, 8, 10, 10, -1), error));
    std::vector<unsigned char> data(60, 1);
    // The first 60 bytes fit within 100; the second 60 would bring the total to 120, so the
    // refusal falls on that call.
    EXPECT_TRUE(unknown.add_data(data.data(), data.size(), error));
    EXPECT_FALSE(unknown.add_data(data.data(), data.size(), error));
    EXPECT_EQ(error, "The scanned image would be too large to hold.");

    // Under the default limit, a single row of 131073 pixels is already refused when announced.
    // Only the refusal is checked here, not its message.
    ScanFrameAssembler wide;
    EXPECT_FALSE(wide.begin_frame(frame(Format::grey, 8, 131073, 131073, 1), error));
}
