// Reads through the image library go to a small pool of reader processes:
// started as reads find every running one busy, up to the CPUs the program
// may run on and four; a reader stalled or killed costs its own request at
// most, never another thread's, and never a good file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/FileMipMap.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/tests/LibraryReads.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ReaderStates.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until done() holds, looking every few milliseconds; false when it
// has not come in a minute.
bool wait_for(const std::function<bool()>& done) {
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether pid has ended (a zombie, or reaped).
bool ended(int pid) {
    const char state = reader_states::state_of(pid);
    return state == 0 || state == 'Z';
}

// Pins this thread, and the threads it starts, to the first n CPUs it may
// run on.
bool use_cpus(int n) {
    cpu_set_t all, some;
    CPU_ZERO(&some);
    if (::sched_getaffinity(0, sizeof all, &all) != 0) {
        return false;
    }
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++taken;
        }
    }
    return CPU_COUNT(&some) == n && ::sched_setaffinity(0, sizeof some, &some) == 0;
}

int usable_cpus() {
    cpu_set_t all;
    return ::sched_getaffinity(0, sizeof all, &all) == 0 ? CPU_COUNT(&all) : 1;
}

using library_reads::open_stops;
using library_reads::read_all;
using library_reads::stopped;
using library_reads::write_png;
using reader_states::all_stalled;

}  // namespace

// Reads on many threads at once: each file comes back with its own pixels,
// however often it is read and forgotten; the readers started are as many
// as the reads needed at once, never more than the CPUs the program may run
// on or four. A program that reads one PNG starts one reader, one that reads
// only TIFFs none. In a process of its own, so the count starts at nothing.
TEST(ImageReaderPool, ReadersAreStartedAsReadsNeedThemUpToTheCpusAndFour) {
    ScratchFolder dir;
    const std::string tif = dir / "plain.tif";
    {
        const TestPixels px = TestPixels::gradient(40, 30, 3, 8);
        std::string message;
        ASSERT_TRUE(ImageFileAccess::write_image("tiff", tif, px.view(), {}, message)) << message;
    }
    constexpr int k_threads = 6;
    constexpr int k_files = 4;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    for (int i = 0; i < k_threads * k_files; ++i) {
        paths.push_back(dir / ("layer" + std::to_string(i) + ".png"));
        written.push_back(write_png(paths.back(), 300 + i, 200, i));
    }
    const int code = run_bounded(
        [&] {
            if (!read_all(tif, 3, nullptr).empty() || ImageReaderProcess::inq_starts() != 0) {
                return 1;
            }
            std::vector<std::uint8_t> px;
            if (!read_all(paths[0], 3, &px).empty() || px != written[0].bytes ||
                ImageReaderProcess::inq_starts() != 1 || ImageReaderProcess::inq_running() != 1) {
                return 2;
            }
            std::atomic<int> wrong{0};
            std::atomic<int> most{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < k_threads; ++t) {
                threads.emplace_back([&, t] {
                    for (int round = 0; round < 3; ++round) {
                        for (int f = 0; f < k_files; ++f) {
                            const int i = t * k_files + f;
                            std::vector<std::uint8_t> got;
                            if (!read_all(paths[i], 3, &got).empty() || got != written[i].bytes) {
                                ++wrong;
                            }
                            ImageFileAccess::invalidate(paths[i]);
                            int seen = ImageReaderProcess::inq_running();
                            int before = most.load();
                            while (seen > before && !most.compare_exchange_weak(before, seen)) {
                            }
                        }
                    }
                });
            }
            for (std::thread& t : threads) {
                t.join();
            }
            const int cap = std::min(4, usable_cpus());
            if (wrong != 0) {
                return 3;
            }
            if (most > cap || ImageReaderProcess::inq_starts() > cap) {
                return 4;
            }
            return 0;
        },
        600);
    EXPECT_EQ(code, 0) << "1: a TIFF read started a reader; 2: one PNG did not start exactly one; "
                          "3: a read failed or gave another file's pixels; 4: more readers ran "
                          "than the cap";
}

