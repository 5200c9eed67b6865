// Colour models in memory: the system palette, colour resolution, palette
// lists, merging selections, the process-wide colour and mode managers.
#include <gtest/gtest.h>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/CurrLColWatcher.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/GroupedPaletteListIter.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/PalNameEvt.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteListIter.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/VisAttSelection.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"

// The system palette is checked against a table of its six colours. Each row is looked up twice,
// as a template colour for name and ability and as a palette mapping for the kind, so the template
// and the palette cannot drift apart unnoticed.
TEST(SystemPalette, LooksAbilitiesAndRegAttributes) {
    std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, false);
    EXPECT_EQ(sys->inq_template(), SysPalTemplate::inq_syspal_template());
    EXPECT_FALSE(sys->inq_is_editable());
    EXPECT_EQ(sys->inq_location(), nullptr);
    struct Case {
        int index;
        const char* name;
        bool paint, ink;
        int kind;
        bool valid_reg;
    };
    const Case cases[] = {
        {0, "Unpainted", true, false, VisualAttribute::constant, false},
        {1, "Clear", true, true, VisualAttribute::clear, true},
        {2, "Line", false, true, VisualAttribute::constant, false},
        {4, "Reg Off", false, true, VisualAttribute::reg_off, true},
        {5, "Reg Over", false, true, VisualAttribute::reg_over, true},
        {6, "Reg Under", false, true, VisualAttribute::reg_under, true},
    };
    for (const Case& c : cases) {
        TemplateColour tc = SysTempCol::inq_system_colour(c.index);
        EXPECT_TRUE(tc.is_legitimate()) << c.index;
        EXPECT_EQ(tc.inq_name(), KRVString(c.name));
        EXPECT_EQ(tc.inq_ability(), VisAttAbility(c.paint, c.ink)) << c.index;
        // This one is an assertion that stops the test, since the next line dereferences the
        // mapping.
        ASSERT_NE(sys->inq_mapping(c.index), nullptr) << c.index;
        EXPECT_EQ(sys->inq_mapping(c.index)->inq_kind(), c.kind) << c.index;
        EXPECT_EQ(SysTempCol::inq_is_valid_reg_attribute(tc), c.valid_reg) << c.index;
    }
    EXPECT_EQ(sys->inq_mapping(0)->getOldColour(), kWhite);
    EXPECT_EQ(sys->inq_mapping(2)->getOldColour(), kBlack);
    // The indices run 0, 1, 2, 4, 5, 6, so the count is 6 and not the highest index plus one. Code
    // that walks the system colours has to allow for the gap at 3.
    EXPECT_EQ(sys->get_number_of_palette_logical_colour_mappings_in_map(), 6);
    // Index 3 is no colour at all.
    EXPECT_FALSE(SysTempCol::inq_system_colour(3).is_legitimate());
    EXPECT_FALSE(SysTempCol::inq_is_valid_reg_attribute(SysTempCol::inq_system_colour(3)));
    EXPECT_EQ(sys->inq_mapping(3), nullptr);
    // Colours of a model: ink colours may colour reg layers, paint-only ones not.
    MemoryModel m =
        make_model({{10, "Skin", true, false, kRed}, {255, "Ink", false, true, kBlack}});
    EXPECT_TRUE(SysTempCol::inq_is_valid_reg_attribute(TemplateColour(m.tmpl.get(), 255)));
    EXPECT_FALSE(SysTempCol::inq_is_valid_reg_attribute(TemplateColour(m.tmpl.get(), 10)));
    // Index 11 is not defined in the model's template, so it has no ink ability to go by and is
    // refused like the system's index 3.
    EXPECT_FALSE(SysTempCol::inq_is_valid_reg_attribute(TemplateColour(m.tmpl.get(), 11)));
    EXPECT_TRUE(SysPalPalette::make_system_palette(nullptr, true)->inq_is_editable());
}

