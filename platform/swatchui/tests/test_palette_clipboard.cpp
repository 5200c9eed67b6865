// The palette clipboard: copy and paste of whole palettes by name and by
// position, and the refusal of damaged blocks before anything changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVEvent.h"
#include "platform/swatchui/PalCanvas_PBC.h"
#include "platform/swatchui/tests/SwatchTestSupport.h"

using namespace swatch_test;

namespace {

// Every mapping of a palette, by index, for comparing before and after.
std::vector<std::pair<int, VisualAttribute>> mappings(const PalPalette& p) {
    // Indices fit in one byte, so 0 to 255 covers the whole range. Unmapped indices are left out,
    // which makes a mapping that was added or removed show up as a difference, and the attributes
    // are copied, so a list taken before a paste is not altered by it.
    std::vector<std::pair<int, VisualAttribute>> out;
    for (int i = 0; i < 256; ++i) {
        if (const VisualAttribute* a = p.inq_mapping(i)) {
            out.emplace_back(i, *a);
        }
    }
    return out;
}

// Builds the attribute that a pasted plain colour is expected to equal, kind included.
VisualAttribute constant(const KRVColour& c) {
    return VisualAttribute(VisualAttribute::constant, c);
}

// A canvas set up over a palette with all three editable flags on, so that a refusal comes from
// the clipboard or the model unless a test changes the flags. It keeps a bare pointer to the
// palette, so the model must outlive it.
struct Shown {
    explicit Shown(PalPalette* p) : canvas(&manager) {
        canvas.init();
        canvas.set_palette(p);
        canvas.set_editable_flags(true, true, true);
    }
    // Must stay declared before the canvas: members are built in this order, the canvas is given
    // the manager's address, and destruction runs the other way round.
    CurrLColManager manager;
    PalCanvas_PBC canvas;
    KRVEvent event;
};

}  // namespace

TEST(PaletteClipboard, CopyThenPasteByNameAndByPositionRoundTrips) {
    MemoryModel from = make_model({{0, "Skin", true, false, kRed},
                                   {1, "Hair", true, false, kGreen},
                                   {2, "Eyes", true, false, kBlue}});
    Shown source(from.palette.get());
    // This one copy serves both pastes below, since pasting leaves the clipboard as it was.
    ASSERT_TRUE(source.canvas.copy_palette(source.event));

    // By name: the target lists the same names in another order.
    MemoryModel by_name = make_model({{0, "Eyes", true, false, kWhite},
                                      {1, "Skin", true, false, kWhite},
                                      {2, "Hair", true, false, kWhite}});
    Shown a(by_name.palette.get());
    // The first argument chooses matching by name, the last merging in place. Eyes is index 2 in
    // the source and index 0 here, so blue moves from 2 to 0.
    ASSERT_TRUE(a.canvas.paste_palette_by(true, a.event, true));
    EXPECT_EQ(*by_name.palette->inq_mapping(0), constant(kBlue));
    EXPECT_EQ(*by_name.palette->inq_mapping(1), constant(kRed));
    EXPECT_EQ(*by_name.palette->inq_mapping(2), constant(kGreen));

    // By position: index for index, whatever the names.
    MemoryModel by_index = make_model({{0, "A", true, false, kWhite},
                                       {1, "B", true, false, kWhite},
                                       {2, "C", true, false, kWhite}});
    Shown b(by_index.palette.get());
    ASSERT_TRUE(b.canvas.paste_palette_by(false, b.event, true));
    // No names match, yet the lists are equal index for index: names play no part in a paste by
    // position.
    EXPECT_EQ(mappings(*by_index.palette), mappings(*from.palette));

    // The selection travels the same way (perform_copy, perform_paste).
    source.canvas.select([&] {
        // The set is built over the source's own template and holds index 2, Eyes.
        PalLColSet s(from.tmpl.get());
        s.add(2);
        return s;
    }());
    ASSERT_TRUE(source.canvas.perform_copy(source.event));
    MemoryModel into = make_model({{4, "Eyes", true, false, kWhite}});
    Shown c(into.palette.get());
    // Eyes sits at index 4 here and was copied from index 2, so this paste matches by name too.
    ASSERT_TRUE(c.canvas.perform_paste(c.event));
    EXPECT_EQ(*into.palette->inq_mapping(4), constant(kBlue));
}

