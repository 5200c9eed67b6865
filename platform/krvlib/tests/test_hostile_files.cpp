// Readers and writers facing what a folder received from elsewhere may hold
// under a file's name: FIFOs, devices, folders and symbolic links.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/krvlib/FSReadOnlyFile.h"
#include "platform/krvlib/FileTextIStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// What stands under the name "thing" in a fresh folder, and the reason a
// reader gives when it refuses it.
struct Hostile {
    const char* what;
    std::function<void(const std::string&)> make;
    // The two reasons differ for the links alone: a reader that follows links describes what the
    // link leads to, one that does not describes the link itself.
    const char* reason_following;
    const char* reason_not_following;
};

// Several of these would hold up a plain open and read for good: opening a FIFO for reading waits
// for a writer, and none comes here, while /dev/zero never reaches an end.
const Hostile hostile_things[] = {
    {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "it is not a regular file",
     "it is not a regular file"},
    {"a folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder",
     "it is a folder"},
    {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
     "it is not a regular file", "it is a symbolic link"},
    {"a link to a FIFO",
     [](const std::string& p) {
         ::mkfifo((p + ".fifo").c_str(), 0600);
         fs::create_symlink(p + ".fifo", p);
     },
     "it is not a regular file", "it is a symbolic link"},
};

// Each reader, run on path: 0 when it refused with the expected reason, 1
// when it read something, 2 when it refused for another reason.
struct Reader {
    const char* name;
    std::function<int(const std::string& path, const Hostile& h)> run;
};

// Looks for the reason anywhere in the message instead of comparing the whole, because the
// stream's messages also name the file. A reader that did not fail gives 1 whatever its message
// says.
int refused(bool failed, const std::string& message, const char* reason) {
    if (!failed) {
        return 1;
    }
    return message.find(reason) != std::string::npos ? 0 : 2;
}

const Reader readers[] = {
    {"krv_read_file following links",
     [](const std::string& p, const Hostile& h) {
         std::string text;
         KRVString why;
         bool ok = krv_read_file(KRVString(p), text, &why, true);
         return refused(!ok, why.str(), h.reason_following);
     }},
    {"krv_read_file not following links",
     [](const std::string& p, const Hostile& h) {
         std::string text;
         KRVString why;
         bool ok = krv_read_file(KRVString(p), text, &why, false);
         return refused(!ok, why.str(), h.reason_not_following);
     }},
    {"GeneralIStream not following links",
     [](const std::string& p, const Hostile& h) {
         GeneralIStream is(p.c_str(), false);
         std::string message = is.inq_error_message();
         // The message names the file.
         if (message.find(p) == std::string::npos) {
             // 3 stands apart from the results described above: the reader's message did not say
             // which file it was about.
             return 3;
         }
         return refused(is.inq_error_state() != krv_stream_ok, message, h.reason_not_following);
     }},
    {"GeneralIStream following links",
     [](const std::string& p, const Hostile& h) {
         // With the second argument left out the stream follows links, hence the other expected
         // reason.
         GeneralIStream is(p.c_str());
         return refused(is.inq_error_state() != krv_stream_ok, is.inq_error_message(),
                        h.reason_following);
     }},
    {"FileTextIStream",
     [](const std::string& p, const Hostile&) {
         FileTextIStream in{KRVString(p)};
         KRVString word;
         // No reason is checked for this reader, just the refusal, and a refused stream must not
         // hand out a word either.
         return !in.inq_ok() && !in.read_word(word) ? 0 : 1;
     }},
    {"FSReadOnlyFile",
     [](const std::string& p, const Hostile&) {
         return FSReadOnlyFile(KRVString(p)).inq_ok() ? 1 : 0;
     }},
};

}  // namespace

TEST(HostileFiles, EveryReaderRefusesAnythingButARegularFileWithoutWaiting) {
    for (const Hostile& h : hostile_things) {
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(r.name) + " on " + h.what);
            // Every pairing of thing and reader gets a fresh folder, because the things are made
            // under a name that must still be free.
            ScratchFolder tmp;
            std::string thing = tmp / "thing";
            h.make(thing);
            // The reader goes through run_bounded with a limit of 5, since one that waited on the
            // FIFO or read /dev/zero to its end would not come back by itself.
            int result = run_bounded([&] { return r.run(thing, h); }, 5);
            EXPECT_EQ(result, 0);
        }
    }
    // A device named directly is no regular file either.
    int result = run_bounded(
        [] {
            std::string text;
            KRVString why;
            // Here the whole reason is compared: krv_read_file gives it bare, without the file's
            // name.
            return !krv_read_file(KRVString("/dev/zero"), text, &why) &&
                           why == "it is not a regular file"
                       ? 0
                       : 1;
        },
        5);
    EXPECT_EQ(result, 0);
}

TEST(HostileFiles, ADocumentWhoseKvdIsAFifoReadsAsUnreadableWithoutWaiting) {
    ScratchFolder tmp;
    ASSERT_EQ(::mkfifo((tmp / "kvd").c_str(), 0600), 0);
    int result = run_bounded(
        [&] {
            // The last argument is false, so the constructor leaves the kvd alone and the read
            // happens in read_kvd() below, after stderr is being captured.
            KRVFile doc(KRVString(tmp.path()), false, false);
            testing::internal::CaptureStderr();
            bool read = doc.read_kvd();
            // read_kvd() answers just true or false; the reason goes to stderr, so it has to be
            // searched for there.
            std::string err = testing::internal::GetCapturedStderr();
            return !read && err.find("not a regular file") != std::string::npos ? 0 : 1;
        },
        5);
    EXPECT_EQ(result, 0);
}

