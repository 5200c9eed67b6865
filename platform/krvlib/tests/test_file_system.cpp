// File-system operations: folder making, renames, safe rewrites, deletes that
// stay inside their folder, and the small readers.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/krvlib/FSDirectory.h"
#include "platform/krvlib/FSReadOnlyFile.h"
#include "platform/krvlib/FileInfo.h"
#include "platform/krvlib/FileTextIStream.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

// Each test builds its own ScratchFolder, plants files, folders or links in it, calls the library
// on paths under it, and checks both the answer and what is then on disk. The tests share no
// files, so they can run in any order. Two of them change settings of the whole process, the umask
// in one and the file-size limit with its signal in the other, and both put them back before
// looking at the results on disk. Failure cases stand beside the successful ones, to pin down the
// reported reason and what must be left untouched.
TEST(FileSystem, MakedirAnswersZeroSeventeenOrMinusOne) {
    ScratchFolder tmp;
    write_text_file(tmp / "file", "x");
    struct Case {
        std::string path;
        int expected;
    };
    // The rows run in order against one folder: the first makes "new" and the next two find it
    // there, once with a trailing slash, so the first row must stay first. makedir makes a single
    // level, so "missing/child" fails because its parent is not there.
    const Case cases[] = {
        {tmp / "new", krv_makedir_ok},
        {tmp / "new", krv_makedir_exists},
        {tmp / "new/", krv_makedir_exists},
        {tmp / "file", krv_makedir_failed},  // a file is not a folder that exists
        {tmp / "missing/child", krv_makedir_failed},
        {"", krv_makedir_failed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makedir(KRVString(c.path), 0777), c.expected) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(tmp / "new"));
}

TEST(FileSystem, MakedirpathMakesEveryMissingFolder) {
    ScratchFolder tmp;
    write_text_file(tmp / "file", "x");
    // None of a, a/b and a/b/c exists yet, so this one call has to make three levels. The same
    // path with a slash at the end then counts as existing.
    EXPECT_EQ(makedirpath(KRVString(tmp / "a/b/c"), 0777), krv_makedir_ok);
    EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
    EXPECT_EQ(makedirpath(KRVString(tmp / "a/b/c/"), 0777), krv_makedir_exists);
    // A plain file stands where a parent folder is needed, so no folder can be made below it, and
    // the answer must be failed rather than exists.
    EXPECT_EQ(makedirpath(KRVString(tmp / "file/sub"), 0777), krv_makedir_failed);
}

TEST(FileSystem, ExactModeIgnoresTheUmask) {
    ScratchFolder tmp;
    // The umask belongs to the whole process, so a known value is set here and the earlier one put
    // back below. With 022 a request for 0777 comes out as 0777 & ~022 = 0755. The call that
    // passes true as its third argument must still end with the full 0777.
    mode_t mask = umask(022);
    EXPECT_EQ(makedir(KRVString(tmp / "loose"), 0777), krv_makedir_ok);
    EXPECT_EQ(makedir(KRVString(tmp / "exact"), 0777, true), krv_makedir_ok);
    umask(mask);
    EXPECT_EQ(fs::status(tmp / "loose").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(tmp / "exact").permissions(), fs::perms(0777));
}

