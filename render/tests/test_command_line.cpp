// Reading corvane's command line: options, shortenings, values, ranges and
// the result codes of use_command_line_args.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "render/CommandOutput.h"

namespace {

// What one command line led to: the code returned, the object holding the settings, and the text
// sent to its console. Tests read the settings after parse has returned, when the argument strings
// no longer exist.
struct Parsed {
    int result = 0;
    CommandOutput output;
    std::string text;
};

// Runs use_command_line_args on "corvane <words...>" and keeps the messages.
Parsed parse(std::vector<std::string> words) {
    Parsed p;
    KRVTextOStream text;
    // Set before the arguments are read, so that messages about them land in text and can be
    // compared.
    p.output.set_console(&text);
    std::vector<std::string> args = {"corvane"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
        // Each pointer refers to the characters of a string in args, so args must not change until
        // the call below is over.
        argv.push_back(a.data());
    }
    p.result = p.output.use_command_line_args(static_cast<int>(argv.size()), argv.data());
    // text is destroyed when this function returns but the output object lives on in the result,
    // so its console is pointed away from text first.
    p.output.set_console(&coutp);
    p.text = text.inq_text();
    return p;
}

// The absolute path expected for a relative one: in the folder /work, the name out gives
// /work/out.
std::string cwd_plus(const std::string& name) {
    return krv_getcwd().str() + "/" + name;
}

}  // namespace

// The later tables repeat these defaults for settings that a row does not change, such as 400 by
// 300 and a ratio of 1.0. Changing a default here means changing those rows too.
TEST(CommandLine, DefaultsAreThoseOfANewRenderer) {
    CommandOutput c;
    int first = 0, last = 0;
    c.inq_frame_range(&first, &last);
    // -1 to -1 is the range while none has been accepted; the frame range test expects it again
    // after a lone bad range.
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(c.inq_width(), 400);
    EXPECT_EQ(c.inq_height(), 300);
    EXPECT_EQ(c.inq_pixel_aspect_ratio(), 1.0);
    EXPECT_EQ(c.inq_colour_profile_path().str(), "none");
    EXPECT_EQ(c.inq_gamma(), 0.0f);
    EXPECT_TRUE(c.inq_output_dir().is_null());
    EXPECT_TRUE(c.inq_anti_aliased());
    EXPECT_EQ(c.inq_file_type(), CommandOutput::k_tiff);
    EXPECT_FALSE(c.inq_width_given() || c.inq_height_given() || c.inq_silent() ||
                 c.inq_transparent() || c.inq_interlace() || c.inq_tv_filter());
}

// The words make an argument count of 2, program name included, which leaves no room for both an
// output type and a scene.
TEST(CommandLine, TooFewArgumentsShowTheUsageAndGive204) {
    Parsed p = parse({"image"});
    EXPECT_EQ(p.result, 204);
    EXPECT_EQ(p.text, CommandOutput::inq_usage_text());
    const std::string usage = CommandOutput::inq_usage_text();
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // text begins, not merely that it contains the line.
    EXPECT_EQ(usage.rfind("\nUsage: COrvane output_type [options] scene_file\n\n", 0), 0u);
    EXPECT_NE(usage.find("Alternative Usage: COrvane list_refs [-1] scene_file\n"),
              std::string::npos);
    EXPECT_NE(usage.find("faster.\n -transparent \t - render with alpha.\n"), std::string::npos);
}

// A shortening that fits several options ends the reading with 204. The rows show how far a word
// must be typed out: -p and -pa both fit -pal and -par, and -sl still fits two options, while -sli
// is accepted in the next test.
TEST(CommandLine, AmbiguousArgumentsStopWith204AndTheirMessage) {
    struct Case {
        const char* argument;
        const char* message;
    };
    // Messages are compared character for character. The -a text has no dash before its last
    // sentence and the others do, so the rows cannot be built from one pattern.
    const Case cases[] = {
        {"-a", "Ambiguous argument -a: -alias or -academy or -academy_cineon Output aborted.\n"},
        {"-t",
         "Ambiguous argument -t: -tiff or -tiffuncompressed or -tga or -transparent or -tv - "
         "Output aborted.\n"},
        {"-p", "Ambiguous argument -p: -pal or -par - Output aborted.\n"},
        {"-pa", "Ambiguous argument -pa: -pal or -par - Output aborted.\n"},
        {"-s", "Ambiguous argument -s: -silent or -slide - Output aborted.\n"},
        {"-sl", "Ambiguous argument -sl: -slate or -slide - Output aborted.\n"},
    };
    for (const Case& c : cases) {
        // The loop stops: the -width after the ambiguity is not read.
        Parsed p = parse({"video", c.argument, "-width", "800", "scene"});
        // The output type here is video, which by itself gives 201, so this also shows that the
        // code for an ambiguity takes precedence.
        EXPECT_EQ(p.result, 204) << c.argument;
        EXPECT_EQ(p.text, c.message) << c.argument;
        EXPECT_EQ(p.output.inq_width(), 400) << c.argument;
        // The scene path is set even though reading stopped early at the ambiguous argument.
        EXPECT_EQ(p.output.inq_scene_path().str(), "scene");
    }
    // -silent before it silences the message, not the result.
    Parsed quiet = parse({"image", "-silent", "-a", "scene"});
    EXPECT_EQ(quiet.result, 204);
    EXPECT_EQ(quiet.text, "");
}

