// The reference canvas (what it shows, its menu, zoom and notes), the
// colour-pick tool and the reference window with its control bar.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/ColPickTool.h"
#include "pigmora/app/ZtColModRefCanvas_PBC.h"
#include "pigmora/app/ZtColModRefCanvas_qt.h"
#include "pigmora/app/ZtColModRefControlBar_qt.h"
#include "pigmora/app/ZtColModRefToolkit.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoice.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

// A square outline one pixel thick, 16 pixels to a side: pixel (2, 10) is ink, (3, 10) is not. The
// bounds are fixed and both ends count, so the 40-pixel drawing has the same small ring near its
// origin as the 20-pixel one.
bool ring20(int x, int y) {
    const bool in = x >= 2 && x <= 17 && y >= 2 && y <= 17;
    return in && (x == 2 || x == 17 || y == 2 || y == 17);
}

// Two named drawings in the store, offered for the template of the current
// colour: "b" is entry 0, "a" entry 1.
class ReferenceTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        // Both models use colour index 1, so a test switches between them by changing the template
        // alone. Entries in choices are kept by template, and m_other's template gets none.
        m_model = std::make_unique<MemoryModel>(make_model({{1, "Skin", true, true, kRed}}));
        m_other = std::make_unique<MemoryModel>(make_model({{1, "Cap", true, true, kBlue}}));
        b = named(20, "b", Vector2(0, 0));
        a = named(40, "a", Vector2(100, 100));
        // The last argument makes the entry the chosen one, so b starts as the drawing to show.
        // Adding b before a makes entry order differ from name order, which lets the menu test
        // tell an entry index from a menu position.
        choices.add(m_model->tmpl.get(), b, &map, true);
        choices.add(m_model->tmpl.get(), a, &map, false);
        colours()->set_currlcol(TemplateColour(m_model->tmpl.get(), 1));
        canvas.resized(Vector2(200, 100));
        // The ids are current, previous and next; -1 stands for no drawing.
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    }
    // The canvas gives back its drawing before the base class checks for open borrows. The colour
    // and drawing managers are shared by the whole process, so both are reset here; otherwise the
    // next test would start with a colour of a template that dies with this fixture.
    void TearDown() override {
        canvas.clear();
        colours()->set_currlcol(TemplateColour());
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        CanvasStoreTest::TearDown();
    }
    static CurrLColManager* colours() { return CurrLColManager::inq_sysmanager(); }
    // Stores a size x size ring drawing and names it. The name is set under a lock that is closed
    // again at once, so the drawing starts the test with no borrow of its own.
    int named(int size, const char* name, const Vector2& origin) {
        const int id = store_drawing(size, size, 60.0, origin, ring20);
        DrawingProvider::lock(id)->set_name(name);
        DrawingProvider::unlock(id);
        return id;
    }
    // Copies the texts in menu order, so one comparison covers which items there are, how many,
    // and their order.
    std::vector<std::string> menu_texts() const {
        std::vector<std::string> texts;
        for (const auto& item : canvas.inq_menu()) {
            texts.emplace_back(item.text.c_str());
        }
        return texts;
    }
    // Returns the first item marked selected, or null when none is. The pointer leads into the
    // canvas's own menu, so ask again after a rebuild instead of keeping it.
    const ZtColModRefCanvas_PBC::MenuItem* selected_item() const {
        for (const auto& item : canvas.inq_menu()) {
            if (item.selected) {
                return &item;
            }
        }
        return nullptr;
    }

    std::unique_ptr<MemoryModel> m_model;
    std::unique_ptr<MemoryModel> m_other;
    // The display graphics and the entries refer to this map by address. It and choices are
    // declared before canvas, so they are destroyed after it.
    LCol2VisAtt map{nullptr, false};
    DrawingChoiceArray choices;
    ZtColModRefCanvas_PBC canvas;
    int a = -1;
    int b = -1;
};

}  // namespace

