// The painting toolkit: its tool table and factory, the recall of recent
// tools, the modes that follow the tool, the safety toggles, the painting
// keys, the colour checks of update and the Reg Under alert.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/SelectGTool.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/InkSafetyLColSet.h"
#include "zteditdrawui/tools/PaintSafetyLColSet.h"
#include "zteditdrawui/tools/ZtTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

// Line predicate that answers no for any pixel. These tests need a drawing on the canvas for the
// tools to work on, but no lines in it.
bool no_line_draw_toolkit(int, int) {
    return false;
}

using Kit = ZtDrawToolkit;
using DrawToolkit = CanvasStoreTest;

// Puts the process-wide current colour back after a test.
struct ColourGuard {
    // The colour is read when the guard is constructed, so the guard has to be declared before the
    // test sets a colour of its own.
    TemplateColour saved = CurrLColManager::inq_sysmanager()->inq_currlcol();
    // Runs even when an ASSERT leaves the test early, so a failure does not pass its colour on to
    // the tests that follow.
    ~ColourGuard() { CurrLColManager::inq_sysmanager()->set_currlcol(saved); }
};

// The tool table and the toolbar description are walked with one index, so a row added to one has
// to be added at the same place in the other. The factory is then asked for each row's id, and the
// row's kind decides whether a tool or null must come back.
TEST(DrawToolkitTable, EveryToolOfTheTableIsBuilt) {
    const auto& table = Kit::inq_tool_table();
    const ToolkitDescription* d = Kit::inq_toolbar_description();
    // The count leaves out the end marker: entries 0 to 26 are real, and entry 27 is the row with
    // tag 0.
    ASSERT_EQ(d->count, 27);
    EXPECT_STREQ(d->name, "IDR_ZT_TOOLKIT");
    EXPECT_EQ(d->entries[27].tag, 0) << "ended by a row with tag 0";
    std::set<int> images;
    Kit kit;
    for (int i = 0; i < Kit::tool_count; ++i) {
        const Kit::ToolRow& row = table[static_cast<size_t>(i)];
        EXPECT_EQ(d->entries[i].tag, row.tool_id);
        EXPECT_EQ(d->entries[i].command_id, row.command);
        images.insert(row.image);
        std::unique_ptr<GraphicTool> tool(kit.create_tool(row.tool_id));
        // Kind 1 marks a row with a tool behind it. The other rows are commands or toggles, for
        // which the factory must return null and the toolbar entry must be a Command.
        if (row.kind == 1) {
            ASSERT_NE(tool, nullptr) << row.tool_id;
            EXPECT_EQ(tool->inq_id(), row.tool_id);
            // Select is panelkit's selection tool; every other tool a painting tool.
            if (row.tool_id == Kit::select) {
                EXPECT_NE(dynamic_cast<SelectGTool*>(tool.get()), nullptr);
            } else {
                EXPECT_NE(dynamic_cast<ZtTool*>(tool.get()), nullptr) << row.tool_id;
            }
            EXPECT_EQ(d->entries[i].kind, ToolkitEntry::Tool);
        } else {
            EXPECT_EQ(tool, nullptr) << row.tool_id << " is a command or toggle";
            EXPECT_EQ(d->entries[i].kind, ToolkitEntry::Command);
        }
    }
    // The set drops duplicates, so two rows sharing an image would leave fewer than 27 entries.
    EXPECT_EQ(images.size(), 27u) << "each image of the strip used once";
    std::unique_ptr<GraphicTool> plain(kit.create_tool(Kit::trace_plain));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->inq_id(), Kit::trace_plain);
    // Ids without a tool, a valid command id among them, give null. A caller of create_tool has to
    // check for it.
    for (int id : {0, -1, 12345, Kit::cmd_zoom_to_win, Kit::no_tool}) {
        EXPECT_EQ(std::unique_ptr<GraphicTool>(kit.create_tool(id)), nullptr) << id;
    }
}

