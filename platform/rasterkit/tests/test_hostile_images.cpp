// Image files are outside input: hostile headers are refused with a message
// before the image cache sees them, never with a crash, an abort, a hang or
// an allocation the file does not justify.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"

namespace {

std::string data_file(const char* name) {
    return celvan_test::source_path("platform/rasterkit/tests/data/") + name;
}

// A little-endian DPX generic header of 2048 bytes, valid as far as the
// fields below go, followed by `pixels` bytes.
std::vector<std::uint8_t> dpx_file(std::uint32_t width, std::uint32_t height,
                                   std::uint16_t elements, std::uint32_t user_size,
                                   std::size_t pixels) {
    std::vector<std::uint8_t> b(2048 + pixels, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    b[0] = 'X';
    b[1] = 'P';
    b[2] = 'D';
    b[3] = 'S';
    put32(4, 2048);
    std::memcpy(&b[8], "V2.0", 4);
    put32(16, static_cast<std::uint32_t>(b.size()));
    put32(24, 1664);
    put32(28, 384);
    put32(32, user_size);
    b[770] = static_cast<std::uint8_t>(elements);
    b[771] = static_cast<std::uint8_t>(elements >> 8);
    put32(772, width);
    put32(776, height);
    b[800] = 50;  // RGB
    b[803] = 8;   // bits
    put32(808, 2048);
    return b;
}

}  // namespace

// The reason each of the hostile files every program is tested with is
// refused for (part of the message).
const char* hostile_reason(const std::string& name) {
    static const struct {
        const char* name;
        const char* reason;
    } k_reasons[] = {
        {"run.sgi", "the image library stopped while decoding it"},
        {"third.jpg", "it is cut short: it ends before its last scan does"},
        // Cut in its last scan: from its markers no different from a whole
        // file that lacks only its end marker.
        {"half.jpg", "it has no end marker: its last scan may be cut short"},
        {"noend.jpg", "it has no end marker: its last scan may be cut short"},
        {"tile.tif", "its tiles are damaged"},
        {"tilergb.tif", "its tiles are damaged"},
        {"map.tga", "its colour map has 2 entries, a pixel names entry 200"},
        {"maprun.tga", "its colour map has 2 entries, a pixel names entry 200"},
        {"page.tif", "65535 x 65535 pixels need 32768 MB, beyond the limits"},
        {"screen.gif", "65535 x 65535 pixels need 32768 MB, beyond the limits"},
        {"stall.gif", "20000 x 20000 pixels need 3052 MB, beyond the limits"},
        {"frame.gif", "its frame of 65535 x 65535 pixels cannot be decoded from the 2 bytes"},
        {"compression.tif", "its pixels are stored with a compression that cannot be read (12345)"},
        {"cut.cin", "it is cut short: its pixels need 12288 bytes, the file holds 0"},
        {"offset.cin", "its header places the image outside the file"},
        {"past.png", "its pixel data runs on past the end of its image"},
    };
    for (const auto& r : k_reasons) {
        if (name == r.name) {
            return r.reason;
        }
    }
    ADD_FAILURE() << "no reason for " << name;
    return "";
}

TEST(HostileImages, AreRefusedWithAMessageByEveryReader) {
    ScratchFolder dir;
    write_file_bytes(dir / "elements.dpx", dpx_file(4, 4, 40000, 0, 48));
    write_file_bytes(dir / "user.dpx", dpx_file(4, 4, 1, 1u << 30, 48));
    write_file_bytes(dir / "wide.dpx", dpx_file(1u << 31, 4, 1, 0, 48));
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;  // part of the message
        // Refused when its pixels are decoded: its header is sound.
        bool pixels = false;
    };
    std::vector<Case> cases = {
        // Found by fuzzing: the first ended the process in an assertion of
        // the image cache, the second cost half a minute and gigabytes.
        {data_file("abort-3196.dpx"), ""},
        {data_file("slow-2050.dpx"), ""},
        // 92 bytes whose header claims a 1.5 GB text attribute: read as it
        // claims, a minute and gigabytes.
        {data_file("huge-attribute-92.exr"), "more than the file holds"},
        {dir / "elements.dpx", "image elements"},
        {dir / "user.dpx", "user data"},
        {dir / "wide.dpx", "limits"},
        // Opening a FIFO for reading would wait for a writer for ever.
        {dir / "fifo.png", "not a regular file"},
    };
    // Files others handed us: the GIFs ended the process (the library threw
    // out of its reader) or stalled it for half a minute at 1.7 GB; the
    // TIFF and the Cineon files read as whatever memory held.
    // The SGI file ended the process in an assertion of the library's
    // decoder; the cut progressive JPEGs were drawn from the scans they
    // still held, without a word. The tiled TIFFs took 4 GB and more for
    // a tile of a 32 x 32 image; the colour-mapped Targas were drawn from
    // whatever memory lay past their maps. The PNG whose pixel data runs
    // on for 6 GiB was inflated to its end twice, for 40 seconds, then
    // drawn without a word.
    for (const hostile_images::File& f : hostile_images::files()) {
        write_file_bytes(dir / f.name, f.bytes);
        cases.push_back(
            {dir / f.name, hostile_reason(f.name), f.name == "run.sgi" || f.name == "past.png"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string start = "Could not read '" + c.path + "': ";
        ImageFileInfo info;
        std::string message;
        if (c.pixels) {
            ASSERT_TRUE(ImageFileAccess::open_image(c.path, info, message)) << message;
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.width) * info.height *
                                             info.samples_per_pixel);
            EXPECT_FALSE(ImageFileAccess::read_pixels(
                c.path, 0, 0, 0, info.width, info.height, info.samples_per_pixel, 8, pixels.data(),
                static_cast<std::size_t>(info.width) * info.samples_per_pixel, message));
        } else {
            EXPECT_FALSE(ImageFileAccess::open_image(c.path, info, message));
        }
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_NE(message.find(c.reason, start.size()), std::string::npos) << message;
        if (!c.pixels) {
            EXPECT_FALSE(ImageFileAccess::open_image(c.path, info, message, false));
        }
        for (BitmapProvider* p : {inq_bitmap_provider_8(), inq_bitmap_provider_16()}) {
            const int id = p->new_image_id(KRVString(c.path));
            MipMap* m = p->lock(id);
            if (c.pixels) {
                ASSERT_NE(m, nullptr) << "the header reads";
                EXPECT_EQ(m->inq_level_pixmap(0), nullptr);
                EXPECT_EQ(m->inq_error_msg().str(), start + c.reason);
                p->unlock(id);
            } else {
                EXPECT_EQ(m, nullptr);
                EXPECT_EQ(p->inq_error_msg(id).str().rfind(start, 0), 0u)
                    << p->inq_error_msg(id).str();
            }
            p->delete_object_id(id);
        }
        // Read tile by tile; one whose header reads has its tiles read at once.
        TiledMipMap tiled(KRVString(c.path), TiledMipMap::k_tiled, nullptr, nullptr, 0, c.pixels);
        EXPECT_FALSE(tiled.inq_is_loaded());
        if (c.pixels) {
            EXPECT_EQ(tiled.inq_error_msg().str(), start + c.reason);
        }
    }
    // The same headers with their pixels present read: the DPX file, and
    // the whole progressive JPEG.
    write_file_bytes(dir / "good.dpx", dpx_file(4, 4, 1, 0, 48));
    write_file_bytes(dir / "whole.jpg", hostile_images::progressive_jpeg(64, 48));
    for (const char* name : {"good.dpx", "whole.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.width) * info.height *
                                         info.samples_per_pixel);
        EXPECT_TRUE(ImageFileAccess::read_pixels(
            path, 0, 0, 0, info.width, info.height, info.samples_per_pixel, 8, pixels.data(),
            static_cast<std::size_t>(info.width) * info.samples_per_pixel, message))
            << message;
    }
}

