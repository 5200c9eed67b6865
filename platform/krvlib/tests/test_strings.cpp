// Texts: numbers as text, comparisons, path parts, the text containers, and
// escaped fields of line-oriented files.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/krvlib/KRVStringList.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/krvlib/LineEscape.h"
#include "platform/krvlib/SplitStringArray.h"

// Pins down text behaviour by exact expected results, mostly from small tables of input and
// answer. Single texts come first: numbers, comparisons, searches and path parts. The stream, the
// containers that hold texts and the escaping of fields follow. Each test builds its own objects,
// so no state passes between them and their order does not matter. The table loops use EXPECT
// checks, so one bad row does not hide the rows after it.
TEST(KRVStringNumbers, IntegersWithAndWithoutWidth) {
    EXPECT_EQ(KRVString(0), "0");
    EXPECT_EQ(KRVString(-42), "-42");
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(KRVString(INT_MIN), "-2147483648");
    struct Case {
        // The width is a minimum that counts the sign: -7 at width 4 gives a minus and three
        // digits, while 12345 at width 4 is not cut. Zero or a negative width adds no padding.
        // INT_MIN already takes 11 characters, so width 12 adds one zero, placed after the sign.
        int v, width;
        const char* text;
    };
    const Case cases[] = {
        {7, 4, "0007"}, {1234, 4, "1234"}, {12345, 4, "12345"}, {0, 0, "0"},
        {0, 4, "0000"}, {-7, 4, "-007"},   {5, -3, "5"},        {INT_MIN, 12, "-02147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRVString(c.v, c.width), c.text) << c.v << " width " << c.width;
    }
}

TEST(KRVStringNumbers, DoublesReadBackExactlyAndStayShort) {
    EXPECT_EQ(KRVString(1.0), "1");
    EXPECT_EQ(KRVString(0.25), "0.25");
    EXPECT_EQ(KRVString(-1.5), "-1.5");
    // Compared as text because NaN is unequal to itself as a number.
    EXPECT_EQ(KRVString(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(KRVString(-std::numeric_limits<double>::infinity()), "-inf");
    // 0.1 and 1/3 have no exact binary form, so their text must carry enough digits for strtod to
    // land on the very same double; the comparison allows no tolerance.
    for (double v : {0.1, 1.0 / 3.0, 1e-7, 6.02214076e23, -0.0009765625}) {
        KRVString s(v);
        EXPECT_EQ(std::strtod(s.c_str(), nullptr), v) << s.c_str();
        EXPECT_EQ(KRVString(s).strip_whitespace(), s);  // no padding to strip
    }
}

TEST(KRVStringCompare, CaseAndContainment) {
    KRVString s("Background Pan");
    EXPECT_TRUE(s.is_equal_no_case("BACKGROUND pan"));
    EXPECT_FALSE(s.is_equal_no_case("Background Pa"));
    EXPECT_TRUE(s.contains("ground"));
    EXPECT_FALSE(s.contains("GROUND"));
    EXPECT_TRUE(s.contains_no_case("GROUND"));
    // An empty text is found in every text, but nothing except an empty text can be found in an
    // empty one.
    EXPECT_TRUE(s.contains_no_case(""));
    EXPECT_FALSE(KRVString("").contains_no_case("a"));
    // "Pan" ends the text, so the search has to stop there instead of accepting a partial match.
    EXPECT_FALSE(s.contains_no_case("pans"));
    // Non-ASCII bytes compare as they are.
    EXPECT_FALSE(KRVString("Décor").is_equal_no_case("dÉcor"));
    // The accented letter has the same bytes on both sides here, so only ASCII letters differ in
    // case. In the check before it the accented letters differ in their bytes, and case folding
    // does not reach them.
    EXPECT_TRUE(KRVString("DÉCOR").is_equal_no_case("dÉcor"));
    EXPECT_LT(KRVString("abc").compare("abd"), 0);
    EXPECT_EQ(KRVString("abc").compare("abc"), 0);
}

TEST(KRVStringCompare, AlphabeticOrderingIgnoresCaseThenBreaksTies) {
    EXPECT_LT(KRVString("apple").alphabetic_ordering("Banana"), 0);
    // Plain byte order would put "Cherry" first, since ASCII capitals sort before small letters.
    EXPECT_GT(KRVString("Cherry").alphabetic_ordering("banana"), 0);
    EXPECT_LT(KRVString("Blur").alphabetic_ordering("Blurred"), 0);
    // Names that differ only in case still have an order, and it is stable
    // both ways round; only identical names answer 0.
    int ab = KRVString("Blur").alphabetic_ordering("blur");
    EXPECT_NE(ab, 0);
    // This asks for the exact negated number, not merely the opposite sign.
    EXPECT_EQ(KRVString("blur").alphabetic_ordering("Blur"), -ab);
    EXPECT_EQ(KRVString("blur").alphabetic_ordering("blur"), 0);
}

TEST(KRVStringText, CharacterSearchAndStripping) {
    KRVString drop("CNodeBlur /macros/soft.scene");
    int blank = drop.lchar(' ');
    // "CNodeBlur" fills indexes 0 to 8. The part before the blank is therefore nine characters
    // long, and the part after it starts at blank + 1.
    EXPECT_EQ(blank, 9);
    EXPECT_EQ(drop.substring(0, blank), "CNodeBlur");
    EXPECT_EQ(drop.substring(blank + 1), "/macros/soft.scene");
    EXPECT_EQ(drop.lchar('#'), -1);
    // The slash at index 10 comes first; the search from the right must pass over it and report
    // the last one.
    EXPECT_EQ(drop.rchar('/'), 17);
    EXPECT_EQ(drop.substring(99), "");
    // A start outside the text gives an empty result. Moving -1 up to 0 would return the whole
    // text instead.
    EXPECT_EQ(drop.substring(-1), "");

    KRVString padded(" \t 1.25 \r\n");
    EXPECT_EQ(padded.strip_whitespace(), "1.25");
    EXPECT_EQ(KRVString(" \n\t ").strip_whitespace(), "");
    EXPECT_TRUE(KRVString("").is_null());
    // Null here means no characters at all; a single blank counts as content.
    EXPECT_FALSE(KRVString(" ").is_null());
}

TEST(KRVStringPath, PartsOfPaths) {
    struct Case {
        const char* path;
        const char* file;
        const char* folder;
        const char* extension;
        const char* without_extension;
    };
    // A trailing slash is ignored when the parts are read, but stays when the extension is
    // removed. Only a dot in the last component counts, and only the last such dot: "b.tar.gz"
    // loses just ".gz". A dot that begins the name, as in ".hidden", starts no extension, while a
    // final dot is an extension of its own. The parent of "/" is "/", but a bare file name has an
    // empty parent.
    const Case cases[] = {
        {"/home/ann/shots/sc01.scene", "sc01.scene", "/home/ann/shots", ".scene",
         "/home/ann/shots/sc01"},
        {"/home/ann/shots/sc01.scene/", "sc01.scene", "/home/ann/shots", ".scene",
         "/home/ann/shots/sc01/"},
        {"sc01.scene", "sc01.scene", "", ".scene", "sc01"},
        {"/top", "top", "/", "", "/top"},
        {"/", "", "/", "", "/"},
        {"", "", "", "", ""},
        {"/a/b.c/d", "d", "/a/b.c", "", "/a/b.c/d"},
        {"/a//b.tar.gz", "b.tar.gz", "/a", ".gz", "/a//b.tar"},
        {"/a/.hidden", ".hidden", "/a", "", "/a/.hidden"},
        {"/a/name.", "name.", "/a", ".", "/a/name"},
        {"rel/dir/x.lvl", "x.lvl", "rel/dir", ".lvl", "rel/dir/x"},
    };
    for (const Case& c : cases) {
        KRVString p(c.path);
        EXPECT_EQ(p.get_file(), c.file) << c.path;
        EXPECT_EQ(p.get_path(), c.folder) << c.path;
        EXPECT_EQ(p.get_extension(), c.extension) << c.path;
        KRVString stripped(c.path);
        EXPECT_EQ(stripped.set_extension(""), c.without_extension) << c.path;
    }
    // The name of a folder without its extension, as window titles show it.
    EXPECT_EQ(KRVString("/shots/sc01.scene").get_file().set_extension(""), "sc01");
    // The parent of the parent.
    EXPECT_EQ(KRVString("/a/b/c").get_path().get_path(), "/a");
    EXPECT_TRUE(KRVString("/a").is_absolute_path());
    EXPECT_FALSE(KRVString("a/b").is_absolute_path());
}

TEST(KRVStringPath, SettingExtensionsAndAppending) {
    struct Ext {
        const char* path;
        const char* ext;
        const char* result;
    };
    // The dot before the new extension is optional, and an old extension is replaced rather than
    // added to. The root and the empty text have no file name to extend, so they stay as they are.
    const Ext exts[] = {
        {"/lv/one", "drw", "/lv/one.drw"},
        {"/lv/one", ".drw", "/lv/one.drw"},
        {"/lv/one.tif", "png", "/lv/one.png"},
        {"/lv/one.tif", "", "/lv/one"},
        {"/lv.d/one", "x", "/lv.d/one.x"},
        {"/", "x", "/"},
        {"", "x", ""},
    };
    for (const Ext& e : exts) {
        KRVString p(e.path);
        EXPECT_EQ(p.set_extension(e.ext), e.result) << e.path << " + " << e.ext;
    }

    struct Join {
        const char* base;
        const char* part;
        const char* result;
    };
    // Exactly one slash ends up at the joint, whichever side brings it. An empty base adds none,
    // or the relative part "rel" would turn into an absolute path.
    const Join joins[] = {
        {"/home/ann/.config/celvan", "Orvane", "/home/ann/.config/celvan/Orvane"},
        {"/out/", "0001", "/out/0001"},
        {"/out", "/0001", "/out/0001"},
        {"/", "tmp", "/tmp"},
        {"", "rel", "rel"},
        {"", "/abs", "/abs"},
        {"/out", "", "/out"},
    };
    for (const Join& j : joins) {
        KRVString p(j.base);
        EXPECT_EQ(p.append_path(j.part), j.result) << j.base << " + " << j.part;
    }
    // A frame file name as the renderer builds it.
    EXPECT_EQ(KRVString("/renders").append_path(KRVString(12, 4)), "/renders/0012");
    // Runs of slashes shrink to one and a trailing slash goes, except that the root keeps its only
    // slash.
    EXPECT_EQ(KRVString("//a///b/").get_formatted_path(), "/a/b");
    EXPECT_EQ(KRVString("/").get_formatted_path(), "/");
}

TEST(KRVStringStream, RoundTripsWithAndWithoutClassHeader) {
    KRVString text("ルート — racine");
    BinOStream os;
    os.insert_with_class_hdr(&text);
    os.insert_without_class_hdr(&text);
    KRVIStream is(os.inq_bytes());
    // Reads must follow the order of the writes: this call takes the copy written with a class
    // header, and the constructor after it takes the bare one. The caller owns the returned
    // object.
    std::unique_ptr<KRVString> back(KRVString::read_owned_from(is));
    KRVString embedded(is);
    // Stops the test on a stream error, before the pointer read from it is dereferenced.
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    EXPECT_EQ(*back, text);
    EXPECT_EQ(embedded, text);
    EXPECT_TRUE(back->is_same_as(&text));
    EXPECT_EQ(back->hash(), text.hash());
}

TEST(KRVStringList, AddToEndCanKeepNamesUnique) {
    KRVStringList deps;
    EXPECT_TRUE(deps.add_to_end("/img/a.tif", true));
    EXPECT_TRUE(deps.add_to_end("/img/b.tif", true));
    EXPECT_FALSE(deps.add_to_end("/img/a.tif", true));
    EXPECT_TRUE(deps.add_to_end("/img/a.tif"));  // without the flag, duplicates go in
    EXPECT_TRUE(deps.add_to_front("/img/z.tif", true));
    ASSERT_EQ(deps.count(), 4);
    EXPECT_EQ(deps[0], "/img/z.tif");
    EXPECT_EQ(deps[3], "/img/a.tif");
    // The front insertion moved the first match from index 0 to 1; the duplicate at 3 is not
    // reported.
    EXPECT_EQ(deps.find_index_of("/img/a.tif"), 1);

    // Out of range: refused, and reads give the empty text.
    EXPECT_FALSE(deps.insert_at(5, "x"));
    EXPECT_FALSE(deps.insert_at(-1, "x"));
    EXPECT_FALSE(deps.set_at(4, "x"));
    EXPECT_FALSE(deps.remove_at(4));
    EXPECT_TRUE(deps.inq_at(4).is_null());
    EXPECT_TRUE(deps.inq_at(-1).is_null());
    // Inserting accepts an index equal to the count, which appends. Setting and removing need an
    // existing item, so the same index 4 was refused for them above.
    EXPECT_TRUE(deps.insert_at(4, "/end"));
    EXPECT_TRUE(deps.remove("/img/a.tif"));
    EXPECT_EQ(deps.count(), 4);
    // Only the first match was removed. The list is now z, b, a and "/end", which leaves the
    // former duplicate at index 2.
    EXPECT_EQ(deps.find_index_of("/img/a.tif"), 2);
    EXPECT_FALSE(deps.remove("/nothing"));
}

TEST(KRVStringSet, KeepsFirstAddingOrderWithoutDuplicates) {
    KRVStringSet exts;
    for (const char* e : {"tif", "png", "tif", "exr"}) {
        exts.add(e);
    }
    KRVStringSet tiled;
    tiled.add("ttiff");
    tiled.add("png");
    exts.merge(tiled);
    // With one set as both source and target, merging must add nothing and keep the order.
    exts.merge(exts);
    std::vector<std::string> got;
    for (const KRVString& e : exts) {
        got.push_back(e.str());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"tif", "png", "exr", "ttiff"}));
    EXPECT_TRUE(exts.contains("exr"));
    EXPECT_FALSE(exts.contains("EXR"));
    EXPECT_TRUE(exts.contains_no_case("EXR"));
    EXPECT_TRUE(exts.remove("png"));
    EXPECT_FALSE(exts.remove("png"));
    EXPECT_FALSE(exts.contains("png"));
    // Removing "png" closes the gap, so "exr" moves from index 2 to 1.
    EXPECT_EQ(exts.inq_at(1), "exr");
    EXPECT_TRUE(exts.inq_at(9).is_null());
    EXPECT_TRUE(exts.add("png"));  // back in, at the end
    EXPECT_EQ(exts.inq_at(3), "png");
}

TEST(SplitStringArray, HidesTheCutRangeAndFollowsItsSource) {
    KRVStringArray names;
    for (const char* n : {"A1", "A2", "A3", "A4", "A5"}) {
        names.add(n);
    }
    struct Case {
        int start, end;
        const char* joined;
    };
    // The hidden range includes start but not end: 1 to 3 hides A2 and A3. Bounds beyond the
    // source are pulled in, so 99 acts as 5 and -4 as 0, and an end before the start hides
    // nothing.
    const Case cases[] = {
        {1, 3, "A1 A4 A5"},  {0, 5, ""},          {0, 0, "A1 A2 A3 A4 A5"}, {4, 5, "A1 A2 A3 A4"},
        {3, 99, "A1 A2 A3"}, {-4, 2, "A3 A4 A5"}, {3, 1, "A1 A2 A3 A4 A5"},
    };
    for (const Case& c : cases) {
        SplitStringArray view(names, c.start, c.end);
        std::string joined;
        for (int i = 0; i < view.count(); ++i) {
            joined += (i ? " " : "") + view[i].str();
        }
        EXPECT_EQ(joined, c.joined) << c.start << ".." << c.end;
        EXPECT_TRUE(view[view.count()].is_null());
        EXPECT_TRUE(view[-1].is_null());
    }
    SplitStringArray view(names, 1, 3);
    EXPECT_FALSE(view.add("x"));
    EXPECT_FALSE(view.set(0, "x"));
    names.set(3, "B4");
    // View index 1 lies past the two hidden items and maps to source index 3. The view was built
    // before the change, so it must read the source on access rather than keep a copy.
    EXPECT_EQ(view[1], "B4");
    EXPECT_FALSE(names.set(5, "x"));
}

TEST(LineEscape, FieldsStayOnTheirLineAndReadBackAsWritten) {
    struct Case {
        std::string text, written;
    };
    // A raw line break would end the line in the middle of a field. The backslash needs escaping
    // too, or a text holding a backslash and the letter n would read back as a line break.
    const Case cases[] = {
        {"plain text", "plain text"},       {"a\\b", "a\\\\b"},
        {"tab\there", "tab\\there"},        {"two\nlines\r", "two\\nlines\\r"},
        {"ends with \\", "ends with \\\\"}, {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineEscape::escape(c.text), c.written);
        EXPECT_EQ(LineEscape::unescape(c.written), c.text);
    }
    // By hand: a backslash before anything else, or last, stands for itself.
    EXPECT_EQ(LineEscape::unescape("C:\\dir\\x\\"), "C:\\dir\\x\\");
    // Nothing is dropped from an unknown pair or a lone final backslash. A hand-written path is
    // still changed where a backslash meets a letter that does form an escape, such as n or t.
    EXPECT_EQ(LineEscape::unescape("\\q\\"), "\\q\\");
}