// The first table pins the class of a tool id, the second which tool held modifier keys bring up
// for the current tool.
TEST(DrawToolkitTable, ToolClassesAndModifierTools) {
    const struct {
        int id;
        bool ink, line, paint, markup, trace;
    } classes[] = {
        {Kit::ink, true, false, false, false, false},
        {Kit::cleanup, true, false, false, false, false},
        {Kit::pencil, false, true, false, false, false},
        {Kit::gap_fix, false, true, false, false, false},
        {Kit::copy_paint, false, false, true, false, false},
        {Kit::markup, false, false, false, true, false},
        {Kit::trace_sample, false, false, false, false, true},
        {Kit::pan, false, false, false, false, false},
        {Kit::select, false, false, false, false, false},
    };
    for (const auto& c : classes) {
        EXPECT_EQ(Kit::is_ink_tool(c.id), c.ink) << c.id;
        EXPECT_EQ(Kit::is_line_tool(c.id), c.line) << c.id;
        EXPECT_EQ(Kit::is_paint_tool(c.id), c.paint) << c.id;
        EXPECT_EQ(Kit::is_markup_tool(c.id), c.markup) << c.id;
        EXPECT_EQ(Kit::is_trace_tool(c.id), c.trace) << c.id;
        // Ink, line, paint and markup tools count as editing tools. Trace tools do not, and
        // neither do Pan and Select, which belong to none of the classes.
        EXPECT_EQ(Kit::is_editing_tool(c.id), c.ink || c.line || c.paint || c.markup) << c.id;
    }

    // The flags are bits and the highest match wins where several are set: 8|2|1 gives Pan
    // although 2 and 1 are set too, and 2|1 gives Box Zoom. Bit 1 alone depends on the current
    // tool, Copy Ink for Ink but Copy Paint for Fill Paint and Pencil. Bit 4 gives Gap Fix with
    // Fill Paint and nothing with Pencil.
    const struct {
        int current;
        int flags;
        int tool;
    } mods[] = {
        {Kit::ink, 8 | 2 | 1, Kit::pan},   {Kit::ink, 2 | 1, Kit::box_zoom},
        {Kit::ink, 1, Kit::copy_ink},      {Kit::fill_paint, 1, Kit::copy_paint},
        {Kit::pencil, 1, Kit::copy_paint}, {Kit::fill_paint, 4, Kit::gap_fix},
        {Kit::pencil, 4, Kit::no_tool},    {Kit::ink, 0, Kit::no_tool},
    };
    Kit kit;
    for (const auto& m : mods) {
        // The answer depends on the tool in use, so that tool is activated before the flags are
        // tried.
        ASSERT_TRUE(kit.activate_tool(m.current));
        EXPECT_EQ(kit.inq_modifier_tool(m.flags), m.tool) << m.current << " " << m.flags;
    }
}

// Recent tools are recorded as they are left for another. Repeated Tabs walk through them and then
// return to the tool that was in use when the walk began.
TEST_F(DrawToolkit, TabRecallsRecentToolsMostRecentFirst) {
    ToolStage<Kit> stage;
    stage.show(100, 80, no_line_draw_toolkit);
    // With nothing recorded Tab is not the toolkit's (nor its key-up).
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::fill_paint));
    EXPECT_FALSE(stage.key(KRVKeyEvent::KeyTab));
    EXPECT_FALSE(stage.key_up(KRVKeyEvent::KeyTab));

    // Leaving Fill Paint for Ink and Ink for Pan records two tools, with Ink the more recent. From
    // Pan the walk therefore goes Ink, Fill Paint, back to Pan, and round again.
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::ink));
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::pan));
    const int expected[] = {Kit::ink, Kit::fill_paint, Kit::pan, Kit::ink, Kit::fill_paint};
    for (int id : expected) {
        EXPECT_TRUE(stage.key(KRVKeyEvent::KeyTab));
        EXPECT_EQ(stage.toolkit.inq_current_tool_id(), id);
    }
    EXPECT_TRUE(stage.key_up(KRVKeyEvent::KeyTab));
    // Five Tabs changed the tool five times, yet the list still holds two entries, so walking does
    // not pile up duplicates.
    EXPECT_EQ(stage.toolkit.inq_recent_count(), 2) << "each id once";

    // Any mouse event starts the walk again from the most recent tool.
    const KRVMouseEvent move = stage.event(KRVMouseEvent::MouseMoved, Vector2(10, 10));
    // The last Tab stopped at Fill Paint and the next one would have gone on to Pan. Because the
    // mouse event sets the cursor back to 0, it gives Ink instead.
    stage.canvas.mouse_moved(&move);
    EXPECT_EQ(stage.toolkit.inq_recent_cursor(), 0);
    EXPECT_TRUE(stage.key(KRVKeyEvent::KeyTab));
    EXPECT_EQ(stage.toolkit.inq_current_tool_id(), Kit::ink);
}