TEST(SystemPalette, ArrangementsShowPlainAndRegColours) {
    struct Case {
        const PalArrangeMap* map;
        std::vector<int> row;
    };
    const Case cases[] = {{SysPalPalette::inq_syspal_arrangement(), {0, 1, 2}},
                          {SysPalPalette::inq_syspalreg_arrangement(), {1, 4, 5, 6}}};
    for (const Case& c : cases) {
        // The cell count is compared as well as the contents, so an extra cell elsewhere in the
        // arrangement fails too. All expected cells lie in row 0, and their order from left to
        // right is part of what is checked.
        EXPECT_EQ(c.map->inq_num_cells(), static_cast<int>(c.row.size()));
        for (size_t k = 0; k < c.row.size(); ++k) {
            EXPECT_EQ(c.map->inq_index_at(0, static_cast<int>(k)), c.row[k]);
        }
        EXPECT_FALSE(c.map->inq_is_editable());
    }
    // The shared arrangements refuse edits.
    EXPECT_FALSE(SysPalPalette::inq_syspal_arrangement()->set_num_columns(9));
    EXPECT_EQ(SysPalPalette::inq_syspal_arrangement()->inq_num_columns(), 3);
}

// A logical colour holds the index of its template in the templates-used list above the low eight
// bits and the colour's index in those eight bits. So 511 is (1 << 8) | 255, colour 255 of
// template 1, while values below 256 belong to the system template at index 0. Magenta is the
// expected answer wherever a colour cannot be resolved.
TEST(LCol2VisAtt, ResolutionOrder) {
    MemoryModel model =
        make_model({{255, "Ink", false, true, kBlue}, {7, "Sky", true, false, kGreen}});
    // Index 7 stays defined in the template but loses its look, which separates "defined" from
    // "mapped": the lookup has to end in magenta and not in the green given above.
    model.palette->remove_mapping_no_undo(7);
    MemoryModel other = make_model({{255, "Ink", false, true, kRed}});
    std::unique_ptr<PalPalette> red_sys = SysPalPalette::make_system_palette(nullptr, true);
    red_sys->set_mapping_no_undo(0, VisualAttribute(VisualAttribute::constant, kRed));

    // With true the default template takes index 1. The list below is built without it, so there
    // index 1 goes to the first template added, and 511 means a different colour in each list.
    PalTemplatesUsed only_default(true);
    PalTemplatesUsed with_model;
    with_model.add(model.tmpl.get());  // index 1
    with_model.add(other.tmpl.get());  // index 2, no palette set

    LCol2VisAtt plain(&only_default, false);
    LCol2VisAtt mapped(&with_model, false);
    // No index is passed here: the palette is placed by looking up its own template in the list.
    // That is why the system palette on the next line lands at index 0.
    ASSERT_TRUE(mapped.set_palette(model.palette.get()));
    ASSERT_TRUE(mapped.set_palette(red_sys.get()));
    // A palette whose template is not the one used at its index counts for nothing.
    LCol2VisAtt wrong(&with_model, false);
    // The form with an explicit index accepts the palette even though its template sits at index 2
    // and not 1. The mismatch only shows on lookup, where 511 gives magenta and not the red of
    // that palette.
    ASSERT_TRUE(wrong.set_palette(1, other.palette.get()));

    struct Case {
        const char* what;
        const LCol2VisAtt* map;
        zt_lcolour lcol;
        KRVColour colour;
        int kind;
    };
    const Case cases[] = {
        {"default ink, no palette", &plain, 511, kBlack, VisualAttribute::constant},
        {"system unpainted, built-in look", &plain, 0, kWhite, VisualAttribute::constant},
        {"system reg over, built-in look", &plain, 5, kBlack, VisualAttribute::reg_over},
        {"undefined system colour", &plain, 3, kMagenta, VisualAttribute::constant},
        {"default template, other index", &plain, (1 << 8) | 4, kMagenta,
         VisualAttribute::constant},
        {"template index not used", &plain, (9 << 8) | 1, kMagenta, VisualAttribute::constant},
        {"no colour", &plain, ZT_NO_LCOLOUR, kMagenta, VisualAttribute::constant},
        {"model palette maps 255", &mapped, 511, kBlue, VisualAttribute::constant},
        {"model colour not mapped", &mapped, (1 << 8) | 7, kMagenta, VisualAttribute::constant},
        {"template without palette", &mapped, (2 << 8) | 255, kMagenta, VisualAttribute::constant},
        {"system palette set", &mapped, 0, kRed, VisualAttribute::constant},
        {"system palette lacks nothing", &mapped, 2, kBlack, VisualAttribute::constant},
        {"palette of another template", &wrong, 511, kMagenta, VisualAttribute::constant},
    };
    for (const Case& c : cases) {
        // Both ways of asking are checked against the same row, the full attribute and the colour
        // alone, so they must agree for unresolved colours too.
        VisualAttribute att = c.map->inq_vis_att(c.lcol);
        EXPECT_EQ(att.getOldColour(), c.colour) << c.what;
        EXPECT_EQ(att.inq_kind(), c.kind) << c.what;
        EXPECT_EQ(c.map->inq_colour(c.lcol), c.colour) << c.what;
    }
    EXPECT_EQ(mapped.inq_vis_att(TemplateColour(model.tmpl.get(), 255)).getOldColour(), kBlue);
    // The default template is not in this list, so its colour 255 is unresolved, although the
    // model's colour with the same index is found on the line above.
    EXPECT_EQ(mapped.inq_vis_att(TemplateColour(DefPalTemplate::inq_defpal_template(), 255))
                  .getOldColour(),
              kMagenta);
    EXPECT_EQ(mapped.inq_palette_for(model.tmpl.get()), model.palette.get());
    // This template is in the list but no palette was set for it, so the answer is null and
    // callers have to check for it.
    EXPECT_EQ(mapped.inq_palette_for(other.tmpl.get()), nullptr);
    // A palette whose template is not used is refused.
    LCol2VisAtt narrow(&only_default, false);
    // The list holds the system and default templates only, so there is no index at which the
    // model's palette could go.
    EXPECT_FALSE(narrow.set_palette(model.palette.get()));
    EXPECT_FALSE(narrow.set_palette(nullptr));
}

