// Files are read through the image library in a process of its own: when
// the library ends it (an assertion on a damaged file), stalls it or lets
// it take memory without end, the read fails with the file's name and the
// next file is read in a new one; the program goes on.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/tests/LibraryReads.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/HostileImageFiles.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CELVAN_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CELVAN_TEST_SANITIZED 1
#endif

namespace {

using library_reads::open_stops;
using library_reads::stopped;
using library_reads::write_png;

// Opens path and reads all its pixels as 8-bit RGB; the message when
// either fails, empty when both succeed.
std::string read_rgb(const std::string& path, std::vector<std::uint8_t>* pixels = nullptr) {
    return library_reads::read_all(path, 3, pixels);
}

}  // namespace

// The SGI file whose row overruns its image ends the reader process in an
// assertion of the library's decoder (it ended the program before). The
// read fails naming the file; a PNG opened before it still reads (opened
// again in the new process), and so does the next file.
TEST(ImageReaderProcess, AfterTheLibraryStopsTheNextFileIsReadInANewProcess) {
    ScratchFolder dir;
    const std::string before = dir / "before.png";
    const std::string after = dir / "after.png";
    const std::string sgi = dir / "run.sgi";
    const TestPixels px = write_png(before);
    write_png(after);
    write_file_bytes(sgi, hostile_images::sgi_long_run());

    ImageReaderProcess::stop_all_for_tests();
    ImageFileInfo info;
    std::string message;
    ASSERT_TRUE(ImageFileAccess::open_image(before, info, message)) << message;
    const std::vector<int> first = ImageReaderProcess::inq_process_ids();
    ASSERT_EQ(first.size(), 1u);

    EXPECT_EQ(read_rgb(sgi), stopped(sgi));
    EXPECT_EQ(ImageReaderProcess::inq_running(), 0);
    // Stopped and reaped, not left behind: the reader that read the PNG
    // without the library too, ended once the library was wanted.
    EXPECT_EQ(::kill(first[0], 0), -1);
    EXPECT_EQ(errno, ESRCH);
    const int starts = ImageReaderProcess::inq_starts();

    std::vector<std::uint8_t> rgb(px.bytes.size());
    EXPECT_TRUE(
        ImageFileAccess::read_pixels(before, 0, 0, 0, 24, 16, 3, 8, rgb.data(), 24 * 3, message))
        << message;
    EXPECT_EQ(rgb, px.bytes);
    const std::vector<int> second = ImageReaderProcess::inq_process_ids();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(ImageReaderProcess::inq_starts(), starts + 1);
    EXPECT_EQ(read_rgb(after, &rgb), "");
    EXPECT_EQ(rgb, px.bytes);
    EXPECT_EQ(ImageReaderProcess::inq_process_ids(), second);
    for (const std::string& path : {before, after, sgi}) {
        ImageFileAccess::invalidate(path);
    }
}

// A reader process that never answers (the test build, made to stall) is
// stopped at the time limit: the read fails naming the file, and the next
// read, in a new process of the shipped reader, succeeds. In a process of
// its own, where no reader runs yet.
TEST(ImageReaderProcess, AStalledReadIsStoppedAtTheTimeLimit) {
    ScratchFolder dir;
    const std::string png = dir / "page.png";
    write_png(png);
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            ImageReaderProcess::set_time_limits(0.2, 0.2);
            if (!open_stops(png)) {
                return 1;
            }
            if (ImageReaderProcess::inq_running() != 0) {
                return 2;
            }
            ImageReaderProcess::use_trial_reader_for_tests("");
            ImageReaderProcess::set_time_limits(0, 0);
            return read_rgb(png).empty() ? 0 : 3;
        },
        600);
    EXPECT_EQ(code, 0) << "1: the stalled read did not fail as stopped; 2: the stalled process "
                          "was kept; 3: the next read failed";
}