// Activating a tool can change the canvas's display mode and also sets the process-wide painting
// mode. A display mode that suits the tool stays: Fill Paint turns mode 4 into 6 but leaves 7
// alone.
TEST_F(DrawToolkit, ToolChangesSetModesAndRememberTheClass) {
    ToolStage<Kit> stage;
    stage.show(100, 80, no_line_draw_toolkit);
    CurrModeMngr* modes = CurrModeMngr::inq_sysmngr();
    const struct {
        int tool;
        int mode_before;
        int display_after;
        zt_mode painting;
    } cases[] = {
        {Kit::pencil, 5, 4, ZT_MODE_NONE},  // ink mode is no line mode: to fix
        {Kit::fill_paint, 4, 6, ZT_MODE_PAINT},
        {Kit::ink, 6, 5, ZT_MODE_INK_LINE},  // ink index 0: the line layer
        {Kit::markup, 5, 6, ZT_MODE_NONE},
        {Kit::pan, 9, 9, ZT_MODE_NONE},  // view tools take any mode
        {Kit::fill_paint, 7, 7, ZT_MODE_PAINT},
    };
    for (const auto& c : cases) {
        // Going through Select gives each case the same starting tool. The display mode is set
        // after that, so that activating Select cannot alter the mode the case begins with.
        ASSERT_TRUE(stage.toolkit.activate_tool(Kit::select));
        stage.canvas.set_display_mode(c.mode_before);
        ASSERT_TRUE(stage.toolkit.activate_tool(c.tool));
        EXPECT_EQ(stage.canvas.inq_display_mode(), c.display_after) << c.tool;
        EXPECT_EQ(modes->inq_curr_mode(), c.painting) << c.tool;
    }

    // The last tool is remembered separately for ink, paint and the others. Smart Fill and Slide
    // Zoom thus leave the remembered ink tool in place, which update relies on when it has to
    // change class.
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::copy_ink));
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::cleanup));
    EXPECT_EQ(stage.toolkit.inq_last_ink_tool(), Kit::copy_ink) << "Cleanup is not remembered";
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::smart_fill));
    EXPECT_EQ(stage.toolkit.inq_last_paint_tool(), Kit::smart_fill);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::slide_zoom));
    EXPECT_EQ(stage.toolkit.inq_last_other_tool(), Kit::slide_zoom);
}

