// Colour management: the output profile, transforms by id, gamma, colour
// tag files and the conversion of tagged images as they load.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/CMSBitmapProvider.h"
#include "platform/rasterkit/ColTagFiles.h"
#include "platform/rasterkit/ColourManager.h"
#include "platform/rasterkit/ColourTransform.h"
#include "platform/rasterkit/InitCms.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

namespace {

// sRGB primaries with a straight (gamma 1) curve: 0.5 here is about 0.735
// in sRGB.
void write_linear_profile(const std::string& path) {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    // One curve serves all three channels, so it is freed once, after the profile has been saved
    // and closed.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    // A failed ASSERT returns from this helper only; the calling test carries on and fails later,
    // when it uses the missing profile.
    ASSERT_TRUE(cmsSaveProfileToFile(p, path.c_str()));
    cmsCloseProfile(p);
    cmsFreeToneCurve(linear);
}

// A well-formed ICC profile whose colour space is grey rather than RGB, for checking that an
// output profile is refused for its kind and not only for being unreadable.
void write_grey_profile(const std::string& path) {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    ASSERT_TRUE(cmsSaveProfileToFile(p, path.c_str()));
    cmsCloseProfile(p);
    cmsFreeToneCurve(linear);
}

// The sRGB encoding curve, linear near black and a power above it. It gives the expected results
// independently of Little CMS: 0.5 becomes about 0.735 and 0.2 about 0.485.
double srgb_of_linear(double v) {
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// Leaves the colour manager as the tests found it: no output profile, no
// gamma, images not converted.
class ColourManagement : public testing::Test {
  protected:
    // The colour manager, the installed provider, the environment and the stored defaults all
    // outlive a single test. GoogleTest runs this even after a failed ASSERT, so one failure does
    // not spill into the next test.
    void TearDown() override {
        inq_colour_manager()->set_output_profile_path("none");
        inq_colour_manager()->set_output_gamma(0);
        CMSBitmapProvider::uninstall();
        unsetenv("CELVAN_MONITOR_PROFILE");
        KRVDefaults::remove_default("MonitorProfile");
    }
    ScratchFolder dir;
};

}  // namespace

TEST_F(ColourManagement, OutputProfileIsSetOrGivesAnError) {
    ColourManager* cm = inq_colour_manager();
    write_linear_profile(dir / "linear.icc");
    write_grey_profile(dir / "grey.icc");
    write_file_bytes(dir / "junk.icc", {1, 2, 3, 4, 5});

    EXPECT_TRUE(cm->set_output_profile_path(dir / "linear.icc"));
    EXPECT_EQ(cm->inq_error_state(), 0);
    EXPECT_EQ(cm->inq_output_profile_path().str(), dir / "linear.icc");
    EXPECT_TRUE(cm->inq_has_output_profile());

    // Three ways to fail: no file, five bytes that are no profile, and a valid profile of the
    // wrong colour space. The first one follows a successful set, so it also shows that a failure
    // drops the profile in use instead of keeping it.
    for (const std::string& bad : {dir / "missing.icc", dir / "junk.icc", dir / "grey.icc"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cm->set_output_profile_path(KRVString(bad)));
        EXPECT_EQ(cm->inq_error_state(), 1);
        EXPECT_NE(cm->inq_error_msg().str().find(bad), std::string::npos)
            << cm->inq_error_msg().str();
        EXPECT_FALSE(cm->inq_has_output_profile());
        EXPECT_EQ(cm->inq_output_profile_path().str(), "");
    }
    // "sRGB" and "none" are keywords here, not paths. A successful set also clears the error left
    // by the last bad profile.
    EXPECT_TRUE(cm->set_output_profile_path("sRGB"));
    EXPECT_EQ(cm->inq_error_state(), 0);
    EXPECT_TRUE(cm->inq_error_msg().is_null());
    EXPECT_TRUE(cm->set_output_profile_path("none"));
    EXPECT_FALSE(cm->inq_has_output_profile());
}

TEST_F(ColourManagement, HostMonitorProfileComesFromSettingEnvironmentOrSRGB) {
    ColourManager* cm = inq_colour_manager();
    write_linear_profile(dir / "monitor.icc");
    write_linear_profile(dir / "setting.icc");
    // Each step adds a source that outranks the one before: built-in sRGB, then the environment
    // variable, then the stored setting. The first check relies on neither of the other two being
    // set beforehand.
    EXPECT_TRUE(cm->set_output_profile_for_host_monitor(true));
    EXPECT_EQ(cm->inq_output_profile_path().str(), "sRGB");
    setenv("CELVAN_MONITOR_PROFILE", (dir / "monitor.icc").c_str(), 1);
    EXPECT_TRUE(cm->set_output_profile_for_host_monitor(true));
    EXPECT_EQ(cm->inq_output_profile_path().str(), dir / "monitor.icc");
    ASSERT_TRUE(KRVDefaults::set_default("MonitorProfile", (dir / "setting.icc").c_str()));
    EXPECT_TRUE(cm->set_output_profile_for_host_monitor(true));
    EXPECT_EQ(cm->inq_output_profile_path().str(), dir / "setting.icc");
    // The environment variable still names a good profile at this point. A setting whose file is
    // gone is therefore an error and does not fall back to the next source.
    ASSERT_TRUE(KRVDefaults::set_default("MonitorProfile", (dir / "gone.icc").c_str()));
    EXPECT_FALSE(cm->set_output_profile_for_host_monitor(true));
    EXPECT_EQ(cm->inq_error_state(), 1);
    EXPECT_TRUE(cm->set_output_profile_for_host_monitor(false));
    EXPECT_FALSE(cm->inq_has_output_profile());
    EXPECT_EQ(cm->inq_error_state(), 0);
}

TEST_F(ColourManagement, TransformsByIdConvertColoursAndKeepAlpha) {
    ColourManager* cm = inq_colour_manager();
    write_linear_profile(dir / "linear.icc");
    // No output profile: no transform.
    EXPECT_LT(cm->new_transform_id(dir / "linear.icc"), 0);
    ASSERT_TRUE(cm->set_output_profile_path("sRGB"));
    // With an output profile now in place, a negative id can only be due to the source profile.
    EXPECT_LT(cm->new_transform_id(dir / "missing.icc"), 0);
    EXPECT_LT(cm->new_transform_id(""), 0);

    int id = cm->new_transform_id(dir / "linear.icc");
    ASSERT_GE(id, 0);
    ColourTransform* t = cm->lock(id);
    ASSERT_TRUE(t);
    // Linear 0.5 and 0.2 should come out near 0.735 and 0.485, while full blue stays at 1. Alpha
    // is not a colour, so it has to come back exactly.
    KRVColour out = t->transform(KRVColour(0.5, 0.2, 1.0, 0.25));
    EXPECT_NEAR(out.inq_red(), srgb_of_linear(0.5), 0.01);
    EXPECT_NEAR(out.inq_green(), srgb_of_linear(0.2), 0.01);
    EXPECT_NEAR(out.inq_blue(), 1.0, 0.01);
    EXPECT_DOUBLE_EQ(out.inq_alpha(), 0.25);
    cm->unlock(id);

    // Source and output are both sRGB, so colours should survive the round trip within a small
    // error.
    int same = cm->new_transform_id("sRGB");
    ASSERT_GE(same, 0);
    ColourTransform* identity = cm->lock(same);
    ASSERT_TRUE(identity);
    KRVColour c(0.3, 0.6, 0.9);
    KRVColour back = identity->transform(c);
    EXPECT_NEAR(back.inq_red(), 0.3, 0.005);
    EXPECT_NEAR(back.inq_blue(), 0.9, 0.005);
    // Given back while locked: usable until the unlock, then gone.
    cm->delete_object_id(same);
    EXPECT_NEAR(identity->transform(c).inq_green(), 0.6, 0.005);
    cm->unlock(same);
    EXPECT_EQ(cm->lock(same), nullptr);
    // Nothing holds a lock on this id any more, so it is gone at once, unlike the deferred case
    // above.
    cm->delete_object_id(id);
    EXPECT_EQ(cm->lock(id), nullptr);
}

TEST_F(ColourManagement, PixmapTransformsKeepPremultipliedAlpha) {
    ColourManager* cm = inq_colour_manager();
    write_linear_profile(dir / "linear.icc");
    ASSERT_TRUE(cm->set_output_profile_path("sRGB"));
    std::unique_ptr<ColourTransform> t = cm->new_transform_from_path(dir / "linear.icc");
    ASSERT_TRUE(t);
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        KRVPixmap p(2, 1, 4, bits);
        p.set_pixel(0, 0, KRVColour(0.5, 0.5, 0.5, 1.0));
        // The half-transparent pixel shows whether colours are divided by alpha first. Converting
        // the premultiplied 0.25 directly would give about 0.537, which reads back as 1.07 instead
        // of the expected 0.735.
        p.set_pixel(1, 0, KRVColour(0.5, 0.5, 0.5, 0.5));
        ASSERT_TRUE(t->transform_pixmap(p));
        double expected = srgb_of_linear(0.5);
        EXPECT_NEAR(p.get_pixel(0, 0).inq_red(), expected, 0.01);
        EXPECT_NEAR(p.get_pixel(1, 0).inq_red(), expected, 0.01);
        EXPECT_NEAR(p.get_pixel(1, 0).inq_alpha(), 0.5, 0.003);
    }
    // Grey pixmaps are refused, because the transform works on RGB colours.
    KRVPixmap grey(2, 2, kPixTypeGrey8);
    EXPECT_FALSE(t->transform_pixmap(grey));
}

