// Image files are outside input: hostile headers are refused with a message
// before the image cache sees them, never with a crash, an abort, a hang or
// an allocation the file does not justify.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "tests/fixtures/BuildPaths.h"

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

TEST(HostileImages, AreRefusedWithAMessageByEveryReader) {
    ScratchFolder dir;
    write_file_bytes(dir / "elements.dpx", dpx_file(4, 4, 40000, 0, 48));
    write_file_bytes(dir / "user.dpx", dpx_file(4, 4, 1, 1u << 30, 48));
    write_file_bytes(dir / "wide.dpx", dpx_file(1u << 31, 4, 1, 0, 48));
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;  // part of the message
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string start = "Could not read '" + c.path + "': ";
        ImageFileInfo info;
        std::string message;
        EXPECT_FALSE(ImageFileAccess::open_image(c.path, info, message));
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_NE(message.find(c.reason, start.size()), std::string::npos) << message;
        EXPECT_FALSE(ImageFileAccess::open_image(c.path, info, message, false));
        for (BitmapProvider* p : {inq_bitmap_provider_8(), inq_bitmap_provider_16()}) {
            const int id = p->new_image_id(KRVString(c.path));
            EXPECT_EQ(p->lock(id), nullptr);
            EXPECT_EQ(p->inq_error_msg(id).str().rfind(start, 0), 0u) << p->inq_error_msg(id).str();
            p->delete_object_id(id);
        }
        TiledMipMap tiled(KRVString(c.path), TiledMipMap::k_tiled, nullptr, nullptr, 0, false);
        EXPECT_FALSE(tiled.inq_is_loaded());
    }
    // The same header with its pixels present reads.
    write_file_bytes(dir / "good.dpx", dpx_file(4, 4, 1, 0, 48));
    ImageFileInfo info;
    std::string message;
    ASSERT_TRUE(ImageFileAccess::open_image(dir / "good.dpx", info, message)) << message;
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 4);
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