TEST_F(ReferenceTest, MenuIsSortedAndPassesEntryIndices) {
    canvas.set_show_prev_frame(false);
    canvas.set_choices(&choices);
    // Sorted by name, "a" comes first although it is entry 1, and the previous-frame item stands
    // last, outside the sorting.
    EXPECT_EQ(menu_texts(), (std::vector<std::string>{"a", "b", "Previous frame"}));
    ASSERT_NE(selected_item(), nullptr);
    EXPECT_EQ(std::string(selected_item()->text.c_str()), "b");

    // Choosing "a" (first in the menu) passes its entry index.
    canvas.menu_choice_changed(canvas.inq_menu()[0].data);
    EXPECT_EQ(choices.inq_list_for(m_model->tmpl.get())->inq_chosen(), 1);
    EXPECT_FALSE(canvas.inq_show_prev_frame());
    // The choice is recorded in the list at once; the shown drawing is checked after update, which
    // brings the display in line with it.
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), a);
    EXPECT_EQ(canvas.inq_title(), KRVString("a"));

    // Previous frame shown: no drawing entry is selected.
    canvas.menu_choice_changed(-1);
    // The marks are worked out anew when the menu is rebuilt, so the selected item is fetched
    // again after this.
    canvas.rebuild_menu();
    ASSERT_NE(selected_item(), nullptr);
    EXPECT_EQ(selected_item()->data, -1);

    // Without the previous frame allowed, its item goes.
    canvas.set_allow_prev_frame(false);
    // The choice of -1 above turned the previous frame on, so it is switched off as well as
    // disallowed.
    canvas.set_show_prev_frame(false);
    canvas.rebuild_menu();
    EXPECT_EQ(menu_texts(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ReferenceTest, DrawingsTheStoreCannotLendAreMissing) {
    // This becomes entry 2 and, being added as chosen, takes over from b. The store has no drawing
    // under that id.
    choices.add(m_model->tmpl.get(), 9999, &map, true);
    canvas.set_choices(&choices);
    // The placeholder text is sorted like a name: '[' (0x5B) comes before 'a' (0x61), so the
    // missing entry heads the menu.
    EXPECT_EQ(menu_texts(), (std::vector<std::string>{"[Missing]", "a", "b", "Previous frame"}));
    // The chosen target cannot be lent: nothing shown, the window's own
    // title, no borrow
    // kept (the fixture fails on one left open).
    canvas.menu_choice_changed(0);
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), b);
    // The argument is the entry index, 2, although the missing item is first in the menu.
    canvas.menu_choice_changed(2);
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), -1);
    EXPECT_EQ(canvas.inq_first_displaydraw(), nullptr);
    EXPECT_EQ(canvas.inq_title(), KRVString("Reference"));
    EXPECT_EQ(DrawingProvider::inq_borrow_count(b), 0);
}

TEST_F(ReferenceTest, ADrawingWhoseFilesAreMissingIsShownAsItsPlaceholder) {
    // Unlike an unknown id, this is a real object in the store that can be lent, so the canvas
    // shows it. The release call hands the object over to the store, and -1 would mean that it was
    // not taken.
    const int missing = DrawingProvider::adopt(
        Drawing::make_missing(new KRVFile(KRVString("/nowhere/lost.drw")), nullptr).release());
    ASSERT_NE(missing, -1);
    choices.add(m_model->tmpl.get(), missing, &map, true);
    canvas.set_show_prev_frame(false);
    canvas.set_choices(&choices);
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), missing);
    ASSERT_NE(canvas.inq_first_displaydraw(), nullptr);
    // This is a second borrow beside the canvas's own. Both must end, here by unlock and for the
    // canvas by clear, before the count can be 0.
    const Drawing* d = DrawingProvider::lock(missing);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->inq_is_missing());
    // The placeholder has no name: the window keeps its own, not an empty
    // title bar.
    EXPECT_TRUE(d->inq_name().is_null());
    EXPECT_EQ(canvas.inq_title(), KRVString("Reference"));
    DrawingProvider::unlock(missing);
    canvas.clear();
    EXPECT_EQ(DrawingProvider::inq_borrow_count(missing), 0);
}