TEST_F(ColourManagement, AddGammaRaisesStraightColoursAndKeepsAlpha) {
    ColourManager* cm = inq_colour_manager();
    KRVPixmap p(3, 1, kPixTypeRGBA8);
    p.set_pixel(0, 0, KRVColour(0.25, 1.0, 0.0, 1.0));
    p.set_pixel(1, 0, KRVColour(0.25, 0.25, 0.25, 0.5));
    p.set_pixel(2, 0, KRVColour(0.0, 0.0, 0.0, 0.0));
    KRVPixmap untouched(p);
    // A gamma of 0 switches the step off, so the pixels must stay identical, not merely close.
    cm->set_output_gamma(0);
    cm->add_gamma(&p);
    EXPECT_TRUE(p.same_pixels_as(untouched));
    cm->set_output_gamma(0.5);  // a display gamma of 2
    cm->add_gamma(&p);
    cm->add_gamma(nullptr);
    EXPECT_NEAR(p.get_pixel(0, 0).inq_red(), 0.5, 0.01);
    EXPECT_NEAR(p.get_pixel(0, 0).inq_green(), 1.0, 0.005);
    // At half alpha one stored 8-bit step is worth about 1/128 of the straight colour, hence the
    // wider tolerance than for the opaque pixel.
    EXPECT_NEAR(p.get_pixel(1, 0).inq_red(), 0.5, 0.02);
    EXPECT_NEAR(p.get_pixel(1, 0).inq_alpha(), 0.5, 0.003);
    // With zero alpha there is no straight colour to recover, so this pixel covers the division by
    // alpha; it must stay fully transparent.
    EXPECT_EQ(p.inq_sample(2, 0, 3), 0);
    KRVPixmap deep(1, 1, kPixTypeRGB16);
    deep.set_pixel(0, 0, KRVColour(0.81, 0.81, 0.81));
    cm->add_gamma(&deep);
    // The square root of 0.81 is 0.9. The tolerance of 1e-4 is finer than an 8-bit step of about
    // 0.004, so 16-bit samples must not be reduced to 8 bits on the way.
    EXPECT_NEAR(deep.get_pixel(0, 0).inq_red(), 0.9, 1e-4);
}