TEST(LCol2VisAtt, OverridesTraceEverythingAndRegOnlyItsLayer) {
    MemoryModel model = make_model({{255, "Ink", false, true, kBlue}});
    PalTemplatesUsed used;
    used.add(model.tmpl.get());
    LCol2VisAtt base(&used, false);
    base.set_palette(model.palette.get());

    const VisualAttribute tint(VisualAttribute::constant, KRVColour(0.2, 0.4, 0.6));
    LCol2VisAtt traced(base);
    traced.set_override_trace_att(&tint);
    // The trace override comes before any lookup. It replaces clear (1) and reg over (5) together
    // with their kinds, and even (7 << 8) | 1, whose template index 7 is not in use and would
    // otherwise give magenta.
    for (zt_lcolour c : {0, 1, 2, 5, 511, (7 << 8) | 1}) {
        EXPECT_EQ(traced.inq_vis_att(static_cast<zt_lcolour>(c)), tint) << c;
    }
    // Null takes the override off again, and the normal lookup returns because the palette was
    // left in place underneath.
    traced.set_override_trace_att(nullptr);
    EXPECT_EQ(traced.inq_colour(511), kBlue);

    const VisualAttribute green(VisualAttribute::constant, kGreen);
    const VisualAttribute pale(VisualAttribute::constant, KRVColour(0.9, 0.9, 0.9));
    // The map is handed to the array with true, and the test does not delete it afterwards. The
    // raw pointer is kept because a later step changes the map through it and expects layer 1 to
    // follow, so the array must hold this very object and not a copy.
    auto* reg_map = new LCol2VisAtt(base);
    reg_map->set_reg_override_att(&green);
    // Three layers share one fallback map. It lives on the stack and is passed with false, so the
    // array must not delete it. Layers without a map of their own return the address of this
    // fallback.
    LCol2VisAttArray layers(3, &base, 0, false);
    layers.set(1, reg_map, true);

    const LCol2VisAtt* line = layers.inq(0);
    const LCol2VisAtt* reg1 = layers.inq(1);
    const LCol2VisAtt* reg2 = layers.inq(2);  // no map of its own
    EXPECT_EQ(line, &base);
    EXPECT_EQ(reg2, &base);
    EXPECT_EQ(line->inq_colour(511), kBlue);
    EXPECT_EQ(line->inq_colour(5), kBlack);
    EXPECT_EQ(reg1->inq_colour(511), kGreen);
    // The reg override changes the colour and keeps the kind: reg over on this layer turns green
    // but is still reg over. A caller that tests the kind therefore still sees a reg attribute.
    EXPECT_EQ(reg1->inq_vis_att(5).inq_kind(), VisualAttribute::reg_over);
    EXPECT_EQ(reg1->inq_vis_att(5).getOldColour(), kGreen);
    EXPECT_EQ(reg2->inq_colour(5), kBlack);
    // Clear stays clear; reg off keeps its look until a reg-off override.
    EXPECT_EQ(reg1->inq_vis_att(1).inq_kind(), VisualAttribute::clear);
    EXPECT_NE(reg1->inq_colour(1), kGreen);
    // The look is taken from the base map, which has no overrides, so the comparison holds
    // whatever colour reg off is given by default.
    KRVColour reg_off_look = base.inq_colour(4);
    EXPECT_EQ(reg1->inq_colour(4), reg_off_look);
    // Reg off has an override of its own. As with the other reg colours, just the colour is
    // replaced and the kind stays reg off.
    reg_map->set_reg_off_override_att(&pale);
    EXPECT_EQ(reg1->inq_colour(4), pale.getOldColour());
    EXPECT_EQ(reg1->inq_vis_att(4).inq_kind(), VisualAttribute::reg_off);
}