// The parent of process pid (0 when it has gone).
int parent_of(int pid) {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) {
        return 0;
    }
    std::istringstream rest(stat.substr(name_end + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    return parent;
}

// The processes this one started that have not been reaped.
std::vector<int> own_children() {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos &&
            parent_of(std::stoi(name)) == ::getpid()) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

// Writes n PNG pages, page0.png on, into dir: their paths and pixels.
void write_pages(const ScratchFolder& dir, int n, std::vector<std::string>& paths,
                 std::vector<TestPixels>& written) {
    for (int i = 0; i < n; ++i) {
        paths.push_back(dir / ("page" + std::to_string(i) + ".png"));
        written.push_back(write_png(paths.back(), 30 + i, 20, i));
    }
}

// Writes doubted.png into dir: the PNG page with a text chunk whose checksum
// is wrong, which the readers' direct decoder doubts and hands on to the
// library (which reads it as the page). Its path.
std::string write_doubted(const ScratchFolder& dir, const std::string& page) {
    const std::string doubted = dir / "doubted.png";
    write_file_bytes(doubted, png_with_bad_text_chunk(read_file_bytes(page)));
    return doubted;
}

// Readers are copies of one template, which loaded the library once: each
// a child of the program as the template is, so the program reaps them.
// Killed, the template costs no read: the next reader comes from a new
// one, and nothing is left behind. In a process of its own.
TEST(ImageReaderPool, ReadersAreCopiesOfOneTemplateAndTheProgramsChildren) {
    if (!ImageReaderProcess::inq_uses_template()) {
        GTEST_SKIP() << "builds with sanitizers start every reader on its own";
    }
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 3, paths, written);
    const int code = run_bounded(
        [&] {
            if (usable_cpus() < 2 && !use_cpus(1)) {
                return 100;
            }
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            ImageReaderProcess::set_time_limits(120, 120);
            const int want = std::min(2, usable_cpus());
            std::atomic<int> opened{0};
            for (int i = 0; i < want; ++i) {
                std::thread([path = paths[i], &opened] {
                    ImageFileInfo info;
                    std::string message;
                    opened += ImageFileAccess::open_image(path, info, message) ? 1 : 0;
                }).detach();
            }
            if (!wait_for([&] {
                    return static_cast<int>(ImageReaderProcess::inq_process_ids().size()) == want &&
                           all_stalled();
                })) {
                return 1;
            }
            const int model = ImageReaderProcess::inq_template_process_id();
            if (model == 0 || parent_of(model) != ::getpid() ||
                read_text("/proc/" + std::to_string(model) + "/cmdline").find("template") ==
                    std::string::npos) {
                return 2;
            }
            for (int reader : ImageReaderProcess::inq_process_ids()) {
                if (reader == model || parent_of(reader) != ::getpid()) {
                    return 3;
                }
            }
            if (ImageReaderProcess::inq_starts() != want) {
                return 4;
            }
            // Through the shipped reader now: a read starts a new template.
            // (The stalled requests go again as their readers are killed,
            // to readers of the shipped one, and open their files.)
            ImageReaderProcess::use_trial_reader_for_tests("");
            ImageReaderProcess::stop_all_for_tests();
            for (int reader : ImageReaderProcess::inq_process_ids()) {
                ::kill(reader, SIGKILL);
            }
            if (!wait_for([&] { return opened.load() == want; })) {
                return 11;
            }
            ImageReaderProcess::stop_all_for_tests();
            std::vector<std::uint8_t> got;
            if (!read_all(paths[2], 3, &got).empty() || got != written[2].bytes) {
                return 5;
            }
            // Its template and its reader are killed from outside; the
            // next read reads, through a reader of a new template.
            const int killed = ImageReaderProcess::inq_template_process_id();
            const std::vector<int> readers = ImageReaderProcess::inq_process_ids();
            if (killed == 0 || killed == model || readers.size() != 1) {
                return 6;
            }
            ::kill(killed, SIGKILL);
            ::kill(readers[0], SIGKILL);
            if (!wait_for([&] { return ended(killed) && ended(readers[0]); })) {
                return 7;
            }
            got.clear();
            ImageFileAccess::invalidate(paths[2]);
            if (!read_all(paths[2], 3, &got).empty() || got != written[2].bytes) {
                return 8;
            }
            const int next = ImageReaderProcess::inq_template_process_id();
            if (next == 0 || next == killed || parent_of(killed) != 0) {
                return 9;
            }
            ImageReaderProcess::stop_all_for_tests();
            // Every process the program started is gone and reaped.
            return own_children().empty() ? 0 : 10;
        },
        600);
    EXPECT_EQ(code, 0)
        << "1: the readers never all stalled; 2: no template, or not the "
           "program's child; 3: a reader not the program's child; 4: starts "
           "miscounted; 5, 8: a read failed; 6: no new template for the shipped "
           "reader; 7: the killed processes never ended; 9: the killed template "
           "was not replaced and reaped; 10: a process left behind; 11: the stalled requests "
           "did not go again and open their files";
}

// Where the system refuses the template a copy of itself (the test build's
// "nocopy"), every read still reads, each new reader started on its own:
// after the first refusal no template is started again. In a process of its
// own.
TEST(ImageReaderPool, WhereTheTemplateCannotCopyItselfReadersAreStartedOnTheirOwn) {
    if (!ImageReaderProcess::inq_uses_template()) {
        GTEST_SKIP() << "builds with sanitizers start every reader on its own";
    }
    ScratchFolder dir;
    std::vector<std::string> pages;
    std::vector<TestPixels> written;
    write_pages(dir, 2, pages, written);
    // Targa files, for which the template loads the library.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        paths.push_back(dir / ("page" + std::to_string(i) + ".tga"));
        std::string message;
        ASSERT_TRUE(
            ImageFileAccess::write_image("targa", paths.back(), written[i].view(), {}, message))
            << message;
    }
    // Whether any process this one started runs as a template.
    auto template_runs = [] {
        for (int child : own_children()) {
            if (read_text("/proc/" + std::to_string(child) + "/cmdline").find("template") !=
                std::string::npos) {
                return true;
            }
        }
        return false;
    };
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("nocopy");
            std::atomic<bool> watching{false};
            std::atomic<bool> seen{false};
            std::atomic<bool> done{false};
            // A template lives at least as long as it takes to load the
            // library: looked for every few milliseconds, it is seen.
            std::thread watcher([&] {
                while (!done) {
                    if (watching && template_runs()) {
                        seen = true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
            int result = 0;
            for (int i = 0; i < 2 && result == 0; ++i) {
                // Each read in a reader of its own; from the second on, no
                // template is started.
                ImageReaderProcess::stop_all_for_tests();
                watching = i > 0;
                std::vector<std::uint8_t> got;
                if (!read_all(paths[i], 3, &got).empty() || got != written[i].bytes) {
                    result = 1 + i;
                } else if (ImageReaderProcess::inq_template_process_id() != 0 || seen) {
                    result = 3;
                }
            }
            done = true;
            watcher.join();
            if (result == 0 && ImageReaderProcess::inq_starts() != 2) {
                result = 4;
            }
            return result;
        },
        600);
    EXPECT_EQ(code, 0) << "1, 2: a read failed; 3: a template was started again; 4: starts "
                          "miscounted";
}

// Every reader busy (the test build, stalled), further reads wait rather
// than start more: as many run as the CPUs the program may run on, at most
// four. Each case in a process of its own, its threads pinned.
TEST(ImageReaderPool, NoMoreReadersRunThanTheCpusTheProgramMayUseAndFour) {
    ScratchFolder dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(dir / ("page" + std::to_string(i) + ".png"));
        write_png(paths.back());
    }
    std::vector<int> cpus = {1, 2, usable_cpus()};
    if (usable_cpus() > 5) {
        cpus.push_back(5);
    }
    for (int n : cpus) {
        if (n > usable_cpus()) {
            continue;
        }
        SCOPED_TRACE("CPUs " + std::to_string(n));
        const int want = std::min(4, n);
        const int code = run_bounded(
            [&] {
                if (!use_cpus(n)) {
                    return 100;
                }
                ImageReaderProcess::use_trial_reader_for_tests("stall");
                ImageReaderProcess::set_time_limits(120, 120);
                for (const std::string& path : paths) {
                    std::thread([path] {
                        ImageFileInfo info;
                        std::string message;
                        ImageFileAccess::open_image(path, info, message);
                    }).detach();
                }
                if (!wait_for([&] {
                        return static_cast<int>(ImageReaderProcess::inq_process_ids().size()) ==
                                   want &&
                               all_stalled();
                    })) {
                    return 101;
                }
                // The other threads wait: none of them starts another.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return ImageReaderProcess::inq_running() == want ? ImageReaderProcess::inq_starts()
                                                                 : 102;
            },
            600);
        EXPECT_EQ(code, want) << "100: the CPUs could not be chosen; 101: the readers never all "
                                 "stalled; else the readers started";
    }
}

