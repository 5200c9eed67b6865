// The scanner settings file: its text, what reading refuses, and the file
// kept beside a drawing.

#include <gtest/gtest.h>

#include <string>

#include "platform/capturekit/ScannerSettings.h"
#include "platform/capturekit/tests/CaptureFixtures.h"

TEST(ScannerSettings, TextRoundTripKeepsOrderSpacesAndLineBreaks) {
    // The values are chosen to strain the line format: a device name full of colons, values with
    // spaces, and a label with a line break, a backslash and a trailing space. Only the line break
    // and the backslash need escaping; the name ends at the first space and the rest of the line
    // is the value.
    ScannerSettings settings(KRVString("net:host:epson2:libusb:001:004"),
                             {{KRVString("mode"), KRVString("Color")},
                              {KRVString("source"), KRVString("Automatic Document Feeder")},
                              {KRVString("gamma-table"), KRVString("0 16 32 255")},
                              {KRVString("label"), KRVString("two\nlines \\ and a slash ")},
                              {KRVString("br-x"), KRVString("215.899993896484")}});
    std::string text = settings.inq_text();
    EXPECT_EQ(text,
              "celvan scanner settings 1\n"
              "device net:host:epson2:libusb:001:004\n"
              "option mode Color\n"
              "option source Automatic Document Feeder\n"
              "option gamma-table 0 16 32 255\n"
              "option label two\\nlines \\\\ and a slash \n"
              "option br-x 215.899993896484\n");
    ScannerSettings back;
    KRVString error;
    ASSERT_TRUE(back.read_text(text, error)) << error.str();
    EXPECT_EQ(back.inq_device(), settings.inq_device());
    // Compares names, values and their order, so the escapes must be undone exactly and the
    // trailing space must survive.
    EXPECT_EQ(back.inq_options(), settings.inq_options());
}

TEST(ScannerSettings, ReadingSkipsCommentsAndLaterKeywords) {
    ScannerSettings settings;
    KRVString error;
    // Comments and blank lines may come before the heading, and lines may end in either style. The
    // unknown keyword `profile` is passed over without an error, so a file with additional
    // keywords can still be read.
    ASSERT_TRUE(
        settings.read_text("# kept by hand\r\n\ncelvan scanner settings 1\r\n"
                           "profile /x.icc\noption resolution 300\r\noption empty\n",
                           error));
    EXPECT_TRUE(settings.inq_device().is_null());
    ASSERT_EQ(settings.inq_options().size(), 2u);
    // The line ended in a carriage return and a line feed; neither may remain in the value.
    EXPECT_EQ(settings.inq_options()[0].second, "300");
    EXPECT_EQ(settings.inq_options()[1].first, "empty");
    // An option with a name but no value is kept, with a null value, rather than refused.
    EXPECT_TRUE(settings.inq_options()[1].second.is_null());
}

TEST(ScannerSettings, RefusesWhatIsNotASettingsFileAndKeepsWhatItHad) {
    ScannerSettings settings(KRVString("test:0"), {{KRVString("mode"), KRVString("Gray")}});
    std::string many = "celvan scanner settings 1\n";
    // The loop includes 10000, so it writes 10001 options.
    for (int i = 0; i <= 10000; ++i) {
        many += "option o" + std::to_string(i) + " 1\n";
    }
    struct Case {
        std::string text;
        const char* error;
    };
    // The heading must have the right number and come before any setting. Two spaces after
    // `option` leave the name empty. The last text is one comment line of 1048577 bytes, one over
    // 2 to the power 20, and is refused for its size rather than for its missing heading.
    const Case cases[] = {
        {"", "This is not a scanner settings file."},
        {"# only a comment\n", "This is not a scanner settings file."},
        {"celvan scanner settings 2\noption mode Color\n", "This is not a scanner settings file."},
        {"device test:0\ncelvan scanner settings 1\n", "This is not a scanner settings file."},
        {"celvan scanner settings 1\noption  Color\n",
         "The scanner settings file has an option without a name."},
        {many, "The scanner settings file holds too many options."},
        {std::string((1 << 20) + 1, '#'), "The scanner settings file is too large."},
    };
    for (const Case& c : cases) {
        KRVString error;
        // The same object is used for all the cases, so a refused text that changed the device or
        // the number of options would show up at once.
        EXPECT_FALSE(settings.read_text(c.text, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(settings.inq_device(), "test:0");
        ASSERT_EQ(settings.inq_options().size(), 1u);
    }
}

TEST(ScannerSettings, FilesLiveBesideTheDrawing) {
    ScratchFolder folder;
    KRVString drawing(folder / "A_12.drw");
    KRVString path = ScannerSettings::settings_path_for(drawing);
    // The ending is added to the full file name, giving "A_12.drw.scanner"; the drawing's own
    // extension is not replaced.
    EXPECT_EQ(path, drawing + ".scanner");
    ScannerSettings settings(KRVString("test:1"), {{KRVString("depth"), KRVString("16")}});
    KRVString error;
    ASSERT_TRUE(settings.write_file(path, error)) << error.str();
    ScannerSettings back;
    ASSERT_TRUE(back.read_file(path, error)) << error.str();
    EXPECT_EQ(back.inq_device(), "test:1");
    EXPECT_EQ(back.inq_options(), settings.inq_options());

    EXPECT_FALSE(back.read_file(KRVString(folder / "missing.scanner"), error));
    // Only the text up to the colon is compared, with the full path in it; the reason that follows
    // is left open.
    EXPECT_EQ(error.str().rfind("The scanner settings file " + folder.path() +
                                    "/missing.scanner "
                                    "could not be read: ",
                                0),
              0u);
    // The folders in this path do not exist, and writing fails rather than creating them.
    EXPECT_FALSE(settings.write_file(KRVString(folder / "no/such/folder.scanner"), error));
    // The failed read of the missing file left the earlier settings in place.
    EXPECT_EQ(back.inq_device(), "test:1");
}
