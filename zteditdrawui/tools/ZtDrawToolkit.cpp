/*
 * Builds the painting tools, switches between them and keeps the current tool, the global painting
 * mode, the canvas's display mode and the current colour in agreement. Tool bar presses, keys and
 * the disabling of editing all end in activate_tool; when the tool really changes,
 * after_tool_change records the history, sets the modes and remembers the last tool of its class.
 * The periodic update then swaps out a tool that the current colour cannot serve, using those
 * remembered tools. The canvas reaches back through hooks lent by serve_canvas, which must be
 * withdrawn before the toolkit dies.
 */
#include "zteditdrawui/tools/ZtDrawToolkit.h"

#include <QAction>
#include <QString>
#include <QToolBar>
#include <algorithm>
#include <cstdio>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/InkSafetyLColSet.h"
#include "zteditdrawui/tools/PaintSafetyLColSet.h"
#include "zteditdrawui/tools/ZtAreaInkInsideTool.h"
#include "zteditdrawui/tools/ZtAreaInkOutsideTool.h"
#include "zteditdrawui/tools/ZtBoxZoomTool.h"
#include "zteditdrawui/tools/ZtCleanupTool.h"
#include "zteditdrawui/tools/ZtCopyInkTool.h"
#include "zteditdrawui/tools/ZtCopyPaintTool.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"
#include "zteditdrawui/tools/ZtEraserTool.h"
#include "zteditdrawui/tools/ZtFastPaintTool.h"
#include "zteditdrawui/tools/ZtFillPaintTool.h"
#include "zteditdrawui/tools/ZtGapTool.h"
#include "zteditdrawui/tools/ZtInkBrushTool.h"
#include "zteditdrawui/tools/ZtInkTool.h"
#include "zteditdrawui/tools/ZtMarkUp.h"
#include "zteditdrawui/tools/ZtPaintBrushTool.h"
#include "zteditdrawui/tools/ZtPanTool.h"
#include "zteditdrawui/tools/ZtPencilTool.h"
#include "zteditdrawui/tools/ZtPlainTool.h"
#include "zteditdrawui/tools/ZtSelectTool.h"
#include "zteditdrawui/tools/ZtSlideZoomTool.h"
#include "zteditdrawui/tools/ZtSmartFillTool.h"
#include "zteditdrawui/tools/ZtTool.h"
#include "zteditdrawui/tools/ZtTraceBrushTool.h"
#include "zteditdrawui/tools/ZtTraceEraseTool.h"
#include "zteditdrawui/tools/ZtTraceSampleTool.h"
#include "zteditdrawui/tools/ZtTraceUneraseTool.h"