// Thread A's read stalls in its reader (the test build); while it does,
// thread B forgets the PNG A's reader was sent and a TIFF no reader was
// sent, and reads the TIFF whole: all of that returns while A still waits
// (A ends when the test lets it give up, or at its time limit, long after,
// when B waited for A's reader). In a process of its own.
TEST(ImageReaderPool, AStalledReadHoldsUpNeitherAnInvalidateNorAnotherThreadsTiffRead) {
    ScratchFolder dir;
    const std::string png = dir / "stalls.png";
    const std::string tif = dir / "plain.tif";
    write_png(png);
    const TestPixels tiff_px = TestPixels::gradient(64, 48, 3, 8);
    std::string written;
    ASSERT_TRUE(ImageFileAccess::write_image("tiff", tif, tiff_px.view(), {}, written)) << written;
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            // The limit only ends a B that waits for A, which then fails.
            ImageReaderProcess::set_time_limits(60, 60);
            std::atomic<bool> a_done{false};
            std::atomic<bool> a_give_up{false};
            bool a_abandoned = false;
            std::thread a([&] {
                ImageReaderProcess::set_thread_abandon_check([&] { return a_give_up.load(); });
                ImageFileInfo info;
                std::string message;
                ImageFileAccess::open_image(png, info, message);
                a_abandoned = ImageReaderProcess::inq_last_abandoned();
                ImageReaderProcess::set_thread_abandon_check({});
                a_done = true;
            });
            if (!wait_for(all_stalled)) {
                a_give_up = true;
                a.join();
                return 1;
            }
            ImageFileAccess::invalidate(png);
            ImageFileAccess::invalidate(tif);
            std::vector<std::uint8_t> px;
            const std::string b_message = read_all(tif, 3, &px);
            const bool a_waiting = !a_done;
            a_give_up = true;
            a.join();
            if (!b_message.empty() || px != tiff_px.bytes) {
                return 2;
            }
            if (!a_waiting) {
                return 3;
            }
            return a_abandoned ? 0 : 4;
        },
        600);
    EXPECT_EQ(code, 0) << "1: A's reader never stalled; 2: B's TIFF read failed; 3: A's read "
                          "ended before B's calls returned; 4: A's stalled read did not end as "
                          "given up";
}

// A thread whose read stalls in its reader (the test build, limit 60 s)
// gives it up as soon as its abandon check turns true: the read fails as
// given up, the reader that had it is stopped, and neither the file nor the
// image read through it counts as failed: once readers answer again, the
// same file reads whole, directly and through the image that gave up. In a
// process of its own.
TEST(ImageReaderPool, AReadItsThreadGivesUpEndsAtOnceAndCostsNotTheFile) {
    ScratchFolder dir;
    const std::string png = dir / "stalls.png";
    const TestPixels written = write_png(png, 40, 24, 5);
    const int code = run_bounded(
        [&] {
            // Opened while readers answer; then every reader stalls.
            FileMipMap image(png, 8);
            if (!image.open()) {
                return 1;
            }
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            ImageReaderProcess::stop_all_for_tests();
            ImageReaderProcess::set_time_limits(60, 60);
            std::atomic<bool> give_up{false};
            std::atomic<bool> done{false};
            std::string message;
            bool read = true;
            bool abandoned = false;
            bool image_read = true;
            bool image_abandoned = false;
            std::thread reading([&] {
                ImageReaderProcess::set_thread_abandon_check([&] { return give_up.load(); });
                std::vector<std::uint8_t> px(40 * 24 * 3);
                read = ImageFileAccess::read_pixels(png, 0, 0, 0, 40, 24, 3, 8, px.data(), 40 * 3,
                                                    message);
                abandoned = ImageFileAccess::inq_last_read_abandoned();
                // Given up once, a thread's later requests are given up at
                // their first look: the image is asked while the check holds.
                image_read = image.inq_level_pixmap(0) != nullptr;
                image_abandoned = ImageFileAccess::inq_last_read_abandoned();
                ImageReaderProcess::set_thread_abandon_check({});
                done = true;
            });
            if (!wait_for(all_stalled)) {
                give_up = true;
                reading.join();
                return 2;
            }
            const std::vector<int> stalled_readers = ImageReaderProcess::inq_process_ids();
            const auto asked = Clock::now();
            give_up = true;
            const bool ended_soon = wait_for([&] { return done.load(); });
            const double took = std::chrono::duration<double>(Clock::now() - asked).count();
            reading.join();
            if (!ended_soon || took > 5) {
                return 3;
            }
            if (read || !abandoned ||
                message != "Could not read '" + png + "': the read was given up") {
                return 4;
            }
            for (int pid : stalled_readers) {
                if (!ended(pid)) {
                    return 5;
                }
            }
            if (image_read || !image_abandoned || !image.inq_is_loaded()) {
                return 6;
            }
            // Readers answer again: the file and the image read as before.
            ImageReaderProcess::use_trial_reader_for_tests("");
            std::vector<std::uint8_t> px;
            if (!read_all(png, 3, &px).empty() || px != written.bytes ||
                ImageFileAccess::inq_last_read_abandoned()) {
                return 7;
            }
            const KRVPixmap* level = image.inq_level_pixmap(0);
            if (level == nullptr || level->inq_width() != 40 || level->inq_height() != 24) {
                return 8;
            }
            return 0;
        },
        600);
    EXPECT_EQ(code, 0) << "1: the PNG did not open; 2: the reader never stalled; 3: the read was "
                          "not given up at once; 4: it did not fail as given up; 5: its reader "
                          "was not stopped; 6: the image's read was not given up, or the image "
                          "counts as failed; 7: the file did not read again; 8: the image did "
                          "not read again";
}