TEST_F(ReferenceTest, FollowsTheCurrentColoursTemplateAndThePreviousFrame) {
    canvas.set_show_prev_frame(false);
    canvas.set_choices(&choices);
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), b);
    // Showing a drawing holds exactly one borrow on it for as long as it is shown.
    EXPECT_EQ(DrawingProvider::inq_borrow_count(b), 1);
    // The map is the very one registered with the entry, compared by address, since no default map
    // has been given yet.
    EXPECT_EQ(canvas.inq_first_displaydraw()->inq_lcol2visatt(), &map);

    // A colour of a template without reference drawings: the previous frame
    // is switched on by itself, shown with the default map made over the
    // drawing's own templates.
    LCol2VisAtt default_map(nullptr, false);
    canvas.set_default_lcol2visatt(&default_map);
    // Drawing a is made the previous one while b is still shown, so a change of the shown id can
    // come from nothing but the fallback.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, a, -1);
    colours()->set_currlcol(TemplateColour(m_other->tmpl.get(), 1));
    canvas.update();
    EXPECT_TRUE(canvas.inq_show_prev_frame());
    EXPECT_EQ(canvas.inq_shown_id(), a);
    const LCol2VisAtt* shown_map = canvas.inq_first_displaydraw()->inq_lcol2visatt();
    ASSERT_NE(shown_map, nullptr);
    // The map shown is judged by whether it still fits default_map and drawing a, because it may
    // be a separate map built from the default one.
    EXPECT_FALSE(ZtDrawCanvas::drawing_map_stale(shown_map, &default_map, a));
    // Moving on to another drawing gives the earlier one back.
    EXPECT_EQ(DrawingProvider::inq_borrow_count(b), 0);

    // The previous drawing changes: the canvas follows.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, b, -1);
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), b);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(a), 0);

    // Without the previous frame allowed, nothing turns it on.
    canvas.set_allow_prev_frame(false);
    canvas.set_show_prev_frame(false);
    canvas.rebuild_menu();
    EXPECT_FALSE(canvas.inq_show_prev_frame());
    canvas.update();
    EXPECT_EQ(canvas.inq_shown_id(), -1);

    // clear gives the drawing back.
    canvas.set_show_prev_frame(true);
    canvas.update();
    canvas.clear();
    EXPECT_EQ(canvas.inq_shown_id(), -1);
    EXPECT_EQ(DrawingProvider::inq_borrow_count(b), 0);
}

