// Writes cut short by the file-size limit or a full disk: every writer must
// report a write error, leave nothing under the final name and no temporary
// file. Each write runs in a child process, so the limit binds only there
// and no privileges are needed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

namespace {

// A pixmap that compresses poorly, so LZW files are large enough to cut.
KRVPixmap noisy_pixmap(int w, int h, int spp, int bits) {
    KRVPixmap p(w, h, spp, bits);
    const unsigned max = bits == 8 ? 255u : 65535u;
    unsigned state = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < spp; ++c) {
                state = state * 1103515245u + 12345u;
                p.set_sample(x, y, c, static_cast<int>((state >> 8) % (max + 1)));
            }
        }
    }
    return p;
}

struct Outcome {
    bool ok = false;
    int failure = -1;
    std::string message;
};

// Runs write in a child whose files may grow to at most limit bytes, with
// SIGXFSZ ignored so an oversized write fails with EFBIG instead of ending
// the child. Returns what the child reported.
template <class Write>
Outcome write_with_limit(rlim_t limit, Write write) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {};
        rl.rlim_cur = rl.rlim_max = limit;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        Outcome o = write();
        std::string report =
            std::string(o.ok ? "1" : "0") + " " + std::to_string(o.failure) + " " + o.message;
        ssize_t n = ::write(pipe_fds[1], report.data(), report.size());
        (void)n;
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buf[512];
    ssize_t n = 0;
    while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) {
        report.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    Outcome o;
    const std::size_t first = report.find(' ');
    const std::size_t second = report.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        ADD_FAILURE() << "no report from the child: '" << report << "'";
        return o;
    }
    o.ok = report[0] == '1';
    o.failure = std::stoi(report.substr(first + 1, second - first - 1));
    o.message = report.substr(second + 1);
    return o;
}

struct WriterCase {
    const char* writer;
    int variant;
    int spp;
    int bits;
};

}  // namespace

TEST(CutShortWrites, EveryWriterReportsAWriteErrorAndLeavesNoFile) {
    const WriterCase writers[] = {
        {"TiffWriter", 1, 3, 8},     {"TiffWriter", 0, 3, 8},  {"TiffWriter", 0, 4, 16},
        {"TiffWriter", 1, 4, 16},    {"TargaWriter", 0, 4, 8}, {"YUVWriter", 0, 3, 16},
        {"YIQWriter", 1, 3, 16},     {"PictWriter", 0, 3, 8},  {"CinesiteWriter", 1, 3, 16},
        {"CinesiteWriter", 0, 4, 8},
    };
    // Half the frame, and the last few per cent of it, where buffered
    // writes that are never checked used to go unnoticed.
    const double fractions[] = {0.5, 0.95, 0.99};
    for (const WriterCase& w : writers) {
        KRVPixmap pixmap = noisy_pixmap(160, 120, w.spp, w.bits);
        ScratchFolder full;
        std::unique_ptr<KRVPixmapWriter> writer(
            KRVPixmapWriterDescriptor::find(w.writer)->new_writer(w.variant));
        ASSERT_TRUE(writer->write_pixmap(full / "frame", &pixmap)) << writer->inq_error_msg().str();
        const auto size =
            fs::file_size(writer->inq_path_with_extension(KRVString(full / "frame")).str());
        for (double fraction : fractions) {
            SCOPED_TRACE(testing::Message() << w.writer << " " << w.variant << " " << w.bits
                                            << " bits, limit " << fraction << " of " << size);
            ScratchFolder cut;
            const Outcome o =
                write_with_limit(static_cast<rlim_t>(size * fraction), [&]() -> Outcome {
                    if (writer->write_pixmap(cut / "frame", &pixmap)) {
                        return {true, 0, ""};
                    }
                    return {false, writer->inq_failure_type(), writer->inq_error_msg().str()};
                });
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(o.failure, KRVPixmapWriter::k_write_error) << o.message;
            EXPECT_EQ(o.message, std::strerror(EFBIG));
            EXPECT_EQ(list_folder(cut.path()), "");
        }
    }
}

TEST(CutShortWrites, WriteTiffFileFailsWithoutAFileOrATemporary) {
    KRVPixmap pixmap = noisy_pixmap(160, 120, 3, 16);
    ScratchFolder full;
    ASSERT_TRUE(write_tiff_file(pixmap, full / "a.tiff", TiffWriter::k_uncompressed, 0.0f, true));
    const auto size = fs::file_size(full / "a.tiff");
    ScratchFolder cut;
    const Outcome o = write_with_limit(static_cast<rlim_t>(size * 0.98), [&]() -> Outcome {
        std::string message;
        bool ok = TiffWriter::write_tiff_file(pixmap, cut / "a.tiff", TiffWriter::k_uncompressed,
                                              0.0f, true, &message);
        return {ok, 0, message};
    });
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find(std::strerror(EFBIG)), std::string::npos) << o.message;
    EXPECT_EQ(list_folder(cut.path()), "");
}

TEST(CutShortWrites, TiledFilesCutAnywhereFailWithoutAFileOrATemporary) {
    KRVPixmap pixmap = noisy_pixmap(300, 200, 3, 8);
    for (int compression : {0, 1}) {
        TiledMipMap image(&pixmap, false);
        ScratchFolder full;
        ASSERT_TRUE(image.write_tiled_file(full / "a.ttif", compression, 0.0f, nullptr))
            << image.inq_write_error_msg().str();
        const auto size = fs::file_size(full / "a.ttif");
        // Half way through the tiles, and in the last directory, which the
        // TIFF library writes when it closes the file.
        for (rlim_t limit : {static_cast<rlim_t>(size / 2), static_cast<rlim_t>(size - 8)}) {
            SCOPED_TRACE(testing::Message()
                         << "compression " << compression << ", limit " << limit << " of " << size);
            ScratchFolder cut;
            const Outcome o = write_with_limit(limit, [&]() -> Outcome {
                bool ok = image.write_tiled_file(cut / "a.ttif", compression, 0.0f, nullptr);
                return {ok, 0, image.inq_write_error_msg().str()};
            });
            EXPECT_FALSE(o.ok);
            EXPECT_FALSE(o.message.empty());
            EXPECT_EQ(list_folder(cut.path()), "");
        }
    }
}

TEST(CutShortWrites, AFullDiskIsAWriteErrorOfTheFileNotOfTheLibrary) {
    // /dev/full takes no byte: every write fails with ENOSPC, as on a full
    // disk.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    KRVPixmap pixmap = noisy_pixmap(64, 48, 4, 8);
    const RasterBuffer view = KRVPixmapWriter::view_of(pixmap);
    struct Case {
        const char* format;
        const char* compression;
    };
    for (Case c : {Case{"tiff", "none"}, Case{"tiff", "lzw"}, Case{"targa", "none"}}) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.compression);
        ImageFileAccess::WriteOptions options;
        options.compression = c.compression;
        ImageFileAccess::WriteResult result;
        std::string message;
        EXPECT_FALSE(
            ImageFileAccess::write_image(c.format, "/dev/full", view, options, message, &result));
        EXPECT_TRUE(result.io_failure);
        EXPECT_EQ(message, std::strerror(ENOSPC));
    }
}