// A file forgotten while its reader is idle is forgotten there before the
// reader's next request: read again after it changed on disk, it has its new
// pixels, not those the library cached.
TEST(ImageReaderPool, AFileForgottenIsForgottenByItsReaderBeforeItsNextRequest) {
    ScratchFolder dir;
    const std::string png = dir / "changes.png";
    const TestPixels first = write_png(png, 64, 40, 1);
    std::vector<std::uint8_t> px;
    ASSERT_EQ(read_all(png, 3, &px), "");
    EXPECT_EQ(px, first.bytes);
    const TestPixels second = write_png(png, 64, 40, 2);
    ASSERT_NE(first.bytes, second.bytes);
    ImageFileAccess::invalidate(png);
    ASSERT_EQ(read_all(png, 3, &px), "");
    EXPECT_EQ(px, second.bytes);
    const TestPixels third = write_png(png, 64, 40, 3);
    ImageFileAccess::invalidate_all();
    ASSERT_EQ(read_all(png, 3, &px), "");
    EXPECT_EQ(px, third.bytes);
    ImageFileAccess::invalidate(png);
}

// A reader that ended while idle (killed, as the kernel's out-of-memory
// killer would) costs no read: the next read of a good file succeeds in a
// new reader, one start more. Killed and left to become a zombie first,
// then killed just before each of eight reads, when the read may find it
// still there and send it the request.
TEST(ImageReaderPool, AReaderKilledWhileIdleCostsNoRead) {
    ScratchFolder dir;
    const std::string png = dir / "good.png";
    const TestPixels px = write_png(png, 256, 128, 4);
    ImageReaderProcess::stop_all_for_tests();
    std::vector<std::uint8_t> got;
    ASSERT_EQ(read_all(png, 3, &got), "");
    std::vector<int> ids = ImageReaderProcess::inq_process_ids();
    ASSERT_EQ(ids.size(), 1u);
    int starts = ImageReaderProcess::inq_starts();
    ASSERT_EQ(::kill(ids[0], SIGKILL), 0);
    ASSERT_TRUE(wait_for([&] { return ended(ids[0]); }));
    std::vector<std::uint8_t> rgb(px.bytes.size());
    std::string message;
    EXPECT_TRUE(
        ImageFileAccess::read_pixels(png, 0, 0, 0, 256, 128, 3, 8, rgb.data(), 256 * 3, message))
        << message;
    EXPECT_EQ(rgb, px.bytes);
    EXPECT_EQ(ImageReaderProcess::inq_starts(), starts + 1);
    // Reaped: gone from the process table.
    EXPECT_EQ(::kill(ids[0], 0), -1);

    int failed = 0;
    for (int round = 0; round < 8; ++round) {
        ids = ImageReaderProcess::inq_process_ids();
        ASSERT_EQ(ids.size(), 1u);
        starts = ImageReaderProcess::inq_starts();
        ::kill(ids[0], SIGKILL);
        std::fill(rgb.begin(), rgb.end(), 0);
        if (!ImageFileAccess::read_pixels(png, 0, 0, 0, 256, 128, 3, 8, rgb.data(), 256 * 3,
                                          message) ||
            rgb != px.bytes) {
            ++failed;
            ADD_FAILURE() << message;
        }
        EXPECT_EQ(ImageReaderProcess::inq_starts(), starts + 1);
    }
    EXPECT_EQ(failed, 0);
    ImageFileAccess::invalidate(png);
}

// A reader lost in the middle of a read is replaced once: killed from
// outside while it decodes, the read goes to a new reader and comes back
// whole, and nothing is held against the file. Only a second reader lost
// on the same read (here both stopped at the time limit, as a decoder's
// stall repeats) blames the file, which an image then keeps. A failure that
// is not the file's own (no reader could be started) is told to the
// request that met it and forgotten: the image's next open reads the file.
// The readers that stall are the test build's. In a process of its own.
TEST(ImageReaderPool, AReaderLostInAReadIsReplacedOnceAndOnlyASecondLossBlamesTheFile) {
    ScratchFolder dir;
    const std::string png = dir / "page.png";
    const TestPixels written = write_png(png, 48, 32, 3);
    const int code = run_bounded(
        [&] {
            // Opened while readers answer; then every reader stalls in reads.
            ImageFileInfo info;
            std::string message;
            if (!ImageFileAccess::open_image(png, info, message)) {
                return 1;
            }
            ImageReaderProcess::use_trial_reader_for_tests("stallread");
            ImageReaderProcess::stop_all_for_tests();
            std::vector<std::uint8_t> px(written.bytes.size());
            bool read = false;
            bool passing = true;
            std::thread reading([&] {
                read = ImageFileAccess::read_pixels(png, 0, 0, 0, 48, 32, 3, 8, px.data(), 48 * 3,
                                                    message);
                passing = ImageFileAccess::inq_last_failure_passing();
            });
            const bool seen = wait_for(all_stalled);
            // The next reader is the shipped one.
            ImageReaderProcess::use_trial_reader_for_tests("");
            const std::vector<int> killed = ImageReaderProcess::inq_process_ids();
            for (int pid : killed) {
                ::kill(pid, SIGKILL);
            }
            reading.join();
            if (!seen || killed.size() != 1) {
                return 2;
            }
            if (!read || px != written.bytes || passing) {
                std::fprintf(stderr, "%s\n", message.c_str());
                return 3;
            }

            // Two readers lost on one read: the file is blamed, and the
            // image keeps it.
            ImageReaderProcess::use_trial_reader_for_tests("stallread");
            ImageReaderProcess::stop_all_for_tests();
            ImageReaderProcess::set_time_limits(60, 1);
            const int starts = ImageReaderProcess::inq_starts();
            FileMipMap image(png, 8);
            if (!image.open() || image.inq_level_pixmap(0) != nullptr ||
                image.inq_error_msg().str() != stopped(png) ||
                ImageFileAccess::inq_last_failure_passing()) {
                return 4;
            }
            if (ImageReaderProcess::inq_starts() != starts + 2) {
                return 5;
            }
            ImageReaderProcess::use_trial_reader_for_tests("");
            ImageReaderProcess::set_time_limits(0, 0);
            if (image.open() || image.inq_level_pixmap(0) != nullptr) {
                return 6;
            }

            // No reader can be started: told, not kept.
            const std::string other = dir / "other.png";
            const TestPixels other_px = write_png(other, 20, 10, 4);
            ImageReaderProcess::use_trial_reader_for_tests("quit");
            ImageReaderProcess::stop_all_for_tests();
            FileMipMap unread(other, 8);
            if (unread.open() || unread.inq_error_msg().is_null() ||
                !ImageFileAccess::inq_last_failure_passing()) {
                return 7;
            }
            // Render threads that meet that failure at once are each told
            // it, though each one's open tries the file again and clears the
            // failure it finds (as a frame's layers sharing a file do).
            {
                BitmapProvider provider(8);
                const int id = provider.new_image_id(KRVString(other));
                std::atomic<int> untold{0};
                std::vector<std::thread> threads;
                for (int t = 0; t < 4; ++t) {
                    threads.emplace_back([&] {
                        for (int i = 0; i < 8; ++i) {
                            MipMap* locked = provider.lock(id);
                            if (locked != nullptr) {
                                provider.unlock(id);
                            }
                            if (locked != nullptr || provider.inq_error_msg(id).is_null()) {
                                ++untold;
                            }
                        }
                    });
                }
                for (std::thread& thread : threads) {
                    thread.join();
                }
                provider.delete_object_id(id);
                if (untold != 0) {
                    return 9;
                }
            }
            ImageReaderProcess::use_trial_reader_for_tests("");
            const KRVPixmap* level = unread.open() ? unread.inq_level_pixmap(0) : nullptr;
            if (level == nullptr || level->inq_width() != 20 || !unread.inq_error_msg().is_null()) {
                return 8;
            }
            return 0;
        },
        600);
    EXPECT_EQ(code, 0) << "1: the PNG did not open; 2: the read's reader never stalled; 3: the "
                          "read lost to a killed reader failed or gave other pixels; 4: two "
                          "readers lost did not blame the file; 5: the read did not go to two "
                          "readers; 6: the image forgot the file's failure; 7: a reader that "
                          "cannot start did not fail the open as passing; 8: the image kept that "
                          "failure; 9: a render thread that met it was not told why";
}