TEST_F(ReferenceTest, AreaInViewFollowsTheZoomState) {
    CurrViewMngr* views = CurrViewMngr::inq_sysmngr();
    // The three views and the own box all differ, so a state that picked the wrong source could
    // not pass by accident.
    const KRVRectangle saved(Vector2(0, 0), 10, 5);
    const KRVRectangle current(Vector2(1, 1), 4, 4);
    const KRVRectangle all(Vector2(-5, -5), 50, 30);
    views->set_saved(saved);
    views->set_current(current);
    views->set_union(all);
    const BoundingBox own(Vector2(2, 2), Vector2(6, 4));
    canvas.set_own_zoom(own);
    // State -1 takes the own box, 0 the saved view, 1 the shown drawing and 2 the current view.
    // The union of views serves any other state, and also state 1 while no drawing is shown.
    const struct {
        const char* name;
        int state;
        bool with_drawing;
        BoundingBox expected;
    } cases[] = {
        {"own box", -1, false, own},
        {"saved view", 0, false, BoundingBox(saved)},
        {"whole drawing", 1, true, BoundingBox(KRVRectangle(Vector2(0, 0), 20, 20))},
        {"whole drawing, none shown", 1, false, BoundingBox(all)},
        {"current view", 2, false, BoundingBox(current)},
        {"other state", 7, false, BoundingBox(all)},
    };
    canvas.set_show_prev_frame(false);
    for (const auto& c : cases) {
        canvas.set_choices(c.with_drawing ? &choices : nullptr);
        // Taking the choices away may turn the previous frame on by itself, so it is switched off
        // again after set_choices and before the display is rebuilt.
        canvas.set_show_prev_frame(false);
        // The display must be up to date before the area is asked for: state 1 measures the
        // drawing that is shown, here b, whose 20 x 20 pixels give the box from (0, 0) to (20,
        // 20).
        canvas.update_display();
        canvas.set_zoom_state(c.state);
        EXPECT_EQ(canvas.inq_area_in_view(), c.expected) << c.name;
    }
    canvas.set_choices(nullptr);
    canvas.update_display();

    // A box shrunk to a point, or an empty one, changes nothing.
    canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));
    for (const BoundingBox& box : {BoundingBox(Vector2(3, 3), Vector2(3, 3)), BoundingBox()}) {
        canvas.set_own_zoom(box);
        canvas.set_zoom_state(-1);
        EXPECT_TRUE(canvas.inq_area_in_view().is_empty());
        // The false result tells the caller that there was nothing to fit, and the scale stays as
        // it was; dividing the window by a box without width would give no usable scale.
        EXPECT_FALSE(canvas.zoom_to_win());
        EXPECT_EQ(canvas.inq_zoom().x, 1.0);
    }
    // This box has the window's own 2:1 shape: 200 / 50 and 100 / 25 both give 4, less any margin,
    // so the scale must leave 1.
    canvas.set_own_zoom(BoundingBox(Vector2(0, 0), Vector2(50, 25)));
    EXPECT_TRUE(canvas.zoom_to_win());
    EXPECT_NE(canvas.inq_zoom().x, 1.0);
    // Idle updates keep the fitted view without stacking it again.
    const int depth = canvas.inq_zoom_stack_depth();
    for (int i = 0; i < 5; ++i) {
        canvas.update();
    }
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), depth);
    // A new area is fitted again.
    canvas.set_own_zoom(BoundingBox(Vector2(0, 0), Vector2(400, 200)));
    canvas.update();
    EXPECT_LT(canvas.inq_zoom().x, 1.0);
}

TEST_F(ReferenceTest, OverlappingNotesLeaveTheFirstVisible) {
    {
        // The notes are added and the borrow closed before the canvas gets the drawing, so they
        // are there when it first builds its graphics.
        Drawing* d = DrawingProvider::lock(b);
        // 1 unit apart: the labels meet only when they are small on screen.
        d->inq_notecontainer4readwrite()->add(new Note(Vector2(1, 1), "first"));
        d->inq_notecontainer4readwrite()->add(new Note(Vector2(2, 1), "second"));
        DrawingProvider::unlock(b);
    }
    canvas.set_show_markup(true);
    canvas.set_show_prev_frame(false);
    canvas.set_choices(&choices);
    canvas.update_display();
    // The graphics' kind tag is what makes the cast valid. The pointers belong to the canvas and
    // hold while its graphics are not rebuilt; the loop below changes nothing but the zoom.
    std::vector<DisplayNote*> notes;
    for (DisplayGraphic* g = canvas.inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        if (g->inq_DG_type() == DisplayNote::dg_type) {
            notes.push_back(static_cast<DisplayNote*>(g));
        }
    }
    ASSERT_EQ(notes.size(), 2u);
    // The notes are 1 unit apart, so their anchors lie 10 screen units apart at zoom 10 and 100 at
    // zoom 100. The return to 10 checks that visibility is worked out anew at each zoom, in both
    // directions.
    const struct {
        double zoom;
        bool second_visible;
    } steps[] = {{10.0, false}, {100.0, true}, {10.0, false}};
    for (const auto& s : steps) {
        canvas.set_zoom(Zoom2(ScaleVector2(s.zoom), Vector2(0, 0)), false);
        EXPECT_TRUE(notes[0]->is_visible()) << s.zoom;
        EXPECT_EQ(notes[1]->is_visible(), s.second_visible) << s.zoom;
    }
}