// Some shortenings fit several options and still select one without stopping. -n sets a frame size
// although -no selects no output, and -f sets a size although -fu selects a Cineon variant. One
// more letter can thus change the meaning, so adding an option or changing the order of matching
// can break these rows.
TEST(CommandLine, ShortenedOptionsSelectTheFirstOptionTheyBegin) {
    // Each row holds the whole state expected after one option, so a shortening that also changed
    // some other setting would fail. A file_type of 0 is the default, k_tiff.
    struct Case {
        const char* argument;
        int width, height;
        double ratio;
        const char* variant;
        int file_type;
    };
    // The -r row equals the defaults, so it cannot show which option was chosen. The rows for
    // Cineon variants keep 400 by 300 because no Cineon file type is given with them.
    const Case cases[] = {
        {"-ac", 1814, 1318, 1.0, "", 0},
        {"-academy", 1814, 1318, 1.0, "", 0},
        {"-f", 1814, 1318, 1.0, "", 0},
        {"-n", 720, 486, 0.9, "", 0},
        {"-pal", 720, 576, 1.0666667, "", 0},
        {"-r", 400, 300, 1.0, "", 0},
        {"-sli", 2048, 1366, 1.0, "", 0},
        {"-academy_c", 400, 300, 1.0, "academy", 0},
        {"-c", 400, 300, 1.0, "cinemascope", 0},
        {"-fu", 400, 300, 1.0, "fullaperture", 0},
        {"-v", 400, 300, 1.0, "vistavision", 0},
        {"-ti", 400, 300, 1.0, "", CommandOutput::k_tiff},
        {"-tiffu", 400, 300, 1.0, "", CommandOutput::k_tiff_uncompressed},
        {"-tiff1", 400, 300, 1.0, "", CommandOutput::k_tiff16},
        {"-tg", 400, 300, 1.0, "", CommandOutput::k_tga},
        {"-yuv5", 400, 300, 1.0, "", CommandOutput::k_yuv525},
        {"-yi", 400, 300, 1.0, "", CommandOutput::k_yiq625},
        {"-pi", 400, 300, 1.0, "", CommandOutput::k_pict},
        {"-cineon_f", 400, 300, 1.0, "", CommandOutput::k_cineon_full},
        {"-no", 400, 300, 1.0, "", CommandOutput::k_no_output},
    };
    for (const Case& c : cases) {
        Parsed p = parse({"image", c.argument, "scene"});
        EXPECT_EQ(p.result, 0) << c.argument;
        EXPECT_EQ(p.output.inq_width(), c.width) << c.argument;
        EXPECT_EQ(p.output.inq_height(), c.height) << c.argument;
        EXPECT_DOUBLE_EQ(p.output.inq_pixel_aspect_ratio(), c.ratio) << c.argument;
        EXPECT_EQ(p.output.inq_cineon_variant().str(), c.variant) << c.argument;
        EXPECT_EQ(p.output.inq_file_type(), c.file_type) << c.argument;
        EXPECT_EQ(p.text, "") << c.argument;
    }
}

// All the switches go into one command line, so the test also shows that none undoes another. They
// are cut short, but not to the ambiguous -t, -a or -s.
TEST(CommandLine, SwitchesSetTheirFlags) {
    Parsed p = parse({"image", "-tr", "-al", "-lo", "-k", "-tv", "-i", "-si", "scene"});
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(p.output.inq_transparent());
    // This switch works the other way round: anti-aliasing is on by default and -al turns it off.
    EXPECT_FALSE(p.output.inq_anti_aliased());
    EXPECT_TRUE(p.output.inq_low_quality_pigmora());
    EXPECT_TRUE(p.output.inq_key_range());
    EXPECT_TRUE(p.output.inq_tv_filter());
    EXPECT_TRUE(p.output.inq_interlace());
    EXPECT_TRUE(p.output.inq_silent());
    // The later option wins, so -verbose cancels the -silent before it.
    EXPECT_FALSE(parse({"image", "-silent", "-verbose", "scene"}).output.inq_silent());
}