TEST(LCol2VisAtt, CopiesOwnTheirTemplatesUsed) {
    MemoryModel model = make_model({{255, "Ink", false, true, kBlue}});
    auto* used = new PalTemplatesUsed;
    used->add(model.tmpl.get());
    // Passing true makes the map the owner of the list, so the list has to come from new and must
    // not be deleted by the test.
    auto original = std::make_unique<LCol2VisAtt>(used, true);
    original->set_palette(model.palette.get());
    LCol2VisAtt copy(*original);
    // The copy needs a list of its own. If the pointer were shared, the reset below would leave
    // the copy with a deleted list, and the lookups after it would read freed memory.
    EXPECT_NE(copy.get_templates_used(), original->get_templates_used());
    original.reset();  // deletes the original's templates-used
    EXPECT_EQ(copy.inq_colour(511), kBlue);
    EXPECT_EQ(copy.get_templates_used()->inq_index(model.tmpl.get()), 1);
}

TEST(PaletteLists, GroupedListPutsSystemGroupsFirst) {
    MemoryModel a = make_model({{255, "Ink", false, true, kBlack}});
    MemoryModel b = make_model({{255, "Ink", false, true, kRed}});
    std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, false);
    // The copied palette keeps the template of the first one, which is what puts both into the
    // same group later on.
    PalPalette a2(*a.palette);
    a2.set_name_no_undo_redo("Second");

    GroupedPaletteList g;
    // The groups are added in the order Bee, Ant, [System], the reverse of the order expected from
    // the iterator, so a list that simply kept the order of adding would fail.
    ASSERT_TRUE(g.add(b.palette.get(), "Bee"));
    ASSERT_TRUE(g.add(a.palette.get(), "Ant"));
    ASSERT_TRUE(g.add(&a2, "ignored: the group exists"));
    ASSERT_TRUE(g.add(sys.get(), "[System]"));
    // A palette can be in the list once. The size counts groups and not palettes: four palettes
    // were accepted, but two of them share a template, so it is 3.
    EXPECT_FALSE(g.add(sys.get(), "[System]"));
    EXPECT_EQ(g.size(), 3);

    PalTemplatesUsed sys_used;  // the system template only
    PalTemplatesUsed doc_used;
    doc_used.add(a.tmpl.get());
    doc_used.add(b.tmpl.get());

    std::vector<KRVString> names;
    // The first templates-used list is walked before the second, and within a list the template
    // order decides: the system template first, then Ant's and Bee's as they were added to the
    // document's list.
    for (GroupedPaletteListIter it(&g, &sys_used, &doc_used); it.ok(); it.next()) {
        names.push_back(it.inq_list()->inq_name());
    }
    EXPECT_EQ(names, (std::vector<KRVString>{"[System]", "Ant", "Bee"}));
    EXPECT_EQ(g.inq_list(0, &sys_used, &doc_used)->inq_template(),
              SysPalTemplate::inq_syspal_template());
    EXPECT_EQ(g.inq_palette(1, 1, &sys_used, &doc_used), &a2);
    // Group numbers run from 0 to 2, so 3 lies just past the end and gives null.
    EXPECT_EQ(g.inq_palette(3, 0, &sys_used, &doc_used), nullptr);
    // Groups no templates-used names still follow, in the order added.
    EXPECT_EQ(g.inq_list(0, nullptr, nullptr)->inq_name(), KRVString("Bee"));
    EXPECT_EQ(g.inq_list_for(a.tmpl.get())->size(), 2);

    PaletteList* ants = g.inq_list_for(a.tmpl.get());
    std::vector<PalPalette*> walked;
    for (PaletteListIter it(ants); it.ok(); it.next()) {
        walked.push_back(it.inq_palette());
    }
    EXPECT_EQ(walked, (std::vector<PalPalette*>{a.palette.get(), &a2}));
    // The group pointer was fetched before the removal and is used after it, which works here
    // because the group still holds the second palette. That palette moves up from position 1 to
    // 0.
    EXPECT_TRUE(g.remove(a.palette.get()));
    EXPECT_FALSE(g.remove(a.palette.get()));
    EXPECT_EQ(ants->inq_palette(0), &a2);
}