TEST_F(ReferenceTest, PickToolClicksPickAndDragsZoom) {
    canvas.set_show_prev_frame(false);
    canvas.set_choices(&choices);
    canvas.update_display();
    // At scale 1 without offset, screen and drawing units agree, so the mouse positions below can
    // be read as drawing coordinates.
    canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)), false);
    // Starts from a state other than -1, so that a click leaving it alone can be told from a drag
    // changing it.
    canvas.set_zoom_state(1);
    ZtColModRefToolkit toolkit;
    toolkit.set_canvas(&canvas);
    // The caller owns the tool it gets. Being declared after the toolkit, the tool is destroyed
    // before it.
    std::unique_ptr<GraphicTool> tool(toolkit.get_tool(5));
    ASSERT_NE(dynamic_cast<ColPickTool*>(tool.get()), nullptr);
    auto press = [&](KRVMouseEvent::Kind kind, const Vector2& at) {
        KRVMouseEvent e(kind, at);
        if (kind == KRVMouseEvent::MouseDown) {
            tool->mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            tool->mouse_dragged(&e);
        } else {
            tool->mouse_up(&e);
        }
    };

    // A wandering drag under 20 screen units is a click at its end: the
    // ring's ink there becomes the current colour.
    colours()->set_currlcol(TemplateColour(m_model->tmpl.get(), 1));
    // The middle of pixel (2, 10), which is on the ring's left side.
    const Vector2 on_ring(2.5, 10.5);
    const TemplateColour ink = toolkit.colour_at(on_ring);
    // Without this check, two colours that are both unset would compare equal below and the click
    // would seem to work.
    ASSERT_TRUE(ink.is_legitimate());
    // The path is 4 units to (6.5, 10.5) and 4 more to the ring, 8 in all and so below 20. The
    // press itself is off the ring, which shows that the release point decides the colour.
    press(KRVMouseEvent::MouseDown, Vector2(10.5, 10.5));
    press(KRVMouseEvent::MouseDragged, Vector2(6.5, 10.5));
    press(KRVMouseEvent::MouseUp, on_ring);
    EXPECT_EQ(colours()->inq_currlcol(), ink);
    EXPECT_EQ(canvas.inq_zoom_state(), 1);
    EXPECT_TRUE(canvas.inq_box().is_empty());

    // 20 units of path or more: a box (drawn while dragging) becomes the
    // own zoom, even when it ends near its start.
    press(KRVMouseEvent::MouseDown, Vector2(5, 5));
    press(KRVMouseEvent::MouseDragged, Vector2(10, 30));
    EXPECT_FALSE(canvas.inq_box().is_empty());
    // The box is outlined over the drawing while the drag lasts.
    auto outlines = [this]() {
        RecordingPainter painter;
        canvas.display(painter, KRVRectangle(Vector2(0, 0), 200, 100));
        int strokes = 0;
        for (const auto& item : painter.inq_items()) {
            if (item.kind == RecordingPainter::Stroke &&
                item.bounds == BoundingBox(Vector2(5, 5), Vector2(10, 30))) {
                ++strokes;
            }
        }
        return strokes;
    };
    EXPECT_EQ(outlines(), 1);
    press(KRVMouseEvent::MouseUp, Vector2(8, 8));
    EXPECT_EQ(canvas.inq_zoom_state(), -1);
    EXPECT_EQ(outlines(), 0);
    // The box runs from the press to the release, not to the farthest point reached at (10, 30).
    EXPECT_EQ(canvas.inq_own_zoom(), BoundingBox(Vector2(5, 5), Vector2(8, 8)));
    EXPECT_TRUE(canvas.inq_box().is_empty());
    toolkit.set_canvas(nullptr);
}