TEST_F(ColourManagement, ColourTagFilesNameTheirProfile) {
    std::string image = dir / "scan.tif";
    EXPECT_FALSE(inq_col_tag_file_exists(image));
    EXPECT_TRUE(inq_col_tag_file_for_image(image).is_null());
    // The image itself is never created: tag files are found from the image's path alone, by
    // adding ".coltag" to the full name, extension included.
    ASSERT_TRUE(make_col_tag_file(image, "/profiles/scanner.icc"));
    EXPECT_EQ(inq_col_tag_file_path(image).str(), image + ".coltag");
    EXPECT_TRUE(inq_col_tag_file_exists(image));
    EXPECT_EQ(inq_col_tag_file_for_image(image).str(), "/profiles/scanner.icc");
    // Two lines and nothing more, 20 + 22 = 42 bytes.
    EXPECT_EQ(read_file_bytes(image + ".coltag").size(),
              std::string("celvan-colour-tag 1\n/profiles/scanner.icc\n").size());
    // Replaced whole; relative names are made absolute.
    ASSERT_TRUE(make_col_tag_file(image, "rel.icc"));
    std::string rel = inq_col_tag_file_for_image(image).str();
    EXPECT_EQ(rel, (fs::current_path() / "rel.icc").string());
    // The keyword is stored as it stands; made absolute like a relative name, it would no longer
    // mean the built-in profile.
    ASSERT_TRUE(make_col_tag_file(image, "sRGB"));
    EXPECT_EQ(inq_col_tag_file_for_image(image).str(), "sRGB");

    EXPECT_FALSE(make_col_tag_file(image, ""));
    // The profile name takes one line of the file, so a name with a line break could not be read
    // back whole.
    EXPECT_FALSE(make_col_tag_file(image, "/a\n/b"));
    EXPECT_FALSE(make_col_tag_file(dir / "no/such/folder/x.tif", "/p.icc"));
    // In order: an empty file, a header without a profile line, another version number, a foreign
    // header and an empty profile name. Each one counts as having no tag.
    const char* damaged[] = {"", "celvan-colour-tag 1", "celvan-colour-tag 2\n/p.icc\n",
                             "something else\n/p.icc\n", "celvan-colour-tag 1\n\n"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::string s(text);
        write_file_bytes(image + ".coltag", std::vector<std::uint8_t>(s.begin(), s.end()));
        EXPECT_FALSE(inq_col_tag_file_exists(image));
    }
}