TEST_F(DrawToolkit, DisablingEditToolsLeavesTheLastViewTool) {
    ToolStage<Kit> stage;
    stage.show(100, 80, no_line_draw_toolkit);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::ink));
    stage.toolkit.set_edit_tools_enabled(false);
    // Ink may no longer be used, so the toolkit moves to a view tool by itself. The test has used
    // none before, which makes Box Zoom the starting value.
    EXPECT_EQ(stage.toolkit.inq_current_tool_id(), Kit::box_zoom);
    // Being disabled is not the same as being an editing tool: Select and the trace region toggle
    // are switched off here too, although Select belongs to no editing class.
    for (int id : {Kit::fill_paint, Kit::pencil, Kit::eraser, Kit::markup, Kit::select,
                   Kit::toggle_trace_regions}) {
        EXPECT_FALSE(stage.toolkit.inq_button_enabled(id)) << id;
    }
    // Copy Paint and Copy Ink stay enabled together with the tracing and view tools, even though
    // Copy Paint is classed as a paint tool.
    for (int id : {Kit::copy_paint, Kit::copy_ink, Kit::trace_brush, Kit::pan}) {
        EXPECT_TRUE(stage.toolkit.inq_button_enabled(id)) << id;
    }
    stage.toolkit.set_edit_tools_enabled(true);
    EXPECT_TRUE(stage.toolkit.inq_button_enabled(Kit::pencil));
}

// One table of colours is run twice, first with both toggles off and then with both on, so the
// protection seen in the second pass can come from nothing but the toggles.
TEST(DrawToolkitSafety, TogglesProtectAndShowPressed) {
    Kit kit;
    const TemplateColour other(nullptr, 9);
    const struct {
        // The two toggles protect different system colours: 0 and 1 against ink alone, 2 and 255
        // against paint alone, and 4, 5 and 6 against both. A colour outside the system palette is
        // protected by both.
        int index;  // -1: a colour of no system palette
        bool paint_protected, ink_protected;
    } cases[] = {
        {0, false, true}, {1, false, true}, {2, true, false},   {4, true, true},
        {5, true, true},  {6, true, true},  {255, true, false}, {-1, true, true},
    };
    auto colour = [&](int index) {
        return index < 0 ? other : SysTempCol::inq_system_colour(index);
    };
    // Off at first: nothing is protected and the sets protect nothing.
    for (const auto& c : cases) {
        EXPECT_FALSE(kit.inq_paint_protected(colour(c.index))) << c.index;
        EXPECT_FALSE(kit.inq_ink_protected(colour(c.index))) << c.index;
    }
    // The caller owns the returned set. Its type follows the toggle's state at the time of the
    // call: a plain set while safety is off, a safety set once it is on.
    std::unique_ptr<VLColSet> plain(kit.new_paint_lcolset());
    EXPECT_EQ(dynamic_cast<PaintSafetyLColSet*>(plain.get()), nullptr);
    EXPECT_FALSE(plain->includes(4));

    kit.execute_command(Kit::cmd_paint_safety);
    kit.execute_command(Kit::cmd_ink_safety);
    EXPECT_TRUE(kit.inq_button_selected(Kit::cmd_paint_safety));
    EXPECT_TRUE(kit.inq_button_selected(Kit::cmd_ink_safety));
    for (const auto& c : cases) {
        EXPECT_EQ(kit.inq_paint_protected(colour(c.index)), c.paint_protected) << c.index;
        EXPECT_EQ(kit.inq_ink_protected(colour(c.index)), c.ink_protected) << c.index;
    }
    std::unique_ptr<VLColSet> paint(kit.new_paint_lcolset());
    std::unique_ptr<VLColSet> ink(kit.new_ink_lcolset());
    EXPECT_NE(dynamic_cast<PaintSafetyLColSet*>(paint.get()), nullptr);
    EXPECT_NE(dynamic_cast<InkSafetyLColSet*>(ink.get()), nullptr);

    // The same command switches the toggle off again. Colour 4 is a good probe, as it was
    // protected a moment ago.
    kit.execute_command(Kit::cmd_paint_safety);
    EXPECT_FALSE(kit.inq_button_selected(Kit::cmd_paint_safety));
    EXPECT_FALSE(kit.inq_paint_protected(colour(4)));
}

