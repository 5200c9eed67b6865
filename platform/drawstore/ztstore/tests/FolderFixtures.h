/*
 * Makes a Drawing in memory that has something in nearly every part a save has to carry, and
 * compares two drawings part by part. A test builds one with make_processed_drawing, sends it
 * through a save and a load, and hands both to expect_same_drawing. The builder works in a fixed
 * order: image and file handle, then reg sources, then processing, then region colours and notes.
 * The comparison goes from sizes to contents, because its later loops use the first drawing's
 * dimensions and counts for both.
 */
#pragma once
// Drawings saved to folders for the file tests: a processed drawing with two
// reg layers, a painted region, notes and a colour-model map, and a check
// that two drawings hold the same content.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/rasterkit/AlignedPixmap.h"

// A 40 x 30 drawing: a box outline and a diagonal, processed with two reg
// layers (one background, one overlay), region 1 of the paint layer painted
// system colour 1, two notes (one with arrows), a colour-model map, an
// orientation, a pegbar position, brightness and contrast.
inline std::unique_ptr<Drawing> make_processed_drawing(const std::string& folder) {
    // Each condition spans the whole image, so the four lines cross and run on to its edges. The
    // diagonal goes from (5, 5) to (24, 24) and ends just below the line at y = 25.
    auto lines = [](int x, int y) {
        return x == 4 || x == 30 || y == 3 || y == 25 || (x == y && x > 4 && x < 25);
    };
    // The fractions here and in the setters below are exact in binary, so expect_same_drawing can
    // compare them with EXPECT_EQ and no tolerance.
    AlignedPixmap image(make_grey_pixmap(40, 30, lines), true,
                        BitmapAlignment(150.0, Vector2(-7.5, 3.25), "Peg A", 12.5, 0.5, -1.5),
                        true);
    auto d = std::make_unique<Drawing>(&image, new KRVFile(KRVString(folder), false, false),
                                       nullptr, nullptr);
    std::vector<RegSource> regs(2);
    // The masks have the image's size. Mask 0 gets a stroke from (10, 12) to (14, 12), mask 1 one
    // from (20, 12) to (24, 12), so the two never overlap.
    for (int i = 0; i < 2; ++i) {
        regs[static_cast<size_t>(i)].mask = DrawOneBitRLERunArray(40, 30, 0);
        IntPoint2PixList px;
        px.add(IntVector2(10 + 10 * i, 12), IntVector2(14 + 10 * i, 12));
        regs[static_cast<size_t>(i)].mask.draw_line_into(px, true, nullptr);
        regs[static_cast<size_t>(i)].info.is_bg = i == 0;
        regs[static_cast<size_t>(i)].info.is_ol = i == 1;
    }
    // The sources are handed over before process(), which takes only parameters. EXPECT is used
    // since ASSERT needs a function returning void.
    EXPECT_TRUE(d->set_reg_sources(std::move(regs)));
    EXPECT_TRUE(d->process(ProcessParams()));
    // Processing must come first, as it makes the regions. Colour 1 has high byte 0, which is the
    // system template's key.
    d->recolour_regions(0, {{1, 1}}, nullptr);
    d->set_name(KRVString("walk 7"));
    d->set_orientation(2);
    d->set_pegbar_position(-3.5);
    d->inq_info4readwrite()->set_brightness(0.25);
    d->inq_info4readwrite()->set_contrast(-0.125);
    // The tab, the line break and the non-ASCII letter test whether a text format escapes and
    // encodes notes properly.
    auto* note = new Note(Vector2(1.5, -2), KRVString("fix the\tline\nhere ü"));
    note->add(new Arrow(Vector2(3, 4)));
    note->add(new Arrow(Vector2(-5.25, 6)));
    d->inq_notecontainer4readwrite()->add(note);
    // The edge case: a note with empty text and no arrows still counts as a note.
    d->inq_notecontainer4readwrite()->add(new Note(Vector2(0, 0), KRVString("")));
    d->set_colmod_entries({{1, 0, false}, {2, 3, true}});
    return d;
}