TEST_F(ReferenceTest, WindowBarShowsTheMenuAndZoomStateAndClosingHides) {
    // Qt widgets need the application object, so the harness is made before the window and, as a
    // local, outlives the delete_window call at the end.
    KRVAppTestHarness harness;
    ZtColModRefWindow* window = ZtColModRefWindow::inq_window();
    // There is one shared window, and asking again returns the same one until delete_window.
    EXPECT_EQ(ZtColModRefWindow::inq_window(), window);
    EXPECT_TRUE(window->inq_show_markup());
    EXPECT_TRUE(window->inq_allow_prev_frame());
    ZtColModRefCanvas_PBC* ref = window->inq_refcanvas();
    ZtColModRefControlBar* bar = window->inq_control_bar();
    ASSERT_NE(bar, nullptr);
    ref->set_show_prev_frame(false);
    window->set_choices(&choices);
    EXPECT_EQ(window->inq_choices(), &choices);
    ASSERT_EQ(bar->inq_menu()->count(), 3);
    EXPECT_EQ(bar->inq_menu()->itemText(0), QString("a"));
    EXPECT_EQ(bar->inq_menu()->itemText(2), QString("Previous frame"));
    EXPECT_EQ(bar->inq_menu()->currentText(), QString("b"));
    // The bar takes a position in its menu: position 0 is "a", which is entry 1 in the list. The
    // bar makes the translation through the item's data.
    bar->choose_item(0);
    EXPECT_EQ(choices.inq_list_for(m_model->tmpl.get())->inq_chosen(), 1);
    window->update();
    EXPECT_EQ(ref->inq_shown_id(), a);
    EXPECT_EQ(window->inq_title(), KRVString("a"));

    // Collects all the checked zoom buttons, so that comparing with a list of one also proves the
    // other two are off.
    auto checked = [bar]() {
        std::vector<int> ids;
        for (int id : {ZtColModRefControlBar::zoom_saved_id, ZtColModRefControlBar::zoom_drawing_id,
                       ZtColModRefControlBar::zoom_current_id}) {
            if (bar->inq_button(id)->isChecked()) {
                ids.push_back(id);
            }
        }
        return ids;
    };
    // The states do not follow the order of the commands here: the current view is 2 and the whole
    // drawing 1.
    const struct {
        int command;
        int state;
    } commands[] = {{ZtColModRefControlBar::zoom_saved_id, 0},
                    {ZtColModRefControlBar::zoom_current_id, 2},
                    {ZtColModRefControlBar::zoom_drawing_id, 1}};
    for (const auto& c : commands) {
        bar->inq_button(c.command)->click();
        EXPECT_EQ(ref->inq_zoom_state(), c.state);
        EXPECT_EQ(checked(), std::vector<int>{c.command});
    }
    // A box dragged with the window's pick tool checks none.
    auto* tool = dynamic_cast<ColPickTool*>(window->inq_zt_toolkit()->inq_current_tool());
    ASSERT_NE(tool, nullptr);
    ref->set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)), false);
    KRVMouseEvent down(KRVMouseEvent::MouseDown, Vector2(0, 0));
    // A path of 30 units already passes the 20 needed for a box, and the release adds 15 more.
    KRVMouseEvent drag(KRVMouseEvent::MouseDragged, Vector2(30, 0));
    KRVMouseEvent up(KRVMouseEvent::MouseUp, Vector2(30, 15));
    tool->mouse_down(&down);
    tool->mouse_dragged(&drag);
    tool->mouse_up(&up);
    EXPECT_EQ(ref->inq_zoom_state(), -1);
    EXPECT_TRUE(checked().empty());

    // The window has to be really visible first, otherwise the check after closing would prove
    // nothing.
    window->order_to_front();
    harness.process_events();
    ASSERT_TRUE(window->inq_is_visible());
    window->inq_frame_widget()->close();
    harness.process_events();
    EXPECT_FALSE(window->inq_is_visible());
    // Closing keeps the object, so pointers to the window, its canvas and its bar stay good until
    // delete_window.
    EXPECT_EQ(ZtColModRefWindow::inq_window(), window);
    // The window refers to the fixture's choices, so it lets go of them here. The shown drawing is
    // dropped in the same call, without waiting for an update.
    window->set_choices(nullptr);
    EXPECT_EQ(ref->inq_shown_id(), -1);
    ZtColModRefWindow::delete_window();
}