TEST(FileSystem, RenameIsARealRenameAndReportsFailure) {
    ScratchFolder tmp;
    write_text_file(tmp / "a~", "new");
    // The target already exists with other contents, so the rename has to replace it. The checks
    // after it rule out a link left at "a", the old text, and a leftover "a~".
    write_text_file(tmp / "a", "old");
    ASSERT_TRUE(krv_rename(KRVString(tmp / "a~"), KRVString(tmp / "a")));
    EXPECT_FALSE(fs::is_symlink(tmp / "a"));
    EXPECT_EQ(read_text_file(tmp / "a"), "new");
    EXPECT_FALSE(fs::exists(tmp / "a~"));

    KRVString reason;
    // The source is missing, so the reason must be the system's own text for that error, and the
    // failed call may leave nothing under the target name.
    EXPECT_FALSE(krv_rename(KRVString(tmp / "gone"), KRVString(tmp / "b"), &reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(fs::exists(tmp / "b"));
}

TEST(FileSystem, AtomicWriteReplacesContentsAndKeepsPermissions) {
    ScratchFolder tmp;
    write_text_file(tmp / "prefs", "old");
    // 0640 is not what a new file gets under the common umask of 022, which is 0644, so a
    // replacement that took default permissions would be noticed.
    fs::permissions(tmp / "prefs", fs::perms(0640));
    ASSERT_TRUE(krv_write_file_atomically(KRVString(tmp / "prefs"), "new contents"));
    EXPECT_EQ(read_text_file(tmp / "prefs"), "new contents");
    EXPECT_EQ(fs::status(tmp / "prefs").permissions(), fs::perms(0640));
    // The listing must hold the one name alone: a working file left behind by the rewrite would
    // show up here.
    EXPECT_EQ(list_folder(tmp.path()), "prefs");

    // Through a symbolic link the file it names is replaced and the link stays.
    fs::create_symlink(tmp / "prefs", tmp / "link");
    ASSERT_TRUE(krv_write_file_atomically(KRVString(tmp / "link"), "via link"));
    EXPECT_TRUE(fs::is_symlink(tmp / "link"));
    EXPECT_EQ(read_text_file(tmp / "prefs"), "via link");

    KRVString reason;
    // Missing parent folders are not made on the way. The write fails and must give some reason,
    // whose wording is left open here.
    EXPECT_FALSE(krv_write_file_atomically(KRVString(tmp / "no/such/folder/f"), "x", &reason));
    EXPECT_FALSE(reason.is_null());
}

TEST(FileSystem, AtomicWriteThatFailsLeavesTheOldFile) {
    ScratchFolder tmp;
    const std::string old(100, 'o');
    write_text_file(tmp / "f", old);
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and the function under test can report
    // it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards. The 50 new bytes do not fit in 10, so the write cannot be
    // completed.
    small.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &small);
    KRVString reason;
    bool ok = krv_write_file_atomically(KRVString(tmp / "f"), std::string(50, 'n'), &reason);
    // Limit and signal handling go back before the first check, because they hold for whatever
    // this process writes, including test output sent to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "File too large");
    // All 100 old bytes must survive, and the listing below shows that no partly written file
    // stays beside them.
    EXPECT_EQ(read_text_file(tmp / "f"), old);
    EXPECT_EQ(list_folder(tmp.path()), "f");
}

TEST(FileSystem, RecursiveDeleteNeverFollowsLinksOutOfTheFolder) {
    ScratchFolder tmp;
    fs::create_directories(tmp / "doc/sub");
    fs::create_directories(tmp / "outside");
    write_text_file(tmp / "doc/sub/part", "p");
    write_text_file(tmp / "outside/precious", "keep");
    // One link points at a folder and sits a level down, the other points at a file. A delete that
    // went through the first would take "precious" with it.
    fs::create_directory_symlink(tmp / "outside", tmp / "doc/sub/link_to_folder");
    fs::create_symlink(tmp / "outside/precious", tmp / "doc/link_to_file");

    EXPECT_TRUE(recursive_delete_file_or_directory(KRVString(tmp / "doc")));
    EXPECT_FALSE(fs::exists(tmp / "doc"));
    EXPECT_EQ(read_text_file(tmp / "outside/precious"), "keep");

    // A link given itself is removed, not what it names.
    fs::create_directory_symlink(tmp / "outside", tmp / "top_link");
    EXPECT_TRUE(recursive_delete_file_or_directory(KRVString(tmp / "top_link")));
    EXPECT_TRUE(fs::exists(tmp / "outside/precious"));

    // Nothing to delete counts as success, since the path is already gone as asked, but an empty
    // path is a failure.
    EXPECT_TRUE(recursive_delete_file_or_directory(KRVString(tmp / "never_there")));
    EXPECT_FALSE(recursive_delete_file_or_directory(KRVString("")));
}

TEST(FileSystem, TestsOnPathsLinksAndTimes) {
    ScratchFolder tmp;
    write_text_file(tmp / "f", "x");
    fs::create_directory(tmp / "d");
    // "rel_link" stores the bare name "f", while "broken" names a path where nothing stands. The
    // existence test follows links and so denies "broken", while the link test looks at the link
    // itself and accepts it.
    fs::create_symlink("f", tmp / "rel_link");
    fs::create_symlink(tmp / "missing", tmp / "broken");

    EXPECT_TRUE(inq_file_exists(KRVString(tmp / "f")));
    EXPECT_TRUE(inq_file_exists(KRVString(tmp / "d")));
    EXPECT_FALSE(inq_file_exists(KRVString(tmp / "broken")));
    EXPECT_FALSE(inq_file_exists(KRVString("")));
    EXPECT_TRUE(inq_is_directory(KRVString(tmp / "d")));
    EXPECT_FALSE(inq_is_directory(KRVString(tmp / "f")));
    EXPECT_TRUE(inq_file_is_symlink(KRVString(tmp / "broken")));
    EXPECT_FALSE(inq_file_is_symlink(KRVString(tmp / "f")));
    // A relative target comes back as a path from the link's folder.
    EXPECT_EQ(krv_read_link(KRVString(tmp / "rel_link")).str(), tmp / "f");
    EXPECT_TRUE(krv_read_link(KRVString(tmp / "f")).is_null());

    // krv_access and krv_chmod answer 0 for success and -1 for failure, like the system calls, so
    // using the result as a bool would read it backwards.
    EXPECT_EQ(krv_access(KRVString(tmp / "f"), 2), 0);
    EXPECT_EQ(krv_access(KRVString(tmp / "missing"), 0), -1);
    EXPECT_EQ(krv_chmod(KRVString(tmp / "f"), 0666), 0);
    EXPECT_EQ(fs::status(tmp / "f").permissions(), fs::perms(0666));
    EXPECT_EQ(krv_chmod(KRVString(tmp / "missing"), 0666), -1);

    write_text_file(tmp / "older", "1");
    write_text_file(tmp / "newer", "2");
    // Two files written moments apart may carry the same time, which would break the strict
    // comparison below, so the gap of five seconds is set by hand.
    fs::last_write_time(tmp / "older",
                        fs::last_write_time(tmp / "newer") - std::chrono::seconds(5));
    EXPECT_TRUE(inq_file_modification_time(KRVString(tmp / "newer")) >
                inq_file_modification_time(KRVString(tmp / "older")));
    EXPECT_TRUE(inq_file_modification_time(KRVString(tmp / "missing")).is_null());

    EXPECT_EQ(krv_getcwd().str(), fs::current_path().string());
}

TEST(FileSystem, DirectoryEntriesComeInNameOrder) {
    ScratchFolder tmp;
    // The names are made out of order, so the order of creation cannot pass for name order.
    for (const char* name : {"b.scene", "A", "a", "c"}) {
        write_text_file(tmp / name, "");
    }
    FSDirectory dir{KRVString(tmp.path())};
    ASSERT_TRUE(dir.inq_ok());
    std::string names;
    for (KRVString name; dir.next(name);) {
        names += name.str() + " ";
    }
    // Capital "A" comes before "a", and the entries "." and ".." must not appear.
    EXPECT_EQ(names, "A a b.scene c ");
    EXPECT_EQ(dir.inq_full_path(KRVString("c")).str(), tmp / "c");

    // A folder that cannot be opened gives no entry at all, so a loop over next() simply runs zero
    // times; inq_ok() tells this from an empty folder.
    FSDirectory missing{KRVString(tmp / "missing")};
    KRVString name;
    EXPECT_FALSE(missing.inq_ok());
    EXPECT_FALSE(missing.next(name));
}

TEST(FileSystem, FileInfoDescribesWhatIsAtAPath) {
    ScratchFolder tmp;
    write_text_file(tmp / "take.scene", "12345");
    fs::create_directory(tmp / "folder.lvl");
    fs::create_symlink(tmp / "take.scene", tmp / "link");

    FileInfo file{KRVString(tmp / "take.scene")};
    EXPECT_TRUE(file.inq_exists() && file.inq_is_file() && !file.inq_is_directory());
    EXPECT_EQ(file.inq_size(), 5u);
    EXPECT_EQ(file.inq_extension(), "scene");
    EXPECT_FALSE(file.inq_modification_time().is_null());

    FileInfo folder{KRVString(tmp / "folder.lvl")};
    EXPECT_TRUE(folder.inq_is_directory());
    EXPECT_EQ(folder.inq_extension(), "lvl");

    FileInfo link{KRVString(tmp / "link")};
    // Both hold at once: the link question is about the path itself, the file question about what
    // the link leads to.
    EXPECT_TRUE(link.inq_is_symlink() && link.inq_is_file());
    // A leading dot marks a hidden name and starts no extension, so "profile" must not come back.
    EXPECT_EQ(FileInfo(KRVString("/x/.profile")).inq_extension(), "");
    EXPECT_FALSE(FileInfo(KRVString(tmp / "none")).inq_exists());
}

TEST(FileSystem, LinesEndAtAnyLineEnding) {
    ScratchFolder tmp;
    // Three kinds of ending follow each other. "\n" ends "/a/one" and "\r\n" ends "/b/two" as one
    // ending, not two. The lone "\r" then ends an empty line, "\n" ends "/c/three", and the next
    // "\n" ends another empty line. The last line has no ending but still counts, with its spaces
    // kept: six lines in all.
    write_text_file(tmp / "paths", "/a/one\n/b/two\r\n\r/c/three\n\n  last  ");
    FSReadOnlyFile file{KRVString(tmp / "paths")};
    ASSERT_TRUE(file.inq_ok());
    std::vector<std::string> lines;
    for (KRVString line; file.get_to_eol(line);) {
        lines.push_back(line.str());
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"/a/one", "/b/two", "", "/c/three", "", "  last  "}));
    EXPECT_FALSE(FSReadOnlyFile(KRVString(tmp / "missing")).inq_ok());
}

TEST(FileSystem, TextWordsAreCutAt255BytesWithoutMakingExtraWords) {
    ScratchFolder tmp;
    // The word is 255 + 5 = 260 bytes long. The five bytes past the cut must be dropped: a reader
    // that went on from the cut would hand out "alice" as a word of its own.
    std::string long_word = std::string(255, 'x') + "alice";
    write_text_file(tmp / "color_stylists", "  bob\tcarol\n\n" + long_word + " dave\n");
    FileTextIStream in{KRVString(tmp / "color_stylists")};
    ASSERT_TRUE(in.inq_ok());
    std::vector<std::string> words;
    for (KRVString word; in >> word;) {
        words.push_back(word.str());
    }
    EXPECT_EQ(words, (std::vector<std::string>{"bob", "carol", std::string(255, 'x'), "dave"}));
    // The newline after "dave" yields no empty word; the loop ends because the text is used up.
    EXPECT_TRUE(in.inq_eof());

    FileTextIStream missing{KRVString(tmp / "missing")};
    KRVString word;
    EXPECT_FALSE(missing.inq_ok());
    EXPECT_FALSE(missing.read_word(word));
}