// The reader process may take the memory of its request's pixels, its
// share of the library's cache and what the library itself takes, not the
// image memory setting (several readers would each take that): one made to
// take memory until it is refused as it opens a file (for the test) gets
// about the cache's quarter of the 4 GB setting and the library's 320 MB
// and 16 MB a processor, not the tens of gigabytes an unlimited process
// gets, nor the setting. In a process of its own.
TEST(ImageReaderProcess, ItsMemoryIsLimitedByItsRequestAndItsShareOfTheCache) {
#ifdef CELVAN_TEST_SANITIZED
    GTEST_SKIP() << "sanitizers reserve address space beyond any limit; the reader goes without";
#endif
    ScratchFolder dir;
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    const std::string png = dir / "page.png";
    write_png(png);
    ASSERT_TRUE(KRVDefaults::set_default("ImageCacheMB", 4096));
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("hoard");
            // A quarter of the setting, as the bitmap providers set it.
            ImageFileAccess::set_cache_megabytes(1024);
            ImageFileInfo info;
            std::string message;
            const std::string start = "Could not read '" + png + "': it held ";
            if (ImageFileAccess::open_image(png, info, message) || message.rfind(start, 0) != 0) {
                return 255;
            }
            // In units of 64 MB, the size of what it takes at a time.
            return std::atoi(message.c_str() + start.size()) / 64;
        },
        600);
    // No pixels, 1024 MB of cache and the library's share, less what the
    // reader already took, where the setting alone would be 64 units and a
    // process without a limit takes 1024.
    const int most = (1024 + 320 + 16 * static_cast<int>(std::thread::hardware_concurrency())) / 64;
    EXPECT_GE(code, 16);
    EXPECT_LE(code, most) << "it took " << code * 64 << " MB";
}

// The shipped reader acts out no fault, whatever the environment it
// inherits holds: the variable that once chose one, left set in a shell,
// no longer fails every image.
TEST(ImageReaderProcess, TheShippedReaderIgnoresTheOldTrialVariable) {
    ScratchFolder dir;
    const std::string png = dir / "page.png";
    const TestPixels px = write_png(png);
    ImageReaderProcess::stop_all_for_tests();
    for (const char* fault : {"stall", "hoard"}) {
        SCOPED_TRACE(fault);
        ScopedEnv trial("CELVAN_IMAGE_READER_TRIAL", fault);
        std::vector<std::uint8_t> rgb;
        EXPECT_EQ(read_rgb(png, &rgb), "");
        EXPECT_EQ(rgb, px.bytes);
        EXPECT_EQ(ImageReaderProcess::inq_running(), 1);
        ImageReaderProcess::stop_all_for_tests();
        EXPECT_EQ(ImageReaderProcess::inq_running(), 0);
        ImageFileAccess::invalidate(png);
    }
}

// A request made on the thread that set the wait pump lets it paint about
// every 20 ms while the reader works, the time waited growing, and tells it
// once when the wait is over; a request on another thread waits without
// it. The stalled reader is the test build's. In a process of its own.
TEST(ImageReaderProcess, AWaitOnTheUserInterfaceThreadIsPumped) {
    ScratchFolder dir;
    const std::string png = dir / "page.png";
    write_png(png);
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            ImageReaderProcess::set_time_limits(1, 1);
            std::vector<double> waited;
            std::vector<std::thread::id> pumped_on;
            int ended = 0;
            ImageReaderProcess::set_wait_pump({[&](double seconds) {
                                                   waited.push_back(seconds);
                                                   pumped_on.push_back(std::this_thread::get_id());
                                               },
                                               [&] { ++ended; }});
            if (!open_stops(png)) {
                return 1;
            }
            if (waited.empty() || ended != 1 || waited.back() < 0.5 ||
                !std::is_sorted(waited.begin(), waited.end())) {
                return 2;
            }
            // On another thread: no pump.
            const std::size_t before = waited.size();
            ImageFileInfo info;
            std::string message;
            std::thread other([&] { ImageFileAccess::open_image(png, info, message); });
            other.join();
            if (waited.size() != before || ended != 1 || message != stopped(png)) {
                return 3;
            }
            for (std::thread::id id : pumped_on) {
                if (id != std::this_thread::get_id()) {
                    return 4;
                }
            }
            // Removed, it is not called.
            ImageReaderProcess::set_wait_pump({});
            ImageFileAccess::open_image(png, info, message);
            return waited.size() == before && ended == 1 ? 0 : 5;
        },
        600);
    EXPECT_EQ(code, 0) << "1: the stalled open did not fail as stopped; 2: the wait was not "
                          "pumped as it grew, or ended was not told once; 3: another thread's "
                          "wait pumped; 4: the pump ran on another thread; 5: a removed pump ran";
}