// Colours are matched by name, so Blue goes from source index 9 to target index 1 and Red from 3
// to 2. Gold has no partner: it is created at the lowest free index, 0, or skipped when creation
// is not allowed.
TEST(VisAttSelection, MergeByName) {
    // Source: Red 3, Blue 9, Gold 12. Target: Blue 1, Red 2 (outside the
    // target set in one case), Ink 255.
    struct Case {
        const char* what;
        bool can_create;
        bool in_place;
        bool red_in_set;
        std::vector<int> replaced;
        std::vector<int> added;
    };
    const Case cases[] = {
        {"create, in place", true, true, true, {1, 2}, {0}},
        {"create, into a new palette", true, false, true, {1, 2}, {0}},
        {"no creation: unmatched skipped", false, true, true, {1, 2}, {}},
        {"name outside the target set counts as unmatched", true, true, false, {1}, {0, 3}},
    };
    for (const Case& c : cases) {
        // Each case gets its own undo manager, so its single undo cannot reach into an earlier
        // case. It is declared before the models that hold a pointer to it and is therefore
        // destroyed after them.
        ChangeMngr undo(10);
        MemoryModel src = make_model({{3, "Red", true, false, kRed},
                                      {9, "Blue", true, false, kBlue},
                                      {12, "Gold", true, true, kGreen}});
        MemoryModel dst = make_model({{1, "Blue", true, false, kBlack},
                                      {2, "Red", true, false, kBlack},
                                      {255, "Ink", false, true, kBlack}},
                                     2, &undo);
        PalLColSet target_set = dst.palette->inq_pallcolset();
        if (!c.red_in_set) {
            // Colour 2 leaves the set but stays in the template. Red then counts as unmatched and
            // is created anew next to Gold; with 1, 2 and 255 taken, the two new colours get
            // indices 0 and 3.
            target_set.remove(2);
        }
        // The new palette is a copy that shares the template of the original. Colours created for
        // it therefore appear in the template of dst as well, which is where the checks below look
        // them up.
        PalPalette fresh(*dst.palette);
        PalPalette* target = c.in_place ? dst.palette.get() : &fresh;
        VisAttSelection sel(src.palette.get(), src.palette->inq_pallcolset());
        PalLColSet added;
        PalLColSet replaced;
        ASSERT_TRUE(sel.merge_selection_into_target(target, &target_set, &added, &replaced,
                                                    c.can_create, c.in_place))
            << c.what;
        EXPECT_EQ(replaced.inq_indices(), c.replaced) << c.what;
        EXPECT_EQ(added.inq_indices(), c.added) << c.what;
        EXPECT_EQ(target->inq_mapping(1)->getOldColour(), kBlue) << c.what;
        for (int i : c.added) {
            const PalLColInfo* info = dst.tmpl->inq_lcol_info(i);
            ASSERT_NE(info, nullptr) << c.what;
            EXPECT_NE(target->inq_mapping(i), nullptr) << c.what;
        }
        // When Red is outside the set, two colours are created and index 0 need not be Gold, so
        // the check by index is limited to the cases where Gold is the only new colour.
        if (c.can_create && c.red_in_set) {
            // Gold was new: index 0, in the first free cell of a 2-column grid
            // holding (0,0) Blue, (0,1) Red, (1,0) Ink.
            EXPECT_EQ(dst.tmpl->inq_lcol_info(0)->inq_name(), KRVString("Gold"));
            EXPECT_EQ(dst.tmpl->inq_lcol_info(0)->inq_ability(), VisAttAbility(true, true));
            EXPECT_EQ(dst.grid->inq_index_at(1, 1), 0) << c.what;
            EXPECT_EQ(target->inq_mapping(0)->getOldColour(), kGreen);
        }
        if (!c.can_create) {
            EXPECT_EQ(dst.tmpl->inq_num_colours(), 3);
        }
        // In place, one undo step takes everything back, template included.
        undo.end_update("Import Palette");
        if (c.in_place) {
            ASSERT_TRUE(undo.undo());
            EXPECT_EQ(dst.palette->inq_mapping(1)->getOldColour(), kBlack) << c.what;
            EXPECT_EQ(dst.tmpl->inq_num_colours(), 3) << c.what;
            EXPECT_EQ(dst.grid->inq_num_cells(), 3) << c.what;
        } else {
            // Merging into the copy must leave the original palette's Blue black without any undo,
            // even though the shared template may have gained colours.
            EXPECT_EQ(dst.palette->inq_mapping(1)->getOldColour(), kBlack) << c.what;
        }
    }
}