// Refused, a hostile header also costs next to nothing: the process grows by
// far less than what the header claims (measured in a process of its own,
// whose peak size no earlier test has raised).
TEST(HostileImages, AnEXRHeaderClaimingGigabytesIsRefusedWithoutAllocatingThem) {
    const std::string path = data_file("huge-attribute-92.exr");
    fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        ImageFileInfo info;
        std::string message;
        const bool opened = ImageFileAccess::open_image(path, info, message);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long grown_kb = after.ru_maxrss - before.ru_maxrss;
        ::_exit(opened ? 1 : grown_kb > 64 * 1024 ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it opened; 2: the process grew by over 64 MB";
}

// Refused, each of the files others handed us costs next to nothing too:
// the GIFs that claim gigabytes never get them. Each is read in a process
// of its own (whose peak size no earlier read has raised) that would end
// by the library's exception or grow by gigabytes before.
TEST(HostileImages, FilesClaimingGigabytesAreRefusedWithoutAllocatingThem) {
    ScratchFolder dir;
    for (const hostile_images::File& f : hostile_images::files()) {
        SCOPED_TRACE(f.name);
        const std::string path = dir / f.name;
        write_file_bytes(path, f.bytes);
        fflush(nullptr);
        const int code = run_bounded(
            [&] {
                rusage before{};
                ::getrusage(RUSAGE_SELF, &before);
                ImageFileInfo info;
                std::string message;
                // Also as a tiled image would be read, whose budget is larger;
                // a header that reads has its pixels read too.
                bool opened = ImageFileAccess::open_image(path, info, message) ||
                              ImageFileAccess::open_image(path, info, message, false);
                if (opened) {
                    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.width) *
                                                     info.height * info.samples_per_pixel);
                    opened = ImageFileAccess::read_pixels(
                        path, 0, 0, 0, info.width, info.height, info.samples_per_pixel, 8,
                        pixels.data(),
                        static_cast<std::size_t>(info.width) * info.samples_per_pixel, message);
                }
                rusage after{};
                ::getrusage(RUSAGE_SELF, &after);
                const long grown_kb = after.ru_maxrss - before.ru_maxrss;
                return opened ? 1 : grown_kb > 64 * 1024 ? 2 : 0;
            },
            600);
        EXPECT_EQ(code, 0) << "1: it read; 2: the process grew by over 64 MB; other: it crashed";
    }
}