// A reader stopped while idle (by a signal: it answers nothing) takes no
// request: the next read goes to another reader and comes back whole, and
// the stopped one is ended and reaped.
TEST(ImageReaderPool, AnIdleReaderThatStoppedAnsweringTakesNoRequest) {
    ScratchFolder dir;
    const std::string png = dir / "grey.png";
    const TestPixels px = write_png(png, 300, 200, 6);
    ImageReaderProcess::stop_all_for_tests();
    ASSERT_EQ(read_all(png, 3), "");
    const std::vector<int> ids = ImageReaderProcess::inq_process_ids();
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_EQ(::kill(ids[0], SIGSTOP), 0);
    ASSERT_TRUE(wait_for([&] { return reader_states::state_of(ids[0]) == 'T'; }));
    std::vector<std::uint8_t> got(px.bytes.size());
    std::string message;
    EXPECT_TRUE(
        ImageFileAccess::read_pixels(png, 0, 0, 0, 300, 200, 3, 8, got.data(), 300 * 3, message))
        << message;
    EXPECT_EQ(got, px.bytes);
    EXPECT_EQ(::kill(ids[0], 0), -1) << "the stopped reader was left";
    ::kill(ids[0], SIGKILL);
    ImageFileAccess::invalidate(png);
}

// Thread A opens a PNG the direct reader hands on to the library; thread
// B's open of the same file is given up by B while its reader works. What
// A opened stays opened: A's read of it comes back whole, where forgetting
// it for B's sake failed A's read as "it was not opened". In a process of
// its own.
TEST(ImageReaderPool, AnOpenGivenUpOnOneThreadForgetsNothingAnotherOpened) {
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 1, paths, written);
    const std::string doubted = write_doubted(dir, paths[0]);
    const int code = run_bounded(
        [&] {
            ImageFileInfo info;
            std::string message;
            bool a_opened = false;
            std::thread a([&] { a_opened = ImageFileAccess::open_image(doubted, info, message); });
            a.join();
            if (!a_opened) {
                return 1;
            }
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            ImageReaderProcess::stop_all_for_tests();
            std::atomic<bool> give_up{false};
            bool b_abandoned = false;
            std::thread b([&] {
                ImageReaderProcess::set_thread_abandon_check([&] { return give_up.load(); });
                ImageFileInfo b_info;
                std::string b_message;
                ImageFileAccess::open_image(doubted, b_info, b_message);
                b_abandoned = ImageFileAccess::inq_last_read_abandoned();
            });
            const bool stalled_seen = wait_for(all_stalled);
            give_up = true;
            b.join();
            if (!stalled_seen || !b_abandoned) {
                return 2;
            }
            ImageReaderProcess::use_trial_reader_for_tests("");
            const int w = info.width, h = info.height;
            std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 3);
            bool a_read = false;
            a = std::thread([&] {
                a_read = ImageFileAccess::read_pixels(doubted, 0, 0, 0, w, h, 3, 8, px.data(),
                                                      static_cast<std::size_t>(w) * 3, message);
            });
            a.join();
            if (!a_read) {
                std::fprintf(stderr, "%s\n", message.c_str());
                return 3;
            }
            return px == written[0].bytes ? 0 : 4;
        },
        600);
    EXPECT_EQ(code, 0) << "1: A's open failed; 2: B's open was not given up in its stalled "
                          "reader; 3: A's read failed; 4: A's read gave other pixels";
}