TEST_F(DrawToolkit, PaintingKeys) {
    ToolStage<Kit> stage;
    stage.show(100, 80, no_line_draw_toolkit);
    // View tools accept any display mode, so with Pan active the mode seen after each key is the
    // one the key has set.
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::pan));
    const struct {
        int key;
        int display_mode;
    } modes[] = {{104, 6}, {105, 7}, {106, 5}, {107, 4}, {108, 2}, {109, 1}, {111, 3}, {112, 8}};
    for (const auto& m : modes) {
        EXPECT_TRUE(stage.key(m.key)) << m.key;
        EXPECT_EQ(stage.canvas.inq_display_mode(), m.display_mode) << m.key;
    }
    // Several keys may lead to one tool, as 3 and 41 do. The order of the rows matters for Space:
    // coming from a trace tool it picks Fill Paint, and after that it alternates between
    // Paintbrush and Fill Paint.
    const struct {
        int key;
        int tool;
    } tools[] = {{3, Kit::trace_sample},
                 {41, Kit::trace_sample},
                 {4, Kit::trace_brush},
                 {34, Kit::trace_brush},
                 {5, Kit::trace_erase},
                 {6, Kit::trace_unerase},
                 {36, Kit::trace_unerase},
                 {KRVKeyEvent::KeySpace, Kit::fill_paint},
                 {KRVKeyEvent::KeySpace, Kit::paintbrush},
                 {KRVKeyEvent::KeySpace, Kit::fill_paint}};
    for (const auto& t : tools) {
        EXPECT_TRUE(stage.key(t.key)) << t.key;
        EXPECT_EQ(stage.toolkit.inq_current_tool_id(), t.tool) << t.key;
    }
    // Ink safety starts off in a new toolkit, so a single press of End turns it on.
    EXPECT_TRUE(stage.key(KRVKeyEvent::KeyEnd));
    EXPECT_TRUE(stage.toolkit.inq_ink_safety_on());
    // Keys outside the table are not the toolkit's.
    for (int key : {7, 99, 110, 113, 1065}) {
        EXPECT_FALSE(stage.key(key)) << key;
        EXPECT_FALSE(stage.key_up(key)) << key;
    }
    // Delete with no note selected deletes nothing and is not used.
    EXPECT_FALSE(stage.key(KRVKeyEvent::KeyDelete));
    // The release is claimed although the press was not, unlike the keys outside the table above.
    EXPECT_TRUE(stage.key_up(KRVKeyEvent::KeyDelete));
}

TEST_F(DrawToolkit, UpdateLeavesToolsTheColourCannotUse) {
    // Declared first, the guard is destroyed last, so the colour is put back after the stage and
    // its toolkit are gone.
    ColourGuard guard;
    ToolStage<Kit> stage;
    stage.show(100, 80, no_line_draw_toolkit);
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    // Activating both tools in turn makes Copy Ink the remembered ink tool and Smart Fill the
    // remembered paint tool. Update goes back to these when the colour rules out the class in use.
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::copy_ink));
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::smart_fill));
    colours->set_currlcol(SysTempCol::inq_system_colour(2));  // "Line": ink only
    stage.toolkit.update();
    EXPECT_EQ(stage.toolkit.inq_current_tool_id(), Kit::copy_ink);

    colours->set_currlcol(SysTempCol::inq_system_colour(0));  // "Unpainted": paint only
    stage.toolkit.update();
    EXPECT_EQ(stage.toolkit.inq_current_tool_id(), Kit::smart_fill);

    colours->set_currlcol(SysTempCol::inq_system_colour(1));  // both
    // This colour suits both classes, so update has no reason to change the tool and Ink stays.
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::ink));
    stage.toolkit.update();
    EXPECT_EQ(stage.toolkit.inq_current_tool_id(), Kit::ink);
}