TEST(PaletteClipboard, DamagedBlocksAnswerFalseAndChangeNothing) {
    // The header promises 300 entries, far more than 20 bytes can hold, so the count cannot be
    // believed before it is checked against the size.
    Bytes count_300 = header(300, "");
    count_300.resize(20, 0);
    // One entry is announced, but the block ends after its index and part of the name's length, so
    // reading the full length would run past the end.
    Bytes no_length = header(1);
    no_length.push_back(0);  // index
    no_length.push_back(4);  // half a length
    no_length.push_back(0);
    Bytes kind_9 = header(1);
    put_colour(kind_9, 0, "Skin", 9);
    // The second of the four colour components is not a number; the rest of the entry is well
    // formed.
    Bytes nan = header(1);
    put_colour(nan, 0, "Skin", 0, {0.5, std::numeric_limits<double>::quiet_NaN(), 0.5, 1.0});
    // A complete entry followed by one byte too many: a block must be used up exactly.
    Bytes trailing = header(1);
    put_colour(trailing, 0, "Skin", 0);
    trailing.push_back(0);
    Bytes good = header(1);
    put_colour(good, 0, "Skin", 0);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"count 300 in 20 bytes", count_300},
        {"a name without its length", no_length},
        {"kind 9", kind_9},
        {"a NaN component", nan},
        {"trailing bytes", trailing},
        {"nothing", Bytes{}},
        {"the magic alone", Bytes{'C', 'V', 'P', 'A', 'L', '0', '0', '1'}},
    };
    for (const Case& k : cases) {
        for (bool by_name : {true, false}) {
            // A fresh model and change manager for each run, so that a change let through by one
            // case cannot hide or cause a failure in the next.
            ChangeMngr undo(10);
            MemoryModel m = make_model({{0, "Skin", true, false, kRed}}, 5, &undo);
            Shown s(m.palette.get());
            put_on_clipboard(k.bytes);
            const auto before = mappings(*m.palette);
            EXPECT_FALSE(s.canvas.paste_palette_by(by_name, s.event, true)) << k.what;
            // The selection paste reads the same clipboard and must refuse the same blocks as the
            // palette paste.
            EXPECT_FALSE(s.canvas.perform_paste(s.event)) << k.what;
            EXPECT_EQ(mappings(*m.palette), before) << k.what;
            // Pasting by name can add colours to the template, so the palette's mappings alone
            // would not show every change.
            EXPECT_EQ(m.tmpl->inq_num_colours(), 1) << k.what;
            EXPECT_FALSE(m.palette->inq_dirty()) << k.what;
            // False means that no edits are waiting to be closed as an undo step, so nothing was
            // begun and then given up halfway.
            EXPECT_FALSE(undo.end_update("Paste Palette")) << k.what;
        }
    }
    // The same block undamaged pastes (so the cases fail for their damage).
    MemoryModel m = make_model({{0, "Skin", true, false, kRed}});
    Shown s(m.palette.get());
    put_on_clipboard(good);
    EXPECT_TRUE(s.canvas.paste_palette_by(true, s.event, true));

    // An empty clipboard and an uneditable palette refuse too.
    clear_clipboard();
    EXPECT_FALSE(s.canvas.paste_palette_by(true, s.event, true));
    put_on_clipboard(good);
    // The canvas flags are still on from the constructor of Shown, so the palette's own flag is
    // enough to refuse.
    m.palette->set_is_editable(false);
    EXPECT_FALSE(s.canvas.paste_palette_by(true, s.event, true));
}