// The program the next test runs (this test program again, run with
// CELVAN_EXIT_TRIAL_DIR set; skipped otherwise): one reader (the test
// build's) stalls in a request, the next, started as the first is busy,
// reads a file and is idle; it writes their process ids, their template's
// and the idle one's to descriptor 3, and exits as programs do.
TEST(ImageReaderPoolExit, ProgramThatExitsWithAReaderBusyAndOneIdle) {
    const char* dir = std::getenv("CELVAN_EXIT_TRIAL_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "run by AtExitEveryReaderAndTheTemplateEndAndAreReapedBusyOrNot";
    }
    const std::string busy_file = std::string(dir) + "/page1.png";
    const std::string idle_file = std::string(dir) + "/page0.png";
    ImageReaderProcess::use_trial_reader_for_tests("stall");
    std::thread busy([busy_file] { read_all(busy_file, 3); });
    busy.detach();
    wait_for([] { return all_stalled(); });
    ImageReaderProcess::use_trial_reader_for_tests("");
    const std::vector<int> before = ImageReaderProcess::inq_process_ids();
    int idle = 0;
    if (read_all(idle_file, 3).empty() && before.size() == 1) {
        for (int pid : ImageReaderProcess::inq_process_ids()) {
            idle = pid != before[0] ? pid : idle;
        }
    }
    std::vector<int> told = ImageReaderProcess::inq_process_ids();
    told.push_back(ImageReaderProcess::inq_template_process_id());
    told.push_back(idle);
    const ssize_t sent = ::write(3, told.data(), told.size() * sizeof(int));
    (void)sent;
    std::exit(0);
}

// A program that exits while one reader is busy (the test build's, stalled
// in a request) and another is idle ends both and their template, and reaps
// them: once it has ended, none runs and none is a zombie. The program is
// this test program, run afresh for the test above; this process takes in
// what it might leave (as a subreaper), so a process it left would be found
// here.
TEST(ImageReaderPool, AtExitEveryReaderAndTheTemplateEndAndAreReapedBusyOrNot) {
    if (usable_cpus() < 2) {
        GTEST_SKIP() << "a second reader needs a second CPU";
    }
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 2, paths, written);
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (::dup2(fds[1], 3) < 0 || quiet < 0 || ::dup2(quiet, STDOUT_FILENO) < 0) {
            ::_exit(126);
        }
        ::setenv("CELVAN_EXIT_TRIAL_DIR", dir.path().c_str(), 1);
        ::execl("/proc/self/exe", "rasterkit_tests",
                "--gtest_filter=ImageReaderPoolExit.ProgramThatExitsWithAReaderBusyAndOneIdle",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::vector<int> told(8, 0);
    const ssize_t got = ::read(fds[0], told.data(), told.size() * sizeof(int));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    told.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(int) : 0);
    std::vector<std::string> left;
    for (int pid : own_children()) {
        if (std::count(told.begin(), told.end(), pid) != 0) {
            left.push_back(std::to_string(pid) + " " +
                           std::string(1, reader_states::state_of(pid)));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Two readers, one of them busy, the other idle, and their template
    // where this build makes one.
    ASSERT_EQ(told.size(), 4u);
    EXPECT_NE(told[3], 0) << "no reader was idle";
    EXPECT_EQ(std::count(told.begin(), told.begin() + 2, told[3]), 1);
    EXPECT_EQ(told[2] != 0, ImageReaderProcess::inq_uses_template());
    EXPECT_EQ(left, std::vector<std::string>()) << "processes the program left behind";
}

// A template killed from outside is reaped at once, not left a zombie until
// the program next starts a reader; the next read reads, through a reader
// of a new one. In a process of its own.
TEST(ImageReaderPool, ATemplateThatEndsIsReapedAtOnce) {
    if (!ImageReaderProcess::inq_uses_template()) {
        GTEST_SKIP() << "builds with sanitizers start every reader on its own";
    }
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 2, paths, written);
    const int code = run_bounded(
        [&] {
            if (!read_all(paths[0], 3).empty()) {
                return 1;
            }
            const int model = ImageReaderProcess::inq_template_process_id();
            if (model == 0 || ::kill(model, SIGKILL) != 0) {
                return 2;
            }
            // Nothing of the pool's is asked meanwhile: only /proc is read.
            if (!wait_for([&] { return reader_states::state_of(model) == 0; })) {
                return 3;
            }
            std::vector<std::uint8_t> got;
            ImageReaderProcess::stop_all_for_tests();
            if (!read_all(paths[1], 3, &got).empty() || got != written[1].bytes) {
                return 4;
            }
            const int next = ImageReaderProcess::inq_template_process_id();
            return next != 0 && next != model ? 0 : 5;
        },
        600);
    EXPECT_EQ(code, 0) << "1, 4: a read failed; 2: no template to kill; 3: the killed template "
                          "was left a zombie; 5: no new template";
}

// A read whose reader shows progress goes on past the time limit for as
// long as it takes, in the reader it began in: here the test build's reader
// works on it (counting steps as the decoders do) until this test has
// waited well past the limit, then reads the file. A reader that shows none
// is given up at the limit (ImageReaderProcess.AStalledReadIsStoppedAtThe-
// TimeLimit). In a process of its own.
TEST(ImageReaderPool, AReadThatMakesProgressGoesOnPastTheTimeLimit) {
    ScratchFolder dir;
    const std::string png = dir / "long.png";
    const TestPixels written = write_png(png, 64, 48, 7);
    constexpr double k_limit = 3;
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("slowread");
            ImageReaderProcess::set_time_limits(60, k_limit);
            std::vector<std::uint8_t> got;
            std::string message;
            std::thread reading([&] { message = read_all(png, 3, &got); });
            // Well past the limit before the reader may finish.
            std::this_thread::sleep_for(std::chrono::duration<double>(3 * k_limit));
            std::ofstream(png + ".go") << "go";
            reading.join();
            if (!message.empty()) {
                std::fprintf(stderr, "%s\n", message.c_str());
                return 1;
            }
            if (got != written.bytes) {
                return 2;
            }
            return ImageReaderProcess::inq_starts() == 1 ? 0 : 3;
        },
        600);
    EXPECT_EQ(code, 0) << "1: the read failed; 2: it gave other pixels; 3: it went to another "
                          "reader (its first was given up)";
}