// A processed 40 x 30 drawing with one reg layer.
int store_drawing_with_reg(ChangeMngr* mngr, bool background) {
    // Two full columns and two full rows of line pixels cross to enclose a region between x 4 and
    // 30 and y 3 and 25.
    auto lines = [](int x, int y) { return x == 4 || x == 30 || y == 3 || y == 25; };
    AlignedPixmap image(make_grey_pixmap(40, 30, lines), true, test_alignment(150.0), true);
    auto d = std::make_unique<Drawing>(&image, nullptr, mngr, nullptr);
    std::vector<RegSource> regs(1);
    // The reg mask has the size of the drawing, and a short stroke at y 12 from x 10 to 14 puts it
    // inside the enclosed region.
    regs[0].mask = DrawOneBitRLERunArray(40, 30, 0);
    IntPoint2PixList px;
    px.add(IntVector2(10, 12), IntVector2(14, 12));
    regs[0].mask.draw_line_into(px, true, nullptr);
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot be used in
    // a function that returns an int. The reg sources are set before processing.
    EXPECT_TRUE(d->set_reg_sources(std::move(regs)));
    EXPECT_TRUE(d->process(ProcessParams()));
    RegInfoArray::RegInfo info;
    info.is_bg = background;
    info.is_ol = true;
    // Index 0 is the first reg layer here, not the line layer. The background flag written to it
    // decides which wording the alert uses.
    d->inq_reg_info4readwrite()->set(0, info);
    // The provider takes over the released drawing, and callers go on with the id alone.
    return DrawingProvider::adopt(d.release());
}

// Reg Under is system colour 6. On the line layer it passes without a question; on a reg layer
// update asks, and the answer sets the current colour.
TEST_F(DrawToolkit, RegUnderAlertOffersOverOrOff) {
    const struct {
        bool background;
        // The answer is an index into the alert's choices: 0 picks Reg Over and leaves colour 4, 1
        // picks Reg Off and leaves colour 5.
        int answer;
        const char* message;
        int colour_after;
    } cases[] = {
        {true, 1, "The Reg Under attribute may not be used to ink a background reg-to ink layer.",
         5},
        {false, 0, "The Reg Under attribute may not be used to ink an overlay reg-to ink layer.",
         4},
    };
    for (const auto& c : cases) {
        ColourGuard guard;
        // The scripted services must exist before the first update, so that a question is recorded
        // and answered here instead of waiting for a user.
        KRVScriptedUIServices ui;
        ToolStage<Kit> stage;
        const int id = store_drawing_with_reg(&stage.undo, c.background);
        stage.canvas.add_graphic(new DisplayDraw(id, KRVRectangle(), nullptr, false));
        InkPrefListView view(std::make_unique<InkPrefList>(0));
        // Two layers stand for the line layer and the drawing's single reg layer, which makes ink
        // index 1 below a valid choice.
        view.set_layers(2, nullptr);
        stage.canvas.set_ink_pref_view(&view);

        ASSERT_TRUE(stage.toolkit.activate_tool(Kit::ink));
        CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(6));
        stage.toolkit.update();
        EXPECT_TRUE(ui.inq_questions().empty()) << "the line layer takes Reg Under";

        // Ink index 0 is the line layer, so 1 is the first reg layer. The colour has not changed
        // since the last update; the change of layer alone makes Reg Under unusable.
        stage.toolkit.set_curr_ink_index(1);
        EXPECT_EQ(CurrModeMngr::inq_sysmngr()->inq_curr_mode(), ZT_MODE_INK_REG);
        // The answer has to be queued before update, because the alert is raised and answered
        // inside that call.
        ui.queue_alert_answer(c.answer);
        stage.toolkit.update();
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        const auto& q = ui.inq_questions()[0];
        EXPECT_EQ(q.title, KRVString("Alert"));
        EXPECT_EQ(q.message, KRVString(c.message));
        ASSERT_EQ(q.choices.size(), 3u);
        EXPECT_EQ(q.choices[0], KRVString("Select Reg Over attribute"));
        EXPECT_EQ(q.choices[1], KRVString("Select Reg Off attribute"));
        EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_currlcol(),
                  SysTempCol::inq_system_colour(c.colour_after));
        // The canvas was given a pointer to a local view, and the view is destroyed before the
        // stage that was declared earlier. The pointer is cleared so that the canvas does not
        // outlive what it points to.
        stage.canvas.set_ink_pref_view(nullptr);
    }
}

}  // namespace