TEST_F(ColourManagement, TaggedImagesAreConvertedAsTheyLoadOnceInstalled) {
    write_linear_profile(dir / "linear.icc");
    std::string path = dir / "tagged.tif";
    {
        auto out = OIIO::ImageOutput::create(path);
        OIIO::ImageSpec spec(2, 1, 3, OIIO::TypeDesc::UINT8);
        ASSERT_TRUE(out->open(path, spec));
        const std::uint8_t px[6] = {128, 128, 128, 0, 0, 0};
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, px));
        out->close();
    }
    ASSERT_TRUE(make_col_tag_file(path, dir / "linear.icc"));
    ASSERT_TRUE(inq_colour_manager()->set_output_profile_path("sRGB"));
    BitmapProvider* p = inq_bitmap_provider_8();
    int id = p->new_image_id(path);
    // Locks the image afresh on each call, so it sees whatever the provider delivers at that
    // moment. It returns -1 when there is no pixmap, which no sample can equal, and unlocks only
    // after a successful lock.
    auto red = [&] {
        MipMap* m = p->lock(id);
        int v = (m && m->inq_pixmap()) ? m->inq_pixmap()->inq_sample(0, 0, 0) : -1;
        if (m) {
            p->unlock(id);
        }
        return v;
    };
    // The tag file and the output profile are both in place already, yet the image loads
    // unconverted until the provider is installed.
    EXPECT_EQ(red(), 128);
    ASSERT_TRUE(CMSBitmapProvider::install());
    EXPECT_TRUE(CMSBitmapProvider::inq_is_installed());
    // 128 / 255 is 0.502, which encodes to about 0.737, so the sample should be near 188.
    EXPECT_NEAR(red(), 255 * srgb_of_linear(128 / 255.0), 2.0);
    CMSBitmapProvider::uninstall();
    // The same id is used throughout, so installing and uninstalling must both take effect on
    // images already loaded; a kept converted copy would still give about 188 here.
    EXPECT_EQ(red(), 128);
    p->delete_object_id(id);
}

TEST(InitCms, KeepsLittleCMSErrorsForTheMessages) {
    EXPECT_TRUE(InitCms::init_cms());
    // A repeated call must succeed too, so callers need not know whether another has initialised
    // the library first.
    EXPECT_TRUE(InitCms::init_cms());
    // Opening a missing file makes Little CMS report an error, which is kept until it is taken.
    // Taking it clears it, so the second take returns null and an old error cannot turn up in a
    // later message.
    cmsHPROFILE none = cmsOpenProfileFromFile("/no/such/profile.icc", "r");
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(InitCms::take_last_error().is_null());
    EXPECT_TRUE(InitCms::take_last_error().is_null());
}