TEST(VisAttSelection, NothingToMergeChangesNothing) {
    MemoryModel src = make_model({{3, "Teal", true, false, kRed}});
    MemoryModel dst = make_model({{1, "Blue", true, false, kBlack}});
    VisAttSelection sel(src.palette.get(), src.palette->inq_pallcolset());
    PalLColSet set = dst.palette->inq_pallcolset();
    // Teal has no namesake in the target and creation is off, so nothing is left to do. The call
    // reports false, and it accepts null for both result sets.
    EXPECT_FALSE(
        sel.merge_selection_into_target(dst.palette.get(), &set, nullptr, nullptr, false, true));
    dst.tmpl->set_is_editable(false);  // a template that cannot create
    EXPECT_FALSE(
        sel.merge_selection_into_target(dst.palette.get(), &set, nullptr, nullptr, true, true));
    EXPECT_EQ(dst.tmpl->inq_num_colours(), 1);
    // The template is made editable again first, so that the next refusal can come only from the
    // palette.
    dst.tmpl->set_is_editable(true);
    dst.palette->set_is_editable(false);
    EXPECT_FALSE(
        sel.merge_selection_into_target(dst.palette.get(), &set, nullptr, nullptr, true, true));
    EXPECT_FALSE(sel.merge_selection_into_target(nullptr, &set, nullptr, nullptr, true, true));
    EXPECT_EQ(dst.palette->get_number_of_palette_logical_colour_mappings_in_map(), 1);
    // A refused merge must not mark the palette as changed, or the user would be asked to save a
    // palette that is the same as before.
    EXPECT_FALSE(dst.palette->inq_dirty());
}