TEST(HostileFiles, ALinkToARegularFileIsReadOnlyWhenLinksMayBeFollowed) {
    ScratchFolder tmp;
    write_text_file(tmp / "real", "contents");
    fs::create_symlink(tmp / "real", tmp / "link");
    std::string text;
    KRVString why;
    ASSERT_TRUE(krv_read_file(KRVString(tmp / "link"), text, &why, true));
    EXPECT_EQ(text, "contents");
    // text still holds "contents" from the read before, so finding it empty afterwards shows that
    // a refused read clears the caller's string.
    EXPECT_FALSE(krv_read_file(KRVString(tmp / "link"), text, &why, false));
    EXPECT_EQ(why, "it is a symbolic link");
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(krv_read_file(KRVString(tmp / "real"), text, &why, false));
    EXPECT_EQ(text, "contents");

    // The stream reads the linked bytes (which then fail to parse as a
    // stream: not an open failure).
    GeneralIStream followed((tmp / "link").c_str());
    EXPECT_NE(followed.inq_error_state(), krv_stream_open_failed);
    GeneralIStream refused((tmp / "link").c_str(), false);
    EXPECT_EQ(refused.inq_error_state(), krv_stream_open_failed);
    EXPECT_NE(refused.inq_error_message().find("it is a symbolic link"), std::string::npos);
}

TEST(HostileFiles, NewFilesAreNeverWrittenThroughWhatStoodUnderTheirName) {
    ScratchFolder inside;
    ScratchFolder outside;
    write_text_file(outside / "existing", "outside data");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    // The plants cover links with and without a target, a device, a FIFO and a plain file. The
    // stale text is longer than "new", so writing over it without cutting it off would leave a
    // visible tail.
    const Case cases[] = {
        {"a link to an existing outside file",
         [&](const std::string& p) { fs::create_symlink(outside / "existing", p); }},
        {"a dangling link into the outside folder",
         [&](const std::string& p) { fs::create_symlink(outside / "made", p); }},
        {"a link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        {"a stale file", [](const std::string& p) { write_text_file(p, "stale and longer"); }},
        {"nothing", [](const std::string&) {}},
    };
    // A strict umask makes the mode checks tell something: creating a file with 0664 under 077
    // would give 0664 & ~077 = 0600, yet the file must end with the full 0664 that was asked for.
    mode_t old_mask = ::umask(077);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = inside / "part~";
        c.plant(path);
        KRVString why;
        ASSERT_TRUE(krv_write_new_file(KRVString(path), "new", 0664, &why)) << why.str();
        // symlink_status looks at the name itself. Plain status would follow a link left in place
        // and accept the outside file as a regular one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(read_text_file(path), "new");
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::group_write | fs::perms::others_read);
        EXPECT_EQ(read_text_file(outside / "existing"), "outside data");
        // "made" is where the dangling link points, so a write through that link would have
        // created it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "made")));
        // Frees the name, since the next plant has to be made under the same path.
        fs::remove(path);
    }
    // Without a mode to keep, the umask applies as for any new file.
    ASSERT_TRUE(krv_write_new_file(KRVString(inside / "fresh"), "x", -1));
    // Passing -1 asks for no particular mode, so the umask of 077 takes away everything for group
    // and others, which leaves read and write for the owner.
    EXPECT_EQ(fs::status(inside / "fresh").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ::umask(old_mask);

    // A folder under the name stays, and the write fails saying why.
    fs::create_directory(inside / "folder~");
    write_text_file(inside / "folder~/kept", "kept");
    KRVString why;
    // The other plants are replaced, but a folder may hold files, so the write has to give way and
    // leave its contents alone.
    EXPECT_FALSE(krv_write_new_file(KRVString(inside / "folder~"), "new", -1, &why));
    EXPECT_EQ(why, "it is a folder");
    EXPECT_EQ(read_text_file(inside / "folder~/kept"), "kept");
}

// -1 stands for "no regular file here", whether the name is a link, missing or a folder. It is the
// same value krv_write_new_file takes for "no mode to keep", so an answer can be handed on to it
// directly.
TEST(HostileFiles, ModesAreReadFromRegularFilesOnly) {
    ScratchFolder tmp;
    write_text_file(tmp / "part", "x");
    fs::permissions(tmp / "part", fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::group_write |
                                      fs::perms::others_read);
    fs::create_symlink(tmp / "part", tmp / "link");
    EXPECT_EQ(krv_regular_file_mode(KRVString(tmp / "part")), 0664);
    // The link leads to a regular file with mode 0664, yet the answer is -1, so the mode of a file
    // elsewhere is not picked up through a link.
    EXPECT_EQ(krv_regular_file_mode(KRVString(tmp / "link")), -1);
    EXPECT_EQ(krv_regular_file_mode(KRVString(tmp / "missing")), -1);
    EXPECT_EQ(krv_regular_file_mode(KRVString(tmp.path())), -1);
}