// A request made from inside the wait pump (a repaint that reads an image)
// while the thread's own request holds the only reader the one CPU allows
// starts one beyond the cap rather than wait for itself, and does not pump
// again; the reader beyond the cap ends with its request. In a process of
// its own, pinned to one CPU.
TEST(ImageReaderPool, ARequestFromTheWaitPumpNeverWaitsForTheOneItInterrupts) {
    ScratchFolder dir;
    const std::string stalls = dir / "stalls.png";
    const std::string good = dir / "good.png";
    write_png(stalls);
    const TestPixels px = write_png(good, 40, 20, 5);
    const int code = run_bounded(
        [&] {
            if (!use_cpus(1)) {
                return 100;
            }
            ImageReaderProcess::use_trial_reader_for_tests("stall");
            ImageReaderProcess::set_time_limits(3, 3);
            int depth = 0;
            int deepest = 0;
            int nested = 0;
            std::string nested_message = "not asked";
            std::vector<std::uint8_t> nested_px;
            int running_inside = 0;
            ImageReaderProcess::set_wait_pump(
                {[&](double) {
                     deepest = std::max(deepest, ++depth);
                     if (nested++ == 0) {
                         ImageReaderProcess::use_trial_reader_for_tests("");
                         // The stalled open keeps the short limit it started
                         // with; the good file's read has the usual ones, so
                         // a busy machine does not fail it.
                         ImageReaderProcess::set_time_limits(0, 0);
                         nested_message = read_all(good, 3, &nested_px);
                         running_inside = ImageReaderProcess::inq_running();
                         ImageReaderProcess::set_time_limits(3, 3);
                         // The stalled open goes again, once, to a reader
                         // that stalls too.
                         ImageReaderProcess::use_trial_reader_for_tests("stall");
                     }
                     --depth;
                 },
                 {}});
            if (!open_stops(stalls)) {
                return 1;
            }
            if (!nested_message.empty() || nested_px != px.bytes) {
                return 2;
            }
            if (deepest != 1) {
                return 3;
            }
            if (running_inside != 1 || ImageReaderProcess::inq_running() != 0) {
                return 4;
            }
            return 0;
        },
        600);
    EXPECT_EQ(code, 0) << "100: the CPU could not be chosen; 1: the stalled open did not fail as "
                          "stopped; 2: the nested read failed; 3: the nested read pumped again; "
                          "4: the reader beyond the cap did not end with its request";
}

// What the library prints as it fails (an assertion's text, for the SGI
// file whose row overruns its image) never reaches the program's standard
// error; its last line is kept for a verbose account, and the read fails
// in the program's own words. In a process of its own, its standard error
// a file.
TEST(ImageReaderPool, TheLibrarysOwnTextStaysOffTheProgramsStandardError) {
    ScratchFolder dir;
    const std::string sgi = dir / "run.sgi";
    const std::string err = dir / "stderr.txt";
    const std::string said = dir / "said.txt";
    write_file_bytes(sgi, hostile_images::sgi_long_run());
    const int code = run_bounded(
        [&] {
            std::FILE* f = std::freopen(err.c_str(), "w", stderr);
            if (f == nullptr) {
                return 1;
            }
            ImageReaderProcess::stop_all_for_tests();
            std::vector<std::uint8_t> px;
            const std::string message = read_all(sgi, 3, &px);
            std::ofstream(said) << ImageReaderProcess::inq_library_text(sgi);
            std::fflush(stderr);
            return message == stopped(sgi) ? 0 : 2;
        },
        600);
    ASSERT_EQ(code, 0) << "2: the read did not fail as stopped";
    EXPECT_EQ(read_text(err), "");
    const std::string text = read_text(said);
    EXPECT_NE(text.find("Assertion"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

// A read larger than the memory one answer of a reader holds comes back in
// bands of rows: whole, and a part into rows longer than the part, each
// pixel where it belongs across the bands' seams.
TEST(ImageReaderPool, ALargeReadComesBackWholeAcrossItsBands) {
    ScratchFolder dir;
    const std::string png = dir / "large.png";
    // 4 bytes a pixel, beyond one band.
    const int w = 4200, h = 4100;
    ASSERT_GT(static_cast<std::size_t>(w) * h * 4, std::size_t{64} << 20);
    TestPixels px = TestPixels::gradient(w, h, 4, 8);
    for (int y = 0; y < h; y += 7) {
        px.set(y % w, y, 0, static_cast<unsigned>((y * 13) & 255));
    }
    std::string message;
    ASSERT_TRUE(ImageFileAccess::write_image("png", png, px.view(), {}, message)) << message;
    std::vector<std::uint8_t> whole;
    ASSERT_EQ(read_all(png, 4, &whole), "");
    EXPECT_TRUE(whole == px.bytes);
    const int x0 = 100, x1 = 4000;
    const std::size_t row = static_cast<std::size_t>(x1 - x0) * 4 + 12;
    std::vector<std::uint8_t> part(row * h, 0xAB);
    ASSERT_TRUE(ImageFileAccess::read_pixels(png, 0, x0, 0, x1, h, 4, 8, part.data(), row, message))
        << message;
    int differences = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* got = part.data() + y * row;
        const std::uint8_t* want = px.bytes.data() + (static_cast<std::size_t>(y) * w + x0) * 4;
        differences += std::memcmp(got, want, static_cast<std::size_t>(x1 - x0) * 4) != 0;
        for (std::size_t b = static_cast<std::size_t>(x1 - x0) * 4; b < row; ++b) {
            differences += got[b] != 0xAB;
        }
    }
    EXPECT_EQ(differences, 0);
    ImageFileAccess::invalidate(png);
}

// PNG files are read without the image library: neither the reader nor its
// template loads it for them. A PNG the reader doubts (a text chunk whose
// checksum is wrong) is read through the library after all: by a copy of
// the template, which loads it once, the reader without it retired rather
// than made to load it beside the template. A file of another format has
// the template load the library, so readers made from then on have it. In
// a process of its own.
TEST(ImageReaderPool, PngFilesAreReadWithoutTheLibraryOtherFormatsWithIt) {
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 1, paths, written);
    const std::string doubted = write_doubted(dir, paths[0]);
    const std::string targa = dir / "page.tga";
    std::string written_message;
    ASSERT_TRUE(
        ImageFileAccess::write_image("targa", targa, written[0].view(), {}, written_message))
        << written_message;
    auto has_library = [](int pid) {
        return read_text("/proc/" + std::to_string(pid) + "/maps").find("libOpenImageIO") !=
               std::string::npos;
    };
    const int code = run_bounded(
        [&] {
            // As a program that has read nothing yet.
            ImageReaderProcess::stop_all_for_tests();
            std::vector<std::uint8_t> got;
            if (!read_all(paths[0], 3, &got).empty() || got != written[0].bytes) {
                return 1;
            }
            std::vector<int> ids = ImageReaderProcess::inq_process_ids();
            const int without = ids.empty() ? 0 : ids[0];
            ids.push_back(ImageReaderProcess::inq_template_process_id());
            for (int id : ids) {
                if (id != 0 && has_library(id)) {
                    return 2;
                }
            }
            got.clear();
            if (!read_all(doubted, 3, &got).empty() || got != written[0].bytes) {
                return 3;
            }
            const std::vector<int> readers = ImageReaderProcess::inq_process_ids();
            if (std::none_of(readers.begin(), readers.end(), has_library)) {
                return 4;
            }
            if (ImageReaderProcess::inq_uses_template() &&
                (!has_library(ImageReaderProcess::inq_template_process_id()) ||
                 std::count(readers.begin(), readers.end(), without) != 0)) {
                return 7;
            }
            ImageReaderProcess::stop_all_for_tests();
            got.clear();
            if (!read_all(targa, 3, &got).empty() || got != written[0].bytes) {
                return 5;
            }
            const int model = ImageReaderProcess::inq_template_process_id();
            if (ImageReaderProcess::inq_uses_template() && (model == 0 || !has_library(model))) {
                return 6;
            }
            ImageReaderProcess::stop_all_for_tests();
            return 0;
        },
        300);
    EXPECT_EQ(code, 0) << "1, 3, 5: a read failed or gave other pixels; 2: the library was loaded "
                          "for a PNG; 4: the library was not loaded for the doubted PNG; 6: the "
                          "template did not load the library for a Targa; 7: the reader without "
                          "it took the doubted PNG, or the template did not load it for it";
}

// The first file of another format than PNG, after a PNG read by a reader
// without the library: the template loads the library and the request goes
// to a copy of it, the reader without it retired; where readers are started
// on their own (builds with sanitizers), that reader loads it in place and
// says so. Either way loading is given the time a start is rather than the
// open's limit (here half a second, against a load made two seconds
// slower). In a process of its own.
TEST(ImageReaderPool, AReaderLoadingTheLibraryForARequestIsGivenTheTimeOfAStart) {
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 1, paths, written);
    const std::string targa = dir / "page.tga";
    std::string written_message;
    ASSERT_TRUE(
        ImageFileAccess::write_image("targa", targa, written[0].view(), {}, written_message))
        << written_message;
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("slowload");
            ImageReaderProcess::stop_all_for_tests();
            if (!read_all(paths[0], 3).empty() || ImageReaderProcess::inq_running() != 1) {
                return 1;
            }
            const int reader = ImageReaderProcess::inq_process_ids()[0];
            ImageReaderProcess::set_time_limits(0.5, 0.5);
            std::vector<std::uint8_t> got;
            const std::string message = read_all(targa, 3, &got);
            if (!message.empty()) {
                std::fprintf(stderr, "%s\n", message.c_str());
                return 2;
            }
            if (got != written[0].bytes) {
                return 3;
            }
            const std::vector<int> now = ImageReaderProcess::inq_process_ids();
            const bool copied = ImageReaderProcess::inq_uses_template();
            return now.size() == 1 && (now[0] == reader) != copied ? 0 : 4;
        },
        300);
    EXPECT_EQ(code, 0) << "1: the PNG read failed or started other than one reader; 2: the Targa "
                          "read failed; 3: it gave other pixels; 4: the reader without the "
                          "library read it where a copy of the template should (or the reverse)";
}