TEST(PaletteEdits, RenameColumnsAndMappingsUndo) {
    ChangeMngr undo(10);
    MemoryModel m = make_model({{255, "Ink", false, true, kBlack}}, 5, &undo);
    ChangeRecorder doc(&undo);

    m.palette->set_name_no_undo_redo("After");
    // The rename itself bypasses undo, so the event that can reverse it is recorded by hand. The
    // old name is given to the event explicitly, and undo puts back that text without regard to
    // the name the model started with.
    doc.add(new PalNameEvt(m.palette.get(), "Before", "After"));
    ASSERT_TRUE(undo.end_update("Rename Palette"));
    ASSERT_TRUE(m.grid->set_num_columns(8));
    ASSERT_TRUE(undo.end_update("Set palette columns"));
    ASSERT_TRUE(m.palette->set_mapping(255, VisualAttribute(VisualAttribute::constant, kRed)));
    ASSERT_TRUE(undo.end_update("Edit"));

    // The three steps come back in reverse order: mapping, columns, name. Each check looks at the
    // one value its step changed, so steps merged by a missing end_update would show at once.
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(m.palette->inq_mapping(255)->getOldColour(), kBlack);
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(m.grid->inq_num_columns(), 5);
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(m.palette->get_name(), KRVString("Before"));
    // Undoing the rename counts as a change too: the palette is dirty even though all three steps
    // have been taken back.
    EXPECT_TRUE(m.palette->inq_dirty());
    EXPECT_TRUE(undo.redo());
    EXPECT_EQ(m.palette->get_name(), KRVString("After"));
    EXPECT_TRUE(undo.redo());
    EXPECT_EQ(m.grid->inq_num_columns(), 8);

    // Not editable: refused, nothing recorded.
    m.palette->set_is_editable(false);
    EXPECT_FALSE(m.palette->set_mapping(255, VisualAttribute()));
    // Ending an update with nothing recorded returns false and makes no step, which is how the
    // refused edit is shown to have left no trace.
    EXPECT_FALSE(undo.end_update("nothing"));
}

// Closing a model deletes its template while a colour of it may still be
// the current one, which the painting tools read at every idle pass.
TEST(CurrLColManager, ColoursOfADeletedTemplateGoBackToSystemColourOne) {
    // This manager is shared by the whole process, so what the test sets in it has to be undone at
    // the end, and the local watcher has to be removed before it goes out of scope.
    CurrLColManager* sys = CurrLColManager::inq_sysmanager();
    struct Watcher : CurrLColWatcher {
        std::vector<TemplateColour> seen;
        void curr_lcol_changed(const TemplateColour& c) override { seen.push_back(c); }
    } w;
    sys->add_watcher(&w);
    // This template is only a marker in the table and is never given to the manager. Each case
    // swaps it for a fresh template that can be deleted, so the table's pointers stay valid
    // through all three cases.
    auto* closing = new PalTemplate(nullptr, nullptr);
    auto* staying = new PalTemplate(nullptr, nullptr);
    struct Case {
        const char* name;
        const PalTemplate* current;
        const PalTemplate* other;  // the default's and the recorded template
    } cases[] = {
        {"all of the closing template", closing, closing},
        {"only the current colour", closing, staying},
        {"only the default and the recorded", staying, closing},
    };
    for (const Case& c : cases) {
        PalTemplate* doomed = new PalTemplate(nullptr, nullptr);
        auto pick = [&](const PalTemplate* t) { return t == closing ? doomed : t; };
        // The current colour gets index 2 and the default index 3, so a mix-up of the two would
        // show in the comparisons below.
        sys->set_currlcol(TemplateColour(pick(c.current), 2));
        sys->set_default_tcol(TemplateColour(pick(c.other), 3));
        sys->set_recorded_template(pick(c.other));
        // Setting up the case may already have called the watcher. Clearing the list here means
        // that it holds just the calls caused by the delete.
        w.seen.clear();
        delete doomed;
        const TemplateColour one = SysTempCol::inq_system_colour(1);
        if (c.current == closing) {
            EXPECT_EQ(sys->inq_currlcol(), one) << c.name;
            // Exactly one call is expected, and it carries the replacement colour. A watcher is
            // therefore not handed a colour whose template is being deleted.
            EXPECT_EQ(w.seen, std::vector<TemplateColour>{one}) << c.name;
        } else {
            EXPECT_EQ(sys->inq_currlcol(), TemplateColour(staying, 2)) << c.name;
            // Resetting the default colour or the recorded template does not call the watchers;
            // they hear about the current colour alone.
            EXPECT_TRUE(w.seen.empty()) << c.name;
        }
        if (c.other == closing) {
            EXPECT_EQ(sys->inq_default_tcol(), one) << c.name;
            EXPECT_EQ(sys->inq_recorded_template(), nullptr) << c.name;
        } else {
            EXPECT_EQ(sys->inq_default_tcol(), TemplateColour(staying, 3)) << c.name;
            EXPECT_EQ(sys->inq_recorded_template(), staying) << c.name;
        }
    }
    sys->remove_watcher(&w);
    // The last case leaves the current colour pointing into the staying template, so system colour
    // 1 is put back before that template is deleted.
    sys->set_currlcol(SysTempCol::inq_system_colour(1));
    sys->set_default_tcol(SysTempCol::inq_system_colour(1));
    sys->set_recorded_template(nullptr);
    delete staying;
    delete closing;
}