// An ASSERT here returns from this function only, so the calling test carries on. Pass the
// reloaded drawing as b, since only b is validated.
inline void expect_same_drawing(const Drawing& a, const Drawing& b) {
    EXPECT_EQ(a.inq_name(), b.inq_name());
    ASSERT_EQ(a.inq_size(), b.inq_size());
    EXPECT_EQ(a.inq_process_status(), b.inq_process_status());
    EXPECT_EQ(a.inq_number_of_unfilled_regions(), b.inq_number_of_unfilled_regions());
    const BitmapAlignment& x = a.inq_align_info();
    const BitmapAlignment& y = b.inq_align_info();
    EXPECT_EQ(x.inq_dpi(), y.inq_dpi());
    EXPECT_EQ(x.inq_fc_origin().x, y.inq_fc_origin().x);
    EXPECT_EQ(x.inq_fc_origin().y, y.inq_fc_origin().y);
    EXPECT_EQ(x.inq_name(), y.inq_name());
    EXPECT_EQ(x.inq_rotation(), y.inq_rotation());
    EXPECT_EQ(x.inq_peg_offset_x(), y.inq_peg_offset_x());
    EXPECT_EQ(x.inq_peg_offset_y(), y.inq_peg_offset_y());
    EXPECT_EQ(a.inq_info4read()->inq_orientation(), b.inq_info4read()->inq_orientation());
    EXPECT_EQ(a.inq_info4read()->inq_pegbar_position(), b.inq_info4read()->inq_pegbar_position());
    EXPECT_EQ(a.inq_info4read()->inq_brightness(), b.inq_info4read()->inq_brightness());
    EXPECT_EQ(a.inq_info4read()->inq_contrast(), b.inq_info4read()->inq_contrast());
    EXPECT_TRUE(a.inq_colmod_entries() == b.inq_colmod_entries());
    const NoteContainer* na = a.inq_notecontainer4read();
    const NoteContainer* nb = b.inq_notecontainer4read();
    ASSERT_EQ(na->size(), nb->size());
    for (int i = 0; i < na->size(); ++i) {
        EXPECT_EQ(na->inq_note(i)->inq_text(), nb->inq_note(i)->inq_text());
        EXPECT_EQ(na->inq_note(i)->inq_position().x, nb->inq_note(i)->inq_position().x);
        EXPECT_EQ(na->inq_note(i)->inq_position().y, nb->inq_note(i)->inq_position().y);
        ASSERT_EQ(na->inq_note(i)->inq_num_arrows(), nb->inq_note(i)->inq_num_arrows());
        for (int k = 0; k < na->inq_note(i)->inq_num_arrows(); ++k) {
            EXPECT_EQ(na->inq_note(i)->inq_arrow(k)->inq_position().x,
                      nb->inq_note(i)->inq_arrow(k)->inq_position().x);
            EXPECT_EQ(na->inq_note(i)->inq_arrow(k)->inq_position().y,
                      nb->inq_note(i)->inq_arrow(k)->inq_position().y);
        }
    }
    const KRVPixmap* ga = a.inq_grey_pixmap();
    const KRVPixmap* gb = b.inq_grey_pixmap();
    // Both must have a greyscale or both lack one; after this, testing ga alone is enough.
    ASSERT_EQ(ga == nullptr, gb == nullptr);
    if (ga) {
        for (int r = 0; r < a.inq_height(); ++r) {
            // Only the first width bytes are compared, one per pixel, so padding at a row's end
            // cannot cause a difference.
            ASSERT_EQ(
                0, memcmp(ga->inq_row_RO(r), gb->inq_row_RO(r), static_cast<size_t>(a.inq_width())))
                << "grey row " << r;
        }
    }
    ASSERT_EQ(a.inq_layers() == nullptr, b.inq_layers() == nullptr);
    // Two drawings without layers are done here; the reg, ink and validation checks below are
    // skipped for them.
    if (!a.inq_layers()) {
        return;
    }
    ASSERT_EQ(a.inq_layers()->inq_num_layers(), b.inq_layers()->inq_num_layers());
    for (int i = 0; i < a.inq_layers()->inq_num_layers(); ++i) {
        EXPECT_TRUE(a.inq_layers()->inq_layer(i)->same_content(*b.inq_layers()->inq_layer(i)))
            << "layer " << i;
    }
    const RegInfoArray* ra = a.inq_reg_info4read();
    const RegInfoArray* rb = b.inq_reg_info4read();
    ASSERT_EQ(ra->size(), rb->size());
    for (int i = 0; i < ra->size(); ++i) {
        EXPECT_EQ(ra->inq_is_bg(i), rb->inq_is_bg(i));
        EXPECT_EQ(ra->inq_is_ol(i), rb->inq_is_ol(i));
    }
    for (int yy = 0; yy < a.inq_height(); ++yy) {
        for (int xx = 0; xx < a.inq_width(); ++xx) {
            ASSERT_EQ(a.inq_ink_owner(xx, yy), b.inq_ink_owner(xx, yy)) << xx << "," << yy;
        }
    }
    std::string why;
    EXPECT_TRUE(b.validate(&why)) << why;
}