// A bad value does not stop the reading: the result stays 0 and the setting returns to its
// default, not to the value before. After -width 800 -width abc the width is 400, but width_given
// stays true from the first, accepted option.
TEST(CommandLine, ValuesAreCheckedAndBadOnesReportedAndReset) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
        int width, height;
        double ratio;
        float gamma;
        bool width_given, height_given;
    };
    // The numbers mark out the accepted ranges: -par takes 2 but not 0.0005, and -gamma takes 2.2
    // but not 0.05 or 11. Trailing letters spoil a number, as in 12x. After -w, -20 is read as its
    // value and not as a frame range, though it starts with a dash.
    const Case cases[] = {
        {{"-width", "800"}, "", 800, 300, 1.0, 0, true, false},
        {{"-w", "-20"}, "", -20, 300, 1.0, 0, true, false},
        {{"-width", "0"},
         "Invalid argument to -width: 0 ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        {{"-width", "12x"},
         "Invalid argument to -width: 12x ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        {{"-width", "800", "-width", "abc"},
         "Invalid argument to -width: abc ignored.\n",
         400,
         300,
         1.0,
         0,
         true,
         false},
        {{"-he", "600"}, "", 400, 600, 1.0, 0, false, true},
        {{"-height", "0"},
         "Invalid argument to -height: 0 ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        {{"-par", "2"}, "", 400, 300, 2.0, 0, false, false},
        {{"-par", "0.0005"},
         "Invalid argument to -par: 0.0005 ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        {{"-par", "1.5q"},
         "Invalid argument to -par: 1.5q ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        {{"-g", "2.2"}, "", 400, 300, 1.0, 2.2f, false, false},
        {{"-gamma", "0.05"},
         "Invalid argument to -gamma: 0.05 ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        {{"-gamma", "11"},
         "Invalid argument to -gamma: 11 ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
        // A value cannot be the last argument, which is the scene.
        {{"-width"}, "No value specified for width option.\n", 400, 300, 1.0, 0, false, false},
        {{"-height"}, "No value specified for height option.\n", 400, 300, 1.0, 0, false, false},
        {{"-par"}, "No value specified for par option.\n", 400, 300, 1.0, 0, false, false},
        {{"-gamma"}, "No value specified for gamma option.\n", 400, 300, 1.0, 0, false, false},
        {{"-o"}, "No path specified for -o option.\n", 400, 300, 1.0, 0, false, false},
        {{"-color"}, "No path specified for -color option.\n", 400, 300, 1.0, 0, false, false},
        // -silent silences only what follows it.
        {{"-silent", "-width", "0"}, "", 400, 300, 1.0, 0, false, false},
        {{"-width", "0", "-silent"},
         "Invalid argument to -width: 0 ignored.\n",
         400,
         300,
         1.0,
         0,
         false,
         false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"image"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        // The scene has to come last. For a row with a lone option this leaves the option directly
        // before the scene, which is what brings out the missing value message.
        words.push_back("scene");
        Parsed p = parse(words);
        // Rows with a lone option have no second word, so the size is tested before words[1] is
        // read.
        const std::string label = c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : "");
        EXPECT_EQ(p.result, 0) << label;
        EXPECT_EQ(p.text, c.message) << label;
        EXPECT_EQ(p.output.inq_width(), c.width) << label;
        EXPECT_EQ(p.output.inq_height(), c.height) << label;
        EXPECT_DOUBLE_EQ(p.output.inq_pixel_aspect_ratio(), c.ratio) << label;
        // Compared with a tolerance, since 2.2 has no exact binary form and may be converted by
        // way of another type.
        EXPECT_FLOAT_EQ(p.output.inq_gamma(), c.gamma) << label;
        EXPECT_EQ(p.output.inq_width_given(), c.width_given) << label;
        EXPECT_EQ(p.output.inq_height_given(), c.height_given) << label;
        EXPECT_EQ(p.output.inq_scene_path().str(), "scene") << label;
    }
}

// Only a leading slash makes a path absolute. Both options follow the same rule, and the second
// command also shows that -col is enough to select -color.
TEST(CommandLine, PathsAreAbsoluteWithASlashAndElseFromTheWorkingFolder) {
    Parsed p = parse({"image", "-o", "/tmp/frames", "-color", "/p/sRGB.icc", "scene"});
    EXPECT_EQ(p.output.inq_output_dir().str(), "/tmp/frames");
    EXPECT_EQ(p.output.inq_colour_profile_path().str(), "/p/sRGB.icc");
    Parsed r = parse({"image", "-o", "out", "-col", "profiles/a.icc", "scene"});
    EXPECT_EQ(r.output.inq_output_dir().str(), cwd_plus("out"));
    EXPECT_EQ(r.output.inq_colour_profile_path().str(), cwd_plus("profiles/a.icc"));
}

// A range may lack either end: -5 runs from 1 to 5, and 15- is stored as 15 to 0, so code using
// the range must take a last frame of 0 as no given end. A single number sets both ends.
TEST(CommandLine, FrameRangesAndTheirErrors) {
    struct Case {
        std::vector<std::string> ranges;
        int first, last;
        const char* message;
    };
    // A later good range replaces the earlier one, but a bad one leaves it alone: 12-30 followed
    // by 12x stays 12 to 30, unlike a bad width, which resets the setting. A number too large for
    // an int is held at 2147483647, the largest 32-bit value, instead of wrapping round.
    const Case cases[] = {
        {{"12-30"}, 12, 30, ""},
        {{"15"}, 15, 15, ""},
        {{"15-"}, 15, 0, ""},
        {{"-5"}, 1, 5, ""},
        {{"0"}, -1, -1, ""},
        {{"12x"}, -1, -1, "Invalid argument: 12x ignored.\n"},
        {{"12-3x"}, -1, -1, "Invalid argument: 12-3x ignored.\n"},
        {{"12--3"}, -1, -1, "Invalid argument: 12--3 ignored.\n"},
        {{"scene2"}, -1, -1, "Invalid argument: scene2 ignored.\n"},
        {{"12-30", "40-50"}, 40, 50, ""},
        {{"12-30", "12x"}, 12, 30, "Invalid argument: 12x ignored.\n"},
        {{"99999999999"}, 2147483647, 2147483647, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"image"};
        words.insert(words.end(), c.ranges.begin(), c.ranges.end());
        words.push_back("scene");
        Parsed p = parse(words);
        // Set to 0, not -1, so that a call that stored nothing could not pass for the range
        // expected when none was accepted.
        int first = 0, last = 0;
        p.output.inq_frame_range(&first, &last);
        EXPECT_EQ(p.result, 0) << c.ranges[0];
        EXPECT_EQ(first, c.first) << c.ranges[0];
        EXPECT_EQ(last, c.last) << c.ranges[0];
        EXPECT_EQ(p.text, c.message) << c.ranges[0];
    }
}

TEST(CommandLine, ResultCodesOfTheOutputTypeSlateAndClapper) {
    // The output type must match in full: images is refused just as video is, although it begins
    // with image.
    EXPECT_EQ(parse({"video", "-width", "800", "scene"}).result, 201);
    EXPECT_EQ(parse({"images", "scene"}).result, 201);
    EXPECT_EQ(parse({"image", "scene"}).result, 0);
    // -slate and -clapper give 204 but the options after them still count.
    Parsed slate = parse({"video", "-slate", "-width", "800", "scene"});
    // video alone gives 201 above, so the 204 of -slate takes precedence over it.
    EXPECT_EQ(slate.result, 204);
    EXPECT_EQ(slate.output.inq_width(), 800);
    // With image as the type, the 204 can come only from the option. -cl is the shortening to use,
    // since -c selects cinemascope.
    EXPECT_EQ(parse({"image", "-cl", "scene"}).result, 204);
    // Empty and lone '-' arguments are skipped.
    Parsed blank = parse({"image", "", "-", "scene"});
    EXPECT_EQ(blank.result, 0);
    EXPECT_EQ(blank.text, "");
}

TEST(CommandLine, TheScenePathLosesEnclosingQuotes) {
    // The escaped quotes are part of the argument itself, as when a caller passes them on without
    // a shell to strip them.
    EXPECT_EQ(parse({"image", "\"my scene\""}).output.inq_scene_path().str(), "my scene");
    // Quotes come off only as a pair; a lone one is kept as part of the name.
    EXPECT_EQ(parse({"image", "\"half"}).output.inq_scene_path().str(), "\"half");
}

// The size depends on the file type and the variant together, whichever comes first on the command
// line: the second row names the variant before -cineon_full and still gets 3656 by 2664.
TEST(CommandLine, CineonVariantsSetSizeAspectAndWriterVariant) {
    struct Case {
        std::vector<std::string> options;
        int width, height;
        double ratio;
        int variant;
    };
    // Half sizes are the full ones divided by two, as 3656 by 2664 becomes 1828 by 1332. Writer
    // variants go in pairs, even for full and odd for half: academy 0 and 1, cinemascope 2 and 3,
    // full aperture 4 and 5, VistaVision 6 and 7. Without a variant, -cineon_half leaves the size
    // alone, so -width 640 stands.
    const Case cases[] = {
        {{"-cineon_half", "-academy_cineon"}, 1828, 1332, 1.5, 1},
        {{"-academy_cineon", "-cineon_full"}, 3656, 2664, 1.5, 0},
        {{"-cineon_full", "-cinemascope_cineon"}, 3656, 3112, 1.5, 2},
        {{"-cineon_half", "-cinemascope_cineon"}, 1828, 1556, 1.5, 3},
        {{"-cineon_full", "-fullaperture_cineon"}, 4096, 3112, 1.5, 4},
        {{"-cineon_half", "-fullaperture_cineon"}, 2048, 1556, 1.5, 5},
        {{"-cineon_full", "-vistavision_cineon"}, 4096, 6144, 1.5, 6},
        {{"-cineon_half", "-vistavision_cineon"}, 2048, 3072, 1.5, 7},
        {{"-cineon_half"}, 400, 300, 1.0, 0},
        {{"-cineon_half", "-width", "640"}, 640, 300, 1.0, 0},
        // Without a Cineon file type the variant changes nothing.
        {{"-academy_cineon"}, 400, 300, 1.0, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"image"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        words.push_back("scene");
        Parsed p = parse(words);
        EXPECT_EQ(p.output.inq_width(), c.width) << c.options[0];
        EXPECT_EQ(p.output.inq_height(), c.height) << c.options[0];
        EXPECT_DOUBLE_EQ(p.output.inq_pixel_aspect_ratio(), c.ratio) << c.options[0];
        const char* writer = nullptr;
        // No row expects -1, so a variant that was never stored cannot match by chance.
        int variant = -1;
        ASSERT_TRUE(CommandOutput::inq_writer_for(
            p.output.inq_file_type(), p.output.inq_cineon_variant(), &writer, &variant));
        // Relies on the Cineon types being numbered from k_cineon_full upwards; one numbered lower
        // would skip these checks unnoticed. The last row keeps the default file type, so its
        // variant number is not compared.
        if (p.output.inq_file_type() >= CommandOutput::k_cineon_full) {
            EXPECT_STREQ(writer, "CinesiteWriter");
            EXPECT_EQ(variant, c.variant) << c.options[0];
        }
    }
    // An ambiguity keeps the sizes as they were.
    Parsed aborted = parse({"image", "-cineon_half", "-academy_cineon", "-a", "scene"});
    EXPECT_EQ(aborted.result, 204);
    // Without the -a this would be 1828: the size is worked out only when the reading was not
    // stopped.
    EXPECT_EQ(aborted.output.inq_width(), 400);
}

// The writer's name and variant number together select the file format. They do not carry
// everything: k_tiff_uncompressed and k_tiff16 give the same pair, so the sample depth has to be
// taken from the file type itself.
TEST(CommandLine, FileTypesMapToWritersAndVariants) {
    struct Case {
        int type;
        const char* writer;
        int variant;
    };
    // For YUV and YIQ alike, variant 0 is the 625 type and 1 the 525 type. For TIFF, 1 is the
    // default type.
    const Case cases[] = {
        {CommandOutput::k_tiff, "TiffWriter", 1},
        {CommandOutput::k_tiff_uncompressed, "TiffWriter", 0},
        {CommandOutput::k_tga, "TargaWriter", 0},
        {CommandOutput::k_yuv625, "YUVWriter", 0},
        {CommandOutput::k_yuv525, "YUVWriter", 1},
        {CommandOutput::k_yiq625, "YIQWriter", 0},
        {CommandOutput::k_yiq525, "YIQWriter", 1},
        {CommandOutput::k_pict, "PictWriter", 0},
        {CommandOutput::k_tiff16, "TiffWriter", 0},
    };
    for (const Case& c : cases) {
        const char* writer = nullptr;
        int variant = -1;
        // Stops the test at the first type without a writer, as there would be nothing to compare
        // after that.
        ASSERT_TRUE(CommandOutput::inq_writer_for(c.type, "", &writer, &variant)) << c.type;
        EXPECT_STREQ(writer, c.writer);
        EXPECT_EQ(variant, c.variant) << c.type;
    }
    const char* writer = nullptr;
    int variant = 0;
    EXPECT_FALSE(CommandOutput::inq_writer_for(CommandOutput::k_no_output, "", &writer, &variant));
    // Type 2 is not among those listed above and has no writer either, so callers must test the
    // answer before using the name.
    EXPECT_FALSE(CommandOutput::inq_writer_for(2, "", &writer, &variant));
}