TEST(CurrLColManager, SelectionGroupsAndWatchers) {
    CurrLColManager* sys = CurrLColManager::inq_sysmanager();
    EXPECT_EQ(sys, CurrLColManager::inq_sysmanager());
    CurrLColManager m;
    EXPECT_EQ(m.inq_currlcol(), SysTempCol::inq_system_colour(1));
    // A new manager counts its groups from 1. For the shared manager only distinct values of at
    // least 1 are required, since other tests in the same process may have drawn numbers from it
    // already.
    EXPECT_EQ(m.get_next_selection_group(), 1);
    EXPECT_EQ(m.get_next_selection_group(), 2);
    EXPECT_EQ(m.get_next_selection_group(), 3);
    // The process manager's groups are distinct too, whatever came before.
    int g1 = sys->get_next_selection_group();
    int g2 = sys->get_next_selection_group();
    EXPECT_GE(g1, 1);
    EXPECT_NE(g1, g2);

    struct Watcher : CurrLColWatcher {
        std::vector<TemplateColour> seen;
        int cleared = 0;
        void curr_lcol_changed(const TemplateColour& c) override { seen.push_back(c); }
        void selection_cleared() override { ++cleared; }
    } w;
    m.add_watcher(&w);
    m.set_currlcol(SysTempCol::inq_system_colour(5));
    m.set_currlcol(SysTempCol::inq_system_colour(5));  // no change, no call
    // Unselecting reports through its own callback. The list of seen colours must still hold the
    // single entry for colour 5, so it does not also count as a colour change.
    m.unselect();
    m.remove_watcher(&w);
    // The watcher has been removed, so this change must not reach it, although the colour really
    // does go from 5 to 2.
    m.set_currlcol(SysTempCol::inq_system_colour(2));
    EXPECT_EQ(w.seen, (std::vector<TemplateColour>{SysTempCol::inq_system_colour(5)}));
    EXPECT_EQ(w.cleared, 1);

    CurrModeMngr* modes = CurrModeMngr::inq_sysmngr();
    modes->set_curr_mode(ZT_MODE_INK_REG);
    // Neither 7 nor -1 is accepted as a mode: the call is ignored and the last accepted mode stays
    // in force.
    modes->set_curr_mode(7);
    modes->set_curr_mode(-1);
    EXPECT_EQ(modes->inq_curr_mode(), ZT_MODE_INK_REG);
    // The mode manager is shared by the process as well, so the mode is put back for the tests
    // that run later.
    modes->set_curr_mode(ZT_MODE_NONE);
}