// A template that ends as soon as it has made a reader, before it can name
// it (killed at that moment): the reader, this program's child all the
// same, is known by its hello and taken on, so the read reads and nothing
// is left behind unreaped. In a process of its own.
TEST(ImageReaderPool, AReaderWhoseTemplateEndedBeforeNamingItIsTakenOn) {
    if (!ImageReaderProcess::inq_uses_template()) {
        GTEST_SKIP() << "builds with sanitizers start every reader on its own";
    }
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 2, paths, written);
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("orphan");
            ImageReaderProcess::stop_all_for_tests();
            for (int i = 0; i < 2; ++i) {
                std::vector<std::uint8_t> got;
                if (!read_all(paths[i], 3, &got).empty() || got != written[i].bytes) {
                    return 1;
                }
            }
            // One reader, made by the first template; the second read went
            // to it.
            if (ImageReaderProcess::inq_starts() != 1 || ImageReaderProcess::inq_running() != 1) {
                return 2;
            }
            ImageReaderProcess::stop_all_for_tests();
            return own_children().empty() ? 0 : 3;
        },
        300);
    EXPECT_EQ(code, 0) << "1: a read failed; 2: the reader was not taken on; 3: a process "
                          "left behind";
}

// A template that ends as soon as it has made a reader, the reader ending
// too before its hello (both killed at that moment): neither could name the
// reader, which is this program's child all the same. It is reaped, by the
// process id it left in its pixel memory, not left a zombie; the read still
// reads, in a reader started on its own once no template can make one. In
// a process of its own.
TEST(ImageReaderPool, AReaderThatEndsWithItsTemplateBeforeEitherNamesItIsReaped) {
    if (!ImageReaderProcess::inq_uses_template()) {
        GTEST_SKIP() << "builds with sanitizers start every reader on its own";
    }
    ScratchFolder dir;
    std::vector<std::string> paths;
    std::vector<TestPixels> written;
    write_pages(dir, 1, paths, written);
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::use_trial_reader_for_tests("orphanquit");
            ImageReaderProcess::stop_all_for_tests();
            std::vector<std::uint8_t> got;
            if (!read_all(paths[0], 3, &got).empty() || got != written[0].bytes) {
                return 1;
            }
            ImageReaderProcess::stop_all_for_tests();
            return own_children().empty() ? 0 : 2;
        },
        300);
    EXPECT_EQ(code, 0) << "1: the read failed; 2: a process left behind";
}