// Killed, a program takes its reader process with it: the process watches
// its end of the channel.
TEST(ImageReaderProcess, EndsWhenTheProgramIsKilled) {
    ScratchFolder dir;
    const std::string png = dir / "page.png";
    write_png(png);
    const int code = run_bounded(
        [&] {
            int fds[2];
            if (::pipe(fds) != 0) {
                return 1;
            }
            const pid_t program = ::fork();
            if (program == 0) {
                const bool read = read_rgb(png).empty();
                const std::vector<int> ids = ImageReaderProcess::inq_process_ids();
                const int reader = read && ids.size() == 1 ? ids[0] : 0;
                const ssize_t told = ::write(fds[1], &reader, sizeof reader);
                (void)told;
                for (;;) {
                    ::pause();
                }
            }
            int reader = 0;
            if (program < 0 || ::read(fds[0], &reader, sizeof reader) != sizeof reader ||
                reader == 0) {
                return 2;
            }
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
            // Waits for the reader process to end, however long it takes.
            const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, reader, 0));
            if (pidfd < 0) {
                return errno == ESRCH ? 0 : 3;
            }
            pollfd p{pidfd, POLLIN, 0};
            while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
            }
            return 0;
        },
        600);
    EXPECT_EQ(code, 0) << "1, 2: the program did not start a reader process; "
                       << bounded_run_timed_out << ": the reader process outlived the program";
}

// Parts of levels are read through it as tiled images read them: a tiled,
// mipmapped TIFF of JPEG tiles (which only the library decodes), a part of
// each level reaching past its right edge, into rows longer than the part.
// Inside the level the part has the level's pixels, outside it is
// transparent, and the rest of each row is left alone.
TEST(ImageReaderProcess, PartsOfLevelsAreReadThroughIt) {
    ScratchFolder dir;
    const std::string path = dir / "tiles.tif";
    ImageFileAccess::WriteOptions jpeg;
    jpeg.compression = "jpeg";
    jpeg.quality = 95;
    std::string message;
    ASSERT_TRUE(ImageFileAccess::write_tiled_tiff(
        path, 600, 400, 3, 8, 256, jpeg,
        [](int level, int x0, int y0, int x1, int y1, std::uint8_t* dest, std::size_t row) {
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    std::uint8_t* p = dest + (y - y0) * row + (x - x0) * 3;
                    p[0] = static_cast<std::uint8_t>(x / 3 + level * 40);
                    p[1] = static_cast<std::uint8_t>(y / 2);
                    p[2] = static_cast<std::uint8_t>((x + y) / 4);
                }
            }
            return true;
        },
        nullptr, message))
        << message;
    ImageFileInfo info;
    ASSERT_TRUE(ImageFileAccess::open_image(path, info, message, false)) << message;
    ASSERT_TRUE(info.tiled);
    ASSERT_GT(info.levels, 1);
    EXPECT_NE(ImageReaderProcess::inq_running(), 0) << "the library reads it";
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        const int w = ImageFileAccess::level_size(600, level);
        const int h = ImageFileAccess::level_size(400, level);
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(w) * h * 3);
        ASSERT_TRUE(ImageFileAccess::read_pixels(path, level, 0, 0, w, h, 3, 8, whole.data(),
                                                 static_cast<std::size_t>(w) * 3, message))
            << message;
        const int x0 = w / 3, y0 = h / 4, x1 = w + 20, y1 = h / 2;
        const std::size_t row = static_cast<std::size_t>(x1 - x0) * 3 + 17;
        std::vector<std::uint8_t> part(row * (y1 - y0), 0xAB);
        ASSERT_TRUE(ImageFileAccess::read_pixels(path, level, x0, y0, x1, y1, 3, 8, part.data(),
                                                 row, message))
            << message;
        int differences = 0;
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* got = part.data() + (y - y0) * row;
            for (int x = x0; x < x1; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int want =
                        x < w ? whole[(static_cast<std::size_t>(y) * w + x) * 3 + c] : 0;
                    differences += got[(x - x0) * 3 + c] != want;
                }
            }
            for (std::size_t b = static_cast<std::size_t>(x1 - x0) * 3; b < row; ++b) {
                differences += got[b] != 0xAB;
            }
        }
        EXPECT_EQ(differences, 0);
    }
    ImageFileAccess::invalidate(path);
}