// Readers that note a failure yet answer as if they had decoded the
// pixels: the pixels are refused with the reader's reason, never handed on
// as whatever memory held: a JPEG cut short, and a TIFF of JPEG strips
// (read by the library) whose first strip is overwritten. Asked again,
// they fail again.
TEST(HostileImages, PixelsTheReaderCouldNotDecodeAreRefused) {
    ScratchFolder dir;
    const TestPixels px = TestPixels::gradient(64, 48, 3, 8);
    ImageFileAccess::WriteOptions jpeg;
    jpeg.compression = "jpeg";
    std::string message;
    const std::string whole_jpeg = dir / "whole.jpg";
    ASSERT_TRUE(ImageFileAccess::write_image("jpeg", whole_jpeg, px.view(), jpeg, message))
        << message;
    std::vector<std::uint8_t> bytes = read_file_bytes(whole_jpeg);
    bytes.resize(bytes.size() * 9 / 10);
    write_file_bytes(dir / "cut.jpg", bytes);
    const std::string jpeg_tiff = dir / "jpeg.tif";
    ASSERT_TRUE(ImageFileAccess::write_image("tiff", jpeg_tiff, px.view(), jpeg, message))
        << message;
    bytes = read_file_bytes(jpeg_tiff);
    // The first half of the first strip, where its markers are, becomes
    // noise.
    TIFF* tif = TIFFOpen(jpeg_tiff.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    const std::uint64_t strip_at = TIFFGetStrileOffset(tif, 0);
    const std::uint64_t strip_size = TIFFGetStrileByteCount(tif, 0);
    TIFFClose(tif);
    ASSERT_LE(strip_at + strip_size, bytes.size());
    for (std::uint64_t i = strip_at; i < strip_at + strip_size / 2; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37);
    }
    write_file_bytes(dir / "noise.tif", bytes);
    for (const char* name : {"cut.jpg", "noise.tif"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        ImageFileInfo info;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.width) * info.height * 3);
        EXPECT_FALSE(ImageFileAccess::read_pixels(
            path, 0, 0, 0, info.width, info.height, 3, 8, pixels.data(),
            static_cast<std::size_t>(info.width) * 3, message));
        const std::string start = "Could not read '" + path + "': its pixels are damaged: ";
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        // The same through the bitmap providers, as the programs read them.
        BitmapProvider* p = inq_bitmap_provider_8();
        const int id = p->new_image_id(KRVString(path));
        MipMap* m = p->lock(id);
        ASSERT_NE(m, nullptr) << "the header reads";
        EXPECT_EQ(m->inq_level_pixmap(0), nullptr);
        EXPECT_EQ(m->inq_error_msg().str().rfind(start, 0), 0u) << m->inq_error_msg().str();
        p->unlock(id);
        p->delete_object_id(id);
        ImageFileAccess::invalidate(path);
    }
    // The whole files read.
    for (const std::string& path : {whole_jpeg, jpeg_tiff}) {
        ImageFileInfo info;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.width) * info.height * 3);
        EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 0, info.width, info.height, 3, 8,
                                                 pixels.data(),
                                                 static_cast<std::size_t>(info.width) * 3, message))
            << message;
    }
}

TEST(HostileImages, WholeImagesMustFitTheImageMemorySettingTiledOnesOnlyTheHardLimit) {
    ScratchFolder dir;
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    // Decoded whole at 16 bits, 4096 x 2100 RGBA pixels take 4096 * 2100 *
    // 4 * 2 bytes: just over 64 MB, the smallest setting.
    ASSERT_TRUE(KRVDefaults::set_default("ImageCacheMB", 64));
    TestPixels px(4096, 2100, 4, 8);
    ImageFileAccess::WriteOptions options;
    options.compression = "lzw";
    std::string message;
    const std::string path = dir / "big.tif";
    ASSERT_TRUE(ImageFileAccess::write_image("tiff", path, px.view(), options, message)) << message;
    ImageFileInfo info;
    EXPECT_FALSE(ImageFileAccess::open_image(path, info, message));
    EXPECT_NE(message.find("ImageCacheMB"), std::string::npos) << message;
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message, false)) << message;
    ASSERT_TRUE(KRVDefaults::set_default("ImageCacheMB", 128));
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
    ImageFileAccess::invalidate(path);
}