// Skin is index 0 in the source and index 1 in the target, and Scarf is missing from the target.
// That tells the two ways of matching apart and leaves one colour that needs a new place.
TEST(PaletteClipboard, PasteByNameGrowsTheTemplateOnlyWhenItMay) {
    MemoryModel from =
        make_model({{0, "Skin", true, false, kRed}, {1, "Scarf", false, true, kGreen}});
    Shown source(from.palette.get());

    struct Case {
        const char* what;
        bool by_name;
        bool template_may_grow;
        bool merge_in_place;
        bool answer;
        int colours_after;
        bool undoable;  // a step to close
    };
    // The target starts with two colours. By name, Skin matches and Scarf is added, giving 3; with
    // a fixed template Scarf is skipped, giving 2. By position, indices 0 and 1 are overwritten
    // and the count stays 2.
    const Case cases[] = {
        {"by name, growing", true, true, true, true, 3, true},
        {"by name, fixed template skips Scarf", true, false, true, true, 2, true},
        {"by position replaces index for index", false, true, true, true, 2, true},
        {"by name into a new palette", true, true, false, true, 3, false},
    };
    for (const Case& k : cases) {
        ChangeMngr undo(10);
        MemoryModel m = make_model(
            {{0, "Line", false, true, kBlack}, {1, "Skin", true, false, kWhite}}, 5, &undo);
        m.tmpl->set_is_editable(k.template_may_grow);
        Shown s(m.palette.get());
        ASSERT_TRUE(source.canvas.copy_palette(source.event));
        EXPECT_EQ(s.canvas.paste_palette_by(k.by_name, s.event, k.merge_in_place), k.answer)
            << k.what;
        EXPECT_EQ(m.tmpl->inq_num_colours(), k.colours_after) << k.what;
        if (k.by_name) {
            EXPECT_EQ(*m.palette->inq_mapping(1), constant(kRed)) << k.what;
            // Line has no counterpart in the source, so a paste by name leaves it black.
            EXPECT_EQ(*m.palette->inq_mapping(0), constant(kBlack)) << k.what;
        } else {
            EXPECT_EQ(*m.palette->inq_mapping(0), constant(kRed)) << k.what;
            EXPECT_EQ(*m.palette->inq_mapping(1), constant(kGreen)) << k.what;
        }
        if (k.colours_after == 3) {
            // The index of the added colour is looked up by name, not assumed. It must also have a
            // place in the grid, or the canvas would have no cell for it.
            const int scarf = m.tmpl->find_colour_named("Scarf");
            ASSERT_GE(scarf, 0) << k.what;
            EXPECT_EQ(*m.palette->inq_mapping(scarf), constant(kGreen)) << k.what;
            int row = -1;
            int column = -1;
            EXPECT_TRUE(m.grid->inq_position(scarf, row, column)) << k.what;
        }
        EXPECT_TRUE(m.palette->inq_dirty()) << k.what;
        if (k.undoable) {
            // In place: the palette edits are one step the caller closes.
            ASSERT_TRUE(undo.end_update("Paste Palette")) << k.what;
            // A single undo brings back the white that Skin had before the paste.
            undo.undo();
            EXPECT_EQ(*m.palette->inq_mapping(1), constant(kWhite)) << k.what;
        }
    }

    // A fixed template and no shared name: nothing to paste, nothing changed.
    MemoryModel other = make_model({{0, "Line", false, true, kBlack}});
    // The clipboard still holds Skin and Scarf from the last pass of the loop, and neither is
    // called Line.
    other.tmpl->set_is_editable(false);
    Shown s(other.palette.get());
    EXPECT_FALSE(s.canvas.paste_palette_by(true, s.event, true));
    EXPECT_FALSE(other.palette->inq_dirty());
}

TEST(PaletteClipboard, CutTakesTheSelectionOutOnlyFromAnEditablePalette) {
    for (bool editable : {true, false}) {
        ChangeMngr undo(10);
        MemoryModel m = make_model(
            {{0, "Skin", true, false, kRed}, {1, "Hair", true, false, kGreen}}, 5, &undo);
        Shown s(m.palette.get());
        // Replaces the flags set by Shown; the first one decides whether a cut is allowed.
        s.canvas.set_editable_flags(editable, false, false);
        PalLColSet pick(m.tmpl.get());
        pick.add(1);
        s.canvas.select(pick);
        // Emptied first, so that the paste below can succeed only with what this cut put there.
        clear_clipboard();
        EXPECT_EQ(s.canvas.perform_cut(s.event), editable);
        EXPECT_EQ(m.palette->inq_mapping(1) == nullptr, editable);
        MemoryModel into = make_model({{3, "Hair", true, false, kWhite}});
        Shown t(into.palette.get());
        // Proves what the clipboard holds: after an allowed cut Hair arrives as green at index 3,
        // and after a refused one there is nothing to paste and the white stays.
        EXPECT_EQ(t.canvas.perform_paste(t.event), editable);
        EXPECT_EQ(into.palette->inq_mapping(3)->getOldColour(), editable ? kGreen : kWhite);
    }
}