namespace {

using Row = ZtDrawToolkit::ToolRow;

// The bar shows the rows in this order. A tool id here must also be in the class list it belongs
// to (ink_tools, line_tools, paint_tools, trace_tools), or mode_accepted takes it in every display
// mode and no painting mode is set for it. If tool_count grew without a new row, the last row
// would be all zeros and its tag 0 would look like the end row.
const std::array<Row, ZtDrawToolkit::tool_count> tool_table = {{
    {65006, 40101, 1, 13, "Fill paint regions", "Fill Paint"},
    {65010, 40102, 1, 4, "Copy paint between regions", "Copy Paint"},
    {65002, 40103, 1, 14, "Smart fill of small regions", "Smart Fill"},
    {65021, 40104, 1, 5, "Fast fill of paint regions", "Fast Paint"},
    {65015, 40105, 1, 23, "Create and fill new paint regions", "Freehand Paintbrush"},
    {174, 40106, 0, 22, "Change paint safety toggle", "Paint Toggle"},
    {65005, 40107, 1, 12, "Color ink line segments", "Ink"},
    {65009, 40108, 1, 3, "Copy ink between line segments", "Copy Ink"},
    {65013, 40109, 1, 11, "Color ink lines inside a box", "Area Ink Inside"},
    {65001, 40110, 1, 2, "Color ink lines outside a box", "Area Ink Outside"},
    {65011, 40111, 1, 20, "Color ink lines freehand", "Freehand Inkbrush"},
    {65007, 40112, 1, 19, "Remove dirt from the ink layer", "Cleanup"},
    {173, 40113, 0, 21, "Change ink safety toggle", "Ink Line Toggle"},
    {65014, 40114, 1, 6, "Fix gaps in the region lines", "Gap Fix"},
    {65003, 40115, 1, 24, "Create or fix region lines", "Pencil"},
    {65008, 40116, 1, 15, "Remove parts of region lines", "Eraser"},
    {65201, 40125, 1, 10, "Create new trace lines", "Trace Brush"},
    {65202, 40126, 1, 1, "Erase trace lines", "Trace Erase"},
    {65203, 40127, 1, 0, "Restore erased trace lines", "Trace Unerase tool"},
    {65204, 40128, 1, 9, "Sample lines for Trace Brush", "Trace Sample"},
    {65210, 40129, 2, 18, "Change Trace Brush region lines toggle", "Regions Toggle"},
    {65020, 40117, 1, 26, "Add notes and arrows to drawing", "Markup"},
    {57, 40118, 1, 17, "Select, move and edit notes and arrows", "Select"},
    {65004, 40119, 1, 8, "Move the drawing around the window", "Pan"},
    {65012, 40120, 1, 7, "Zoom in to a boxed area", "Box Zoom"},
    {171, 40121, 0, 16, "Zoom out to previous setting", "Zoom Out"},
    {65000, 40122, 1, 25, "Zoom interactively using mouse", "Slide Zoom"},
}};

// The tool bar's rows: tools as tools, commands and toggles as commands
// (a toggle's press reaches execute_command, which flips it), ended by a
// row whose tag is 0.
const std::array<ToolkitEntry, ZtDrawToolkit::tool_count + 1>& toolbar_entries() {
    // Built once on the first call and kept in a static, because toolbar_description stores a bare
    // pointer to this data and the shared bar uses that description for the whole run.
    static const auto entries = [] {
        std::array<ToolkitEntry, ZtDrawToolkit::tool_count + 1> out{};
        for (int i = 0; i < ZtDrawToolkit::tool_count; ++i) {
            const Row& r = tool_table[static_cast<size_t>(i)];
            // Only kind 1 becomes a tool; kinds 0 and 2 both become commands. So 65210, of kind 2,
            // arrives in execute_command as a press and never goes through activate_tool.
            out[static_cast<size_t>(i)] =
                ToolkitEntry{r.tool_id, r.command,
                             r.kind == 1 ? ToolkitEntry::Tool : ToolkitEntry::Command, r.label};
        }
        out[ZtDrawToolkit::tool_count] = ToolkitEntry{0, 0, 0, nullptr};
        return out;
    }();
    return entries;
}

// Initialised after tool_table, which stands above it in the file; keep that order, since filling
// the entries reads the table.
const ToolkitDescription toolbar_description = {"IDR_ZT_TOOLKIT", ZtDrawToolkit::tool_count, 100,
                                                toolbar_entries().data()};

// The array length is deduced from the argument, so an id list can grow without a count to keep in
// step.
template <size_t N>
bool in_set(const int (&ids)[N], int id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// These four lists decide the class of a tool. They share no id, so a tool from them belongs to
// one class and the order of the tests in mode_accepted does not matter.
const int ink_tools[] = {65009, 65005, 65001, 65013, 65007, 65011};
const int line_tools[] = {65003, 65008, 65014};
const int paint_tools[] = {65010, 65006, 65002, 65021, 65015};
const int trace_tools[] = {65201, 65202, 65203, 65204};

// Whether the tool's class can work in the canvas's display mode.
bool mode_accepted(int id, int mode) {
    // Trace tools share the ink tools' modes. For example ink (65005) may stay in mode 5, while
    // fill paint (65006) may not and makes after_tool_change look for another mode.
    if (ZtDrawToolkit::is_ink_tool(id) || ZtDrawToolkit::is_trace_tool(id)) {
        const int ok[] = {1, 2, 3, 5, 8, 9};
        return in_set(ok, mode);
    }
    if (ZtDrawToolkit::is_paint_tool(id)) {
        const int ok[] = {1, 2, 3, 6, 7, 8};
        return in_set(ok, mode);
    }
    if (ZtDrawToolkit::is_line_tool(id)) {
        const int ok[] = {1, 4, 6, 7, 8};
        return in_set(ok, mode);
    }
    if (ZtDrawToolkit::is_markup_tool(id)) {
        const int ok[] = {2, 3, 6};
        return in_set(ok, mode);
    }
    // Tools of no listed class, such as pan and the zooms, work in every mode, so choosing one
    // never changes the display.
    return true;
}

// Returned by reference so that update can clear it. It is one flag for the program, not one for
// each toolkit, so the stored start value is applied once per run.
bool& initial_add_region_pending() {
    static bool pending = true;
    return pending;
}

// Returns a reference to the static pointer, so get_ui can store the bar it creates through it.
KRVToolBar*& class_toolbar() {
    // One bar for every painting toolkit, kept for the program's run.
    static KRVToolBar* bar = nullptr;
    return bar;
}

// Null when there is no application object or it has no preferences; callers then leave the toggle
// as it is.
PigmoraPrefs* pigmora_prefs() {
    PigmoraApp_PBC* app = PigmoraApp_PBC::inq_pigmora_app();
    return app ? app->inq_pigmora_prefs() : nullptr;
}

}  // namespace

const std::array<ZtDrawToolkit::ToolRow, ZtDrawToolkit::tool_count>&
ZtDrawToolkit::inq_tool_table() {
    return tool_table;
}

const ToolkitDescription* ZtDrawToolkit::inq_toolbar_description() {
    return &toolbar_description;
}

// Registers last, after the default tools are set, because registration makes the object eligible
// for update calls.
ZtDrawToolkit::ZtDrawToolkit() {
    set_middle_button_tool(pan);
    set_default_tool(fill_paint);
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

// Takes the hooks back and leaves the update list, so neither the canvas nor the updater keeps a
// way to call a deleted toolkit.
ZtDrawToolkit::~ZtDrawToolkit() {
    serve_canvas(nullptr);
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
}

// Moves the toolkit's services to another canvas, or to none for null. The hooks capture this, so
// the canvas served before gets empty ones first; otherwise it would go on asking a toolkit that
// now works for another canvas.
void ZtDrawToolkit::serve_canvas(ZtDrawCanvas* canvas) {
    if (m_served != nullptr) {
        m_served->set_tool_hooks({});
    }
    m_served = canvas;
    if (canvas != nullptr) {
        // The four functions are matched to the members of ToolHooks by position: apply_edits,
        // set_edit_tools_enabled, ink_not_paint, pending_edit_label. A change of order there must
        // be repeated here.
        canvas->set_tool_hooks(
            {[this]() { return apply_edits(); },
             [this](bool enabled) { set_edit_tools_enabled(enabled); },
             [this]() { return inq_curr_tool_is_ink() && !inq_curr_tool_is_paint(); },
             [this]() { return inq_pending_edit_label(); }});
    }
}

// Null both without a canvas and for a canvas of another type, so each caller has to test the
// result.
ZtDrawCanvas* ZtDrawToolkit::inq_draw_canvas() const {
    return dynamic_cast<ZtDrawCanvas*>(inq_canvas());
}

// All painting toolkits share one KRVToolBar, made on the first call, and each call asks it for a
// QToolBar for the given canvas and parent. Null is returned when that gives no bar, and the
// toolkit is then not tied to the shared bar.
QToolBar* ZtDrawToolkit::get_ui(GraphicCanvas_PBC* canvas, QWidget* parent) {
    set_description(&toolbar_description);
    KRVToolBar*& shared = class_toolbar();
    if (!shared) {
        shared = new KRVToolBar(nullptr, &toolbar_description);
    }
    QToolBar* bar = shared->create_ui(canvas, parent);
    if (!bar) {
        return nullptr;
    }
    for (const Row& r : tool_table) {
        // The action is looked up by tool id, not by position; a row without an action on this bar
        // is skipped.
        if (QAction* action = KRVToolBar::inq_action(bar, r.tool_id)) {
            action->setToolTip(QString::fromUtf8(r.tooltip));
        }
    }
    set_toolkitui(shared);
    return bar;
}

// --- Tools -----------------------------------------------------------------

GraphicTool* ZtDrawToolkit::create_tool(int id) {
    // Ids with a class of their own are made here. An id that only the table knows as a tool falls
    // through to a ZtPlainTool below.
    switch (id) {
        case box_zoom:
            return new ZtBoxZoomTool(this);
        case pan:
            return new ZtPanTool(this);
        case slide_zoom:
            return new ZtSlideZoomTool(this);
        case pencil:
            return new ZtPencilTool(this);
        case eraser:
            return new ZtEraserTool(this);
        case inkbrush:
            return new ZtInkBrushTool(this);
        case paintbrush:
            return new ZtPaintBrushTool(this);
        case fast_paint:
            return new ZtFastPaintTool(this);
        case cleanup:
            return new ZtCleanupTool(this);
        case gap_fix:
            return new ZtGapTool(this);
        case trace_brush:
            return new ZtTraceBrushTool(this);
        case trace_erase:
            return new ZtTraceEraseTool(this);
        case trace_unerase:
            return new ZtTraceUneraseTool(this);
        case trace_sample:
            return new ZtTraceSampleTool(this);
        case trace_plain:
            return new ZtPlainTool(this, id);
        case fill_paint:
            return new ZtFillPaintTool(this);
        case ink:
            return new ZtInkTool(this);
        case copy_paint:
            return new ZtCopyPaintTool(this);
        case copy_ink:
            return new ZtCopyInkTool(this);
        case area_ink_inside:
            return new ZtAreaInkInsideTool(this);
        case area_ink_outside:
            return new ZtAreaInkOutsideTool(this);
        case smart_fill:
            return new ZtSmartFillTool(this);
        case markup:
            return new ZtMarkUp(this);
        case select:
            return new ZtSelectTool(this);
        default:
            break;
    }
    // Commands and toggles are in the table too, so the kind is tested: 171 (kind 0) gives null,
    // as does an id that is not in the table.
    for (const Row& r : tool_table) {
        if (r.tool_id == id && r.kind == 1) {
            return new ZtPlainTool(this, id);
        }
    }
    return nullptr;
}

// Makes a new tool on every call; nothing is cached here.
GraphicTool* ZtDrawToolkit::get_tool(int id) {
    return create_tool(id);
}

bool ZtDrawToolkit::activate_tool(int id) {
    // Read before the base switches, since afterwards the tool being left can no longer be asked
    // for; -1 stands for no tool.
    const int left = inq_current_tool() ? inq_current_tool_id() : -1;
    if (!ZtBaseToolkit::activate_tool(id)) {
        return false;
    }
    // The follow-up runs only when the current tool is now id and was not before. Choosing the
    // current tool again therefore neither enters it into its own history nor resets the modes.
    if (inq_current_tool_id() == id && left != id) {
        after_tool_change(left, id);
    }
    return true;
}

// Keeps a list of the tools left, without the one now entered. With the cursor at 0, going from D
// to B turns {A, B, C} into {D, A, C}: D is put in front, A moves back into the place B gave up,
// and C stays.
void ZtDrawToolkit::note_recent(int left, int entered) {
    int* recent = m_recent_tools.data();
    if (m_recent_count == 0) {
        m_recent_count = 1;
    } else {
        int found = -1;
        // Searches only up to the cursor, the part already walked with Tab. A match further on is
        // dealt with by the insertion below.
        for (int i = 0; i <= m_recent_cursor && i < m_recent_count; ++i) {
            if (recent[i] == entered) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            // Closes the gap by moving the entries after the match forward, which frees the
            // cursor's slot for the tool left. With the cursor at 2, entering A from D turns {A,
            // B, C} into {B, C, D}. When the match is at the cursor itself nothing moves and the
            // slot is simply overwritten.
            for (int j = found; j < m_recent_cursor; ++j) {
                recent[j] = recent[j + 1];
            }
        } else {
            // Insert at the cursor: the rest moves back; the entered id,
            // met further on, is dropped there so that it stays once.
            int carried = recent[m_recent_cursor];
            bool met = false;
            for (int j = m_recent_cursor + 1; j < m_recent_count; ++j) {
                const int here = recent[j];
                recent[j] = carried;
                if (here == entered) {
                    met = true;
                    break;
                }
                carried = here;
            }
            // The entered id was not in the list, so it grows by one. When it already holds
            // max_recent entries, the oldest, now in carried, is dropped.
            if (!met && m_recent_count < max_recent) {
                recent[m_recent_count] = carried;
                ++m_recent_count;
            }
        }
    }
    recent[m_recent_cursor] = left;
}

// Brings history, modes and remembered tools into line with the tool just entered. The mode steps
// need a painting canvas; the history and the remembered tools are kept without one.
void ZtDrawToolkit::after_tool_change(int left, int entered) {
    if (left != -1) {
        note_recent(left, entered);
    }
    if (ZtDrawCanvas* canvas = inq_draw_canvas()) {
        // Text being typed in a note belongs to the select tool, so it is closed when that tool is
        // left.
        if (left == select) {
            canvas->end_text_editing();
        }
        set_painting_mode_for(entered);
        if (!mode_accepted(entered, canvas->inq_display_mode())) {
            // Goes back to an earlier display mode that suits the new tool's class instead of a
            // fixed one. Trace tools ask as ink tools, matching mode_accepted.
            canvas->set_display_mode(canvas->previous_display_mode_matching(
                is_ink_tool(entered) || is_trace_tool(entered), is_line_tool(entered),
                is_paint_tool(entered), is_markup_tool(entered)));
        }
    }
    // Cleanup is left out, so the automatic return to inking in update never lands on it.
    if (is_ink_tool(entered) && entered != cleanup) {
        m_last_ink_tool = entered;
    }
    if (is_paint_tool(entered)) {
        m_last_paint_tool = entered;
    }
    // Trace tools and select are not editing tools in the sense of is_editing_tool, so they are
    // remembered here along with pan and the zooms.
    if (!is_editing_tool(entered)) {
        m_last_other_tool = entered;
    }
}

// Ink and trace tools set the line mode on layer 0 and the reg mode on any other layer, paint
// tools set the paint mode, and the rest, line tools included, set none.
void ZtDrawToolkit::set_painting_mode_for(int id) {
    zt_mode mode = ZT_MODE_NONE;
    if (is_ink_tool(id) || is_trace_tool(id)) {
        mode = inq_curr_ink_index() != 0 ? ZT_MODE_INK_REG : ZT_MODE_INK_LINE;
    } else if (is_paint_tool(id)) {
        mode = ZT_MODE_PAINT;
    }
    CurrModeMngr::inq_sysmngr()->set_curr_mode(mode);
}

// --- Commands and toggles --------------------------------------------------

void ZtDrawToolkit::execute_command(int tag) {
    // The toggles come first because they need no canvas; the zoom commands below do nothing
    // without one.
    switch (tag) {
        case cmd_ink_safety:
            flip_ink_safety();
            return;
        case cmd_paint_safety:
            flip_paint_safety();
            return;
        case toggle_trace_regions:
            flip_toggle(tag);
            return;
        default:
            break;
    }
    ZtDrawCanvas* canvas = inq_draw_canvas();
    if (!canvas) {
        return;
    }
    if (tag == cmd_zoom_out) {
        canvas->unzoom();
    } else if (tag == cmd_zoom_to_win) {
        if (DisplayDraw* dd = canvas->inq_displaydraw()) {
            canvas->zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
        }
    }
}

// Answers the toggle's new state. False can therefore mean switched off, an id that is not a
// toggle, or no preferences.
bool ZtDrawToolkit::flip_toggle(int id) {
    if (id != toggle_trace_regions) {
        return false;
    }
    PigmoraPrefs* prefs = pigmora_prefs();
    if (!prefs) {
        return false;
    }
    // The state lives in the preferences and not in the toolkit; the button only mirrors it.
    prefs->set_trace_adds_region(!prefs->inq_trace_adds_region());
    set_button_selected(toggle_trace_regions, prefs->inq_trace_adds_region());
    return prefs->inq_trace_adds_region();
}

void ZtDrawToolkit::flip_ink_safety() {
    // The member records that safety is off while the button shows that it is on, hence the
    // inverted sense between the two lines.
    m_ink_safety_off = !m_ink_safety_off;
    set_button_selected(cmd_ink_safety, inq_ink_safety_on());
}

void ZtDrawToolkit::flip_paint_safety() {
    m_paint_safety_off = !m_paint_safety_off;
    set_button_selected(cmd_paint_safety, inq_paint_safety_on());
}

void ZtDrawToolkit::set_edit_tools_enabled(bool enabled) {
    // A new tool that edits the drawing must be added to this list by id, or its button stays
    // usable on a drawing that cannot be edited.
    static const int edit_buttons[] = {65006, 65002, 65021, 65003, 65008, 65014, 65005, 65001,
                                       65013, 65007, 65011, 65015, 65020, 57,    65210};
    for (int id : edit_buttons) {
        set_button_enabled(id, enabled);
    }
    set_button_selected(cmd_ink_safety, inq_ink_safety_on());
    set_button_selected(cmd_paint_safety, inq_paint_safety_on());
    if (!enabled) {
        // Noted before the switch, because the test below has to tell a painting tool put aside
        // from a view tool the painter was already using.
        const int before = inq_current_tool() ? inq_current_tool_id() : no_tool;
        activate_tool(m_last_other_tool);
        // The painter did not choose the view tool: a drawing that cannot
        // be edited put the painting tool aside, and the next drawing that
        // can takes it back (else clicks there would only zoom).
        if (inq_current_tool_id() != before && (before == no_tool || is_editing_tool(before))) {
            m_put_aside = before == no_tool ? inq_default_tool() : before;
            m_standing_in = inq_current_tool_id();
        }
    } else if (m_put_aside != no_tool) {
        // Cleared before the switch and whatever comes of it, so a tool is taken back at most
        // once.
        const int tool = m_put_aside;
        m_put_aside = no_tool;
        // If the painter has chosen another tool meanwhile, that choice wins and the put-aside
        // tool is forgotten.
        if (inq_current_tool_id() == m_standing_in) {
            activate_tool(tool);
        }
    }
}

bool ZtDrawToolkit::apply_edits() {
    auto* tool = dynamic_cast<ZtTool*>(inq_current_tool());
    if (tool) {
        tool->tool_apply_edits();
    }
    return tool != nullptr;
}

KRVString ZtDrawToolkit::inq_pending_edit_label() const {
    const auto* tool = dynamic_cast<const ZtTool*>(inq_current_tool());
    return tool != nullptr ? tool->inq_pending_edit_label() : KRVString();
}

// Makes a new set on each call, which the caller takes over. The safety toggle decides the class,
// so a set made before a flip keeps its old behaviour.
VLColSet* ZtDrawToolkit::new_ink_lcolset() const {
    return inq_ink_safety_on() ? new InkSafetyLColSet : new VLColSet;
}

VLColSet* ZtDrawToolkit::new_paint_lcolset() const {
    return inq_paint_safety_on() ? new PaintSafetyLColSet : new VLColSet;
}

// With ink safety on, every colour is protected except system colour 2 and colours of index 255;
// with it off, none is.
bool ZtDrawToolkit::inq_ink_protected(const TemplateColour& c) const {
    return inq_ink_safety_on() && c != SysTempCol::inq_system_colour(2) && c.inq_index() != 255;
}

// The paint counterpart: system colours 0 and 1 are the ones that may still be changed while
// safety is on.
bool ZtDrawToolkit::inq_paint_protected(const TemplateColour& c) const {
    return inq_paint_safety_on() && c != SysTempCol::inq_system_colour(0) &&
           c != SysTempCol::inq_system_colour(1);
}

// --- Ink index and modifiers -----------------------------------------------

int ZtDrawToolkit::inq_curr_ink_index() const {
    ZtDrawCanvas* canvas = inq_draw_canvas();
    return canvas ? canvas->inq_curr_ink_index() : 0;
}

// Moves the preferences' current layer and keeps the ink mode in step: layer 0 turns the reg mode
// into the line mode, and layer 1 or above does the reverse. Paint mode and no mode are left
// alone, so choosing a layer does not start inking.
void ZtDrawToolkit::set_curr_ink_index(int k) {
    if (ZtDrawCanvas* canvas = inq_draw_canvas()) {
        if (InkPrefListView* view = canvas->inq_ink_pref_view()) {
            view->set_current_layer(k);
        }
    }
    CurrModeMngr* modes = CurrModeMngr::inq_sysmngr();
    if (k < 1 && modes->inq_curr_mode() == ZT_MODE_INK_REG) {
        modes->set_curr_mode(ZT_MODE_INK_LINE);
    } else if (k >= 1 && modes->inq_curr_mode() == ZT_MODE_INK_LINE) {
        modes->set_curr_mode(ZT_MODE_INK_REG);
    }
}

// The order of the tests is the priority when several modifiers are held: flags 9 (8 and 1) give
// pan, and flags 3 (2 and 1) give box zoom.
int ZtDrawToolkit::inq_modifier_tool(int flags) const {
    if (flags & 8) {
        return pan;
    }
    if (flags & 2) {
        return box_zoom;
    }
    if (flags & 1) {
        // The copy tool follows the current tool's class; anything but an ink tool, view tools
        // included, gives copy paint.
        return inq_curr_tool_is_ink() ? copy_ink : copy_paint;
    }
    if (flags & 4) {
        // This modifier means gap fix only from fill paint; with other tools it selects nothing.
        return inq_current_tool() && inq_current_tool_id() == fill_paint ? gap_fix : no_tool;
    }
    return no_tool;
}

// --- Classes ---------------------------------------------------------------

bool ZtDrawToolkit::is_ink_tool(int id) {
    return in_set(ink_tools, id);
}

bool ZtDrawToolkit::is_line_tool(int id) {
    return in_set(line_tools, id);
}

bool ZtDrawToolkit::is_paint_tool(int id) {
    return in_set(paint_tools, id);
}

bool ZtDrawToolkit::is_markup_tool(int id) {
    return id == markup;
}

bool ZtDrawToolkit::is_editing_tool(int id) {
    return is_ink_tool(id) || is_line_tool(id) || is_paint_tool(id) || is_markup_tool(id);
}

bool ZtDrawToolkit::is_trace_tool(int id) {
    return in_set(trace_tools, id);
}

bool ZtDrawToolkit::inq_curr_tool_is_ink() const {
    return inq_current_tool() && is_ink_tool(inq_current_tool_id());
}

bool ZtDrawToolkit::inq_curr_tool_is_line() const {
    return inq_current_tool() && is_line_tool(inq_current_tool_id());
}

bool ZtDrawToolkit::inq_curr_tool_is_paint() const {
    return inq_current_tool() && is_paint_tool(inq_current_tool_id());
}

bool ZtDrawToolkit::inq_curr_tool_is_markup() const {
    return inq_current_tool() && is_markup_tool(inq_current_tool_id());
}

// Index 0 is the front of the history; an index outside the filled part gives -1, the same value
// as no tool.
int ZtDrawToolkit::inq_recent_tool(int i) const {
    return i >= 0 && i < m_recent_count ? m_recent_tools[static_cast<size_t>(i)] : -1;
}

// --- Events ----------------------------------------------------------------

void ZtDrawToolkit::note_mouse(const KRVMouseEvent* event) {
    // Stores the position before the base passes the event on, so a tool handling it already finds
    // the canvas's current mouse position up to date.
    if (event) {
        if (ZtDrawCanvas* canvas = inq_draw_canvas()) {
            canvas->set_c_current_mouse_pos(event->inq_location());
        }
    }
    // Any mouse event, even a plain move, ends a walk through the history, so the next Tab starts
    // again from the front.
    m_recent_cursor = 0;
}

void ZtDrawToolkit::mouse_down(const KRVMouseEvent* event) {
    note_mouse(event);
    ZtBaseToolkit::mouse_down(event);
}

void ZtDrawToolkit::mouse_dragged(const KRVMouseEvent* event) {
    note_mouse(event);
    ZtBaseToolkit::mouse_dragged(event);
}

void ZtDrawToolkit::mouse_up(const KRVMouseEvent* event) {
    note_mouse(event);
    ZtBaseToolkit::mouse_up(event);
}

void ZtDrawToolkit::mouse_moved(const KRVMouseEvent* event) {
    note_mouse(event);
    ZtBaseToolkit::mouse_moved(event);
}

bool ZtDrawToolkit::key_down(const KRVKeyEvent* event) {
    // Tab is the one key that keeps the cursor; otherwise a second Tab could not go further back
    // than the first.
    if (event && event->inq_key_code() != KRVKeyEvent::KeyTab) {
        m_recent_cursor = 0;
    }
    return ZtBaseToolkit::key_down(event);
}

void ZtDrawToolkit::modifiers_changed(const KRVKeyEvent* event) {
    m_recent_cursor = 0;
    // Held before the tools hear of it, so a modifier tool made now sees
    // the flags that made it.
    if (event) {
        m_modifier_flags = event->inq_modifiers();
    }
    ZtBaseToolkit::modifiers_changed(event);
}

bool ZtDrawToolkit::handle_keyup(const KRVKeyEvent* event) {
    if (!event) {
        return false;
    }
    // Does no work on release; it only tells whether the key counts as handled. Tab uses the same
    // test as its press, so with an empty history both are passed up.
    switch (event->inq_key_code()) {
        case KRVKeyEvent::KeyReturn:
        case KRVKeyEvent::KeySpace:
        case KRVKeyEvent::KeyEnd:
        case KRVKeyEvent::KeyDelete:
        case KRVKeyEvent::KeyBackspace:
            return true;
        case KRVKeyEvent::KeyTab:
            return m_recent_count > 0;
        default:
            return false;
    }
}

bool ZtDrawToolkit::handle_keydown(const KRVKeyEvent* event) {
    if (!event) {
        return false;
    }
    const int key = event->inq_key_code();
    // The zoom keys go straight to the base, before any tool or overlay is looked at.
    if (key == KRVKeyEvent::KeyZoomIn || key == KRVKeyEvent::KeyZoomOut) {
        return ZtBaseToolkit::handle_keydown(event);
    }
    auto* tool = dynamic_cast<ZtTool*>(inq_current_tool());
    // Asked now, because the switch below may replace the tool and the pointer must not be used
    // after it.
    const bool had_overlay = tool && tool->wants_overlay();
    bool handled = true;
    bool switched = false;
    // Does not activate the current tool again, yet still counts as a switch, so the redraw for an
    // overlay is asked for in that case too.
    auto choose = [&](int id) {
        if (!inq_current_tool() || inq_current_tool_id() != id) {
            activate_tool(id);
        }
        switched = true;
    };
    ZtDrawCanvas* canvas = inq_draw_canvas();
    // Without a canvas the mode keys do nothing but still count as handled.
    auto display_mode = [&](int mode) {
        if (canvas) {
            canvas->set_display_mode(mode);
        }
    };
    switch (key) {
        case 3:
        case 41:
            choose(trace_sample);
            break;
        case 4:
        case 34:
            choose(trace_brush);
            break;
        case 5:
            choose(trace_erase);
            break;
        case 6:
        case 36:
            choose(trace_unerase);
            break;
        case KRVKeyEvent::KeyInsert:
            execute_command(cmd_zoom_to_win);
            break;
        case KRVKeyEvent::KeyReturn: {
            auto* window = dynamic_cast<ZtDrawWindow_PBC*>(inq_window());
            // Return is taken only when the window says autofill can run; otherwise it goes on to
            // the base.
            handled = window && window->update_autofill();
            if (handled) {
                window->autofill();
            }
            break;
        }
        case KRVKeyEvent::KeySpace:
            // Switches between fill paint and the paintbrush; from any other tool it leads to fill
            // paint first.
            choose(inq_current_tool() && inq_current_tool_id() == fill_paint ? paintbrush
                                                                             : fill_paint);
            break;
        case KRVKeyEvent::KeyEnd:
            flip_ink_safety();
            break;
        case KRVKeyEvent::KeyDelete:
        case KRVKeyEvent::KeyBackspace: {
            handled = false;
            DisplayDraw* dd = canvas ? canvas->inq_displaydraw() : nullptr;
            if (dd) {
                // The drawing is borrowed for writing and must be given back with
                // finished_with_draw on every path, which is why that call stands outside the null
                // test.
                Drawing* d = dd->inq_draw4readwrite();
                if (d) {
                    handled =
                        MarkupCanvasInstaller::cmd_delete_no_disp(canvas, d->inq_change_recorder());
                    if (ChangeMngr* undo = d->inq_changemngr()) {
                        // end_update stands on the left of || so that it runs even when the
                        // deletion already reported success; the other way round, the undo step
                        // would stay open in exactly that case.
                        handled = undo->end_update("Deletion") || handled;
                    }
                }
                dd->finished_with_draw(&d);
            }
            break;
        }
        case KRVKeyEvent::KeyTab:
            handled = m_recent_count > 0;
            if (handled) {
                // Taken before activate_tool, which rewrites this slot with the tool being left.
                // From fill paint with {ink, pan}, Tab goes to ink and leaves {fill, pan} with
                // cursor 1; the next goes to pan and leaves {fill, ink} with cursor 0; the third
                // is back at fill paint.
                const int id = m_recent_tools[static_cast<size_t>(m_recent_cursor)];
                const int count = m_recent_count;
                const int cursor = m_recent_cursor;
                activate_tool(id);
                // Computed from the saved values and wrapped at the end of the list, so repeated
                // Tabs go round all the remembered tools.
                m_recent_cursor = (cursor + 1) % count;
                switched = true;
            }
            break;
        case 104:
            display_mode(6);
            break;
        case 105:
            display_mode(7);
            break;
        case 106:
            display_mode(5);
            break;
        case 107:
            display_mode(4);
            break;
        case 108:
            display_mode(2);
            break;
        case 109:
            display_mode(1);
            break;
        case 111:
            display_mode(3);
            break;
        case 112:
            display_mode(8);
            break;
        default:
            handled = false;
            break;
    }
    // The tool before the key press had drawn an overlay; without a redraw it would stay on the
    // canvas after the switch.
    if (had_overlay && switched && canvas) {
        canvas->need_redraw(KRVRectangle());
    }
    if (!handled) {
        return ZtBaseToolkit::handle_keydown(event);
    }
    return true;
}

// --- Update ----------------------------------------------------------------

void ZtDrawToolkit::update() {
    if (initial_add_region_pending()) {
        if (PigmoraPrefs* prefs = pigmora_prefs()) {
            const int state = KRVDefaults::inq_default("InitialAddRegionState", 2);
            // Only 0 and 1 set the preference; the fallback 2, or any other number, leaves it as
            // the preferences have it.
            if (state == 0 || state == 1) {
                prefs->set_trace_adds_region(state == 1);
            }
            // Cleared only once preferences were found, so an update that comes too early leaves
            // the start value for a later one.
            initial_add_region_pending() = false;
        }
    }
    ZtBaseToolkit::update();
    ZtDrawCanvas* canvas = inq_draw_canvas();
    if (inq_current_tool() && canvas) {
        const TemplateColour colour = CurrLColManager::inq_sysmanager()->inq_currlcol();
        const VisAttAbility ability = colour.inq_ability();
        const int id = inq_current_tool_id();
        // The tool to use when inking is not possible: the last paint tool if the colour can
        // paint, else the last view or trace tool.
        const int fallback = ability.inq_can_paint() ? m_last_paint_tool : m_last_other_tool;
        if (is_paint_tool(id) && !ability.inq_can_paint()) {
            // A paint tool with a colour that cannot paint changes to the last ink tool when the
            // colour can ink. For a colour that can do neither, both this branch and the next end
            // at the last other tool.
            activate_tool(ability.inq_can_ink() ? m_last_ink_tool : m_last_other_tool);
        } else if (is_ink_tool(id) && !ability.inq_can_ink()) {
            // Checked after the paint case and before the layer case, so the reg-layer test below
            // sees an ink tool only with a colour that can ink.
            activate_tool(fallback);
        } else if (CurrModeMngr::inq_sysmngr()->inq_curr_mode() == ZT_MODE_INK_REG &&
                   inq_curr_ink_index() != 0 && !SysTempCol::inq_is_valid_reg_attribute(colour)) {
            activate_tool(fallback);
        } else {
            // Repeated at every update because the ink layer can change without a change of tool,
            // and the mode depends on both.
            set_painting_mode_for(id);
        }
        check_reg_under();
    }
    if (PigmoraPrefs* prefs = pigmora_prefs()) {
        // Read back each time, so the button follows the preference when something other than
        // flip_toggle changes it.
        set_button_selected(toggle_trace_regions, prefs->inq_trace_adds_region());
    }
    // Fetched again, since the switches above may have replaced the tool.
    if (auto* tool = dynamic_cast<ZtTool*>(inq_current_tool())) {
        tool->update();
    }
}

// Stops system colour 6 from being used to ink a reg layer that is a background or an overlay, by
// making the painter pick another attribute. It asks once: both answers change the current colour,
// so the first test fails at the next update.
void ZtDrawToolkit::check_reg_under() {
    const int k = inq_curr_ink_index();
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    if (k <= 0 || colours->inq_currlcol() != SysTempCol::inq_system_colour(6) ||
        !inq_curr_tool_is_ink()) {
        return;
    }
    ZtDrawCanvas* canvas = inq_draw_canvas();
    DisplayDraw* dd = canvas ? canvas->inq_displaydraw() : nullptr;
    if (!dd) {
        return;
    }
    const Drawing* d = dd->inq_draw4read();
    const char* kind = nullptr;
    if (d) {
        const RegInfoArray* info = d->inq_reg_info4read();
        // Ink layers count from 1, with 0 for the drawing's own lines, while the reg info counts
        // from 0: layer 2 is entry 1.
        if (info->inq_is_bg(k - 1)) {
            kind = " background";
        } else if (info->inq_is_ol(k - 1)) {
            // The text completes the article in the message: "a" + "n overlay" reads "an overlay",
            // and "a" + " background" reads "a background".
            kind = "n overlay";
        }
    }
    // Given back before the alert opens, so the drawing is not held while the painter decides;
    // kind points to a literal and stays valid.
    dd->finished_with_draw(&d);
    if (!kind) {
        return;
    }
    char message[128];
    std::snprintf(message, sizeof message,
                  "The Reg Under attribute may not be used to ink a%s reg-to ink layer.", kind);
    const int answer = ui_run_alert_panel(message, "Alert", "Select Reg Over attribute",
                                          "Select Reg Off attribute");
    // Answer 0, the first button, selects colour 4 (Reg Over); any other answer selects colour 5
    // (Reg Off).
    colours->set_currlcol(SysTempCol::inq_system_colour(answer == 0 ? 4 : 5));
}
