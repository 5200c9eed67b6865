// The colour ids the region engine carries.
#include <gtest/gtest.h>

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/VLColSet.h"

// Each row of the table builds a TemplateColour from the system template and an index, then checks
// that the index is defined, what it is called and whether it may be used for paint, ink or both.
// Only Clear may be used for both.
TEST(SystemColours, IndicesNamesAndAbilities) {
    const SysPalTemplate* sys = SysPalTemplate::inq_syspal_template();
    struct Case {
        int index;
        const char* name;
        bool paint, ink;
    };
    const Case cases[] = {{0, "Unpainted", true, false}, {1, "Clear", true, true},
                          {2, "Line", false, true},      {4, "Reg Off", false, true},
                          {5, "Reg Over", false, true},  {6, "Reg Under", false, true}};
    for (const Case& c : cases) {
        TemplateColour tc(sys, static_cast<uint8_t>(c.index));
        EXPECT_TRUE(tc.is_legitimate()) << c.index;
        EXPECT_EQ(tc.inq_name(), KRVString(c.name));
        EXPECT_EQ(tc.inq_ability(), VisAttAbility(c.paint, c.ink)) << c.index;
    }
    // Index 3 is a gap between named colours, 7 lies just past the last one and 255 is the largest
    // uint8_t. Undefined indices must still answer inq_ability, with neither paint nor ink.
    for (int undefined : {3, 7, 255}) {
        TemplateColour tc(sys, static_cast<uint8_t>(undefined));
        EXPECT_FALSE(tc.is_legitimate());
        EXPECT_EQ(tc.inq_ability(), VisAttAbility(false, false));
    }
    // A second call must return the same pointer, as the system template is one shared instance.
    EXPECT_EQ(sys, SysPalTemplate::inq_syspal_template());
    const DefPalTemplate* def = DefPalTemplate::inq_defpal_template();
    EXPECT_EQ(def->inq_num_colours(), 1);
    // The one default colour sits at index 255, not 0, so the number of colours says nothing about
    // which indices are defined.
    EXPECT_EQ(TemplateColour(def, 255).inq_ability(), VisAttAbility(false, true));
    EXPECT_EQ(TemplateColour(def, 255).inq_name(), KRVString("Default Ink"));
}

TEST(PalTemplatesUsed, LogicalColoursPackTemplateAndIndex) {
    PalTemplatesUsed used(true);
    const PalTemplate* sys = SysPalTemplate::inq_syspal_template();
    const PalTemplate* def = DefPalTemplate::inq_defpal_template();
    EXPECT_EQ(used.size(), 2);
    EXPECT_EQ(used.inq_index(sys), 0);
    // A logical colour is the template's slot times 256 plus the colour index. The system template
    // in slot 0 gives 0 * 256 + 5 = 5, and the default template in slot 1 gives 256 + 255 = 511.
    EXPECT_EQ(used.to_lcolour(TemplateColour(sys, 5)), 5);
    EXPECT_EQ(used.to_lcolour(TemplateColour(def, 255)), 511);
    EXPECT_EQ(used.to_tcolour(511), TemplateColour(def, 255));
    EXPECT_EQ(used.to_tcolour(1), TemplateColour(sys, 1));
    PalTemplate model(KRVString("model"));
    model.add_lcol_info_no_undo(PalLColInfo(3, KRVString("Red"), VisAttAbility(true, false)));
    // The model defines index 3 but has no slot yet, so there is nothing to pack.
    EXPECT_EQ(used.to_lcolour(TemplateColour(&model, 3)), ZT_NO_LCOLOUR);
    EXPECT_EQ(used.add(&model), 2);
    // Adding a template again returns its existing slot, so colours already packed with slot 2
    // keep their meaning.
    EXPECT_EQ(used.add(&model), 2);
    EXPECT_EQ(used.to_lcolour(TemplateColour(&model, 3)), (2 << 8) | 3);
    EXPECT_EQ(used.to_tcolour((2 << 8) | 3).inq_name(), KRVString("Red"));
    // Out of range or "none": a null-template colour, never a read outside.
    EXPECT_EQ(used.to_tcolour((9 << 8) | 3).inq_template(), nullptr);
    EXPECT_EQ(used.to_tcolour(ZT_NO_LCOLOUR).inq_template(), nullptr);
    EXPECT_EQ(used.to_lcolour(TemplateColour()), ZT_NO_LCOLOUR);
    EXPECT_EQ(used.add(nullptr), -1);
    EXPECT_FALSE(used.set(0, &model));
    EXPECT_TRUE(used.set(5, &model) || used.inq_index(&model) == 2);
    // Without the true argument the list starts with one template instead of two.
    EXPECT_EQ(PalTemplatesUsed().size(), 1);
}

TEST(VLColSet, PlainSetProtectsNothing) {
    VLColSet plain;
    for (zt_lcolour c : {0, 1, 2, 511, 65535}) {
        EXPECT_FALSE(plain.includes(static_cast<zt_lcolour>(c)));
    }
    struct ProtectsLines : VLColSet {
        bool includes(zt_lcolour c) const override { return c == 2; }
    } lines;
    // The call goes through the base type, so this passes only while includes stays virtual.
    const VLColSet& base = lines;
    EXPECT_TRUE(base.includes(2));
    EXPECT_FALSE(base.includes(1));
}