TEST_F(ReferenceTest, TitleNamesTheDrawingAndItsPlaceWhenAsked) {
    canvas.set_show_prev_frame(false);
    canvas.set_choices(&choices);
    canvas.update();
    EXPECT_EQ(canvas.inq_title(), KRVString("b"));
    KRVDefaults::set_default("FullFilePathOnWindows", true);
    // The setting is read here, not when the title is asked for, so a change to it needs this call
    // to show.
    canvas.set_win_characteristics();
    const Drawing* d = DrawingProvider::lock(b);
    const KRVString expected = KRVString("b - ") + d->inq_location();
    DrawingProvider::unlock(b);
    EXPECT_EQ(canvas.inq_title(), expected);
    // The defaults are shared by the whole process; left on, the setting would lengthen titles in
    // later tests.
    KRVDefaults::set_default("FullFilePathOnWindows", false);
}

TEST_F(ReferenceTest, SteppingTheWindowSizeGivesTheAreasShape) {
    KRVAppTestHarness harness;
    ZtColModRefWindow* window = ZtColModRefWindow::inq_window();
    window->order_to_front();
    harness.process_events();
    ZtColModRefCanvas_PBC* ref = window->inq_refcanvas();
    // Nothing in view: nothing moves.
    ref->set_own_zoom(BoundingBox());
    ref->set_zoom_state(-1);
    // The frame is compared whole, position as well as size, so a step with an empty area must not
    // even shift the window.
    const KRVRectangle start = window->inq_frame();
    ref->step_up_window_size();
    EXPECT_EQ(window->inq_frame(), start);

    // An area twice as wide as high.
    ref->set_own_zoom(BoundingBox(Vector2(0, 0), Vector2(40, 20)));
    // The sign alone is used: it picks the call and the direction expected. The amount is not
    // passed on.
    for (const double step : {20.0, -20.0}) {
        const KRVRectangle before = window->inq_frame();
        // The canvas's own area on screen, without the control bar and window borders that the
        // frame includes.
        const KRVRectangle screen = ref->inq_s_area();
        ASSERT_GT(screen.inq_width(), 0);
        if (step > 0) {
            ref->step_up_window_size();
        } else {
            ref->step_down_window_size();
        }
        harness.process_events();
        const KRVRectangle after = window->inq_frame();
        // The top left corner stays put, so the window grows and shrinks at its right and bottom
        // edges.
        EXPECT_DOUBLE_EQ(after.inq_left(), before.inq_left()) << step;
        EXPECT_DOUBLE_EQ(after.inq_top(), before.inq_top()) << step;
        // Bar and borders keep their size, so the canvas changes by as much as the frame. The area
        // is 40 x 20, so a canvas 300 wide, say, should come out 150 high, give or take a pixel.
        const double w = screen.inq_width() + after.inq_width() - before.inq_width();
        const double h = screen.inq_height() + after.inq_height() - before.inq_height();
        // Whole pixels: within one of the area's shape.
        EXPECT_NEAR(h, w * 0.5, 1.0) << step;
        EXPECT_EQ(after.inq_width() > before.inq_width(), step > 0) << step;
    }
    ZtColModRefWindow::delete_window();
}
