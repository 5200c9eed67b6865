#pragma once
// ExtraDrawingMgr: the extra layers of one painting canvas: the previous
// and next drawing of the level (a light box), drawings the user added, and
// the Erased layer (through ErasedTraceStore), all registered to the current
// drawing by its alignment, switched and coloured by the Trace Viewing
// window. The painting window makes one with its canvas; the automatic
// updater runs update at idle time.
//
// The options count only in display modes 4 and 5: elsewhere the window's
// options are made inactive, so the trace tint and every tinted layer go.
// A change of current drawing rebuilds every layer at the new registration.
// Added drawings stay lent while they are listed and show only while the
// current drawing has a background-reference image.
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVObject.h"
#include "zteditdrawui/tools/ExtraDrawingInfo.h"

class CurrDrawMngr;
class DrawingList;
class LightboxOptionsWin_PBC;
class ZtDrawCanvas;

class ExtraDrawingMgr : public KRVObject {
  public:
    // Neither is owned; both must outlive the manager. Registers with the
    // process's automatic updater.
    ExtraDrawingMgr(ZtDrawCanvas* canvas, LightboxOptionsWin_PBC* window);
    ~ExtraDrawingMgr() override;
    ExtraDrawingMgr(const ExtraDrawingMgr&) = delete;
    ExtraDrawingMgr& operator=(const ExtraDrawingMgr&) = delete;

    void update() override;

    // The manager of the current painting window, or null.
    static ExtraDrawingMgr* inq_extra_draw_mgr();
    // Lends each drawing id (ids the store does not hold are skipped) and
    // lists it; the layers appear at the next update.
    void add_drawings(const std::vector<int>& drawing_ids);
    // The drawings of list go to the current painting window's manager,
    // which keeps them lent; the list's own load references are given back
    // in every case, so without a manager the drawings are let go. Null
    // does nothing.
    static void add_drawing_list(std::unique_ptr<DrawingList> list);
    // Takes every added drawing off and gives it back to the store.
    void remove_extra_drawings();
    bool inq_extra_drawings_loaded() const { return !m_added.empty(); }

    // For tests and the canvas: the layers shown now (null for none).
    ExtraDrawingInfo* inq_previous() const { return m_previous.get(); }
    ExtraDrawingInfo* inq_next() const { return m_next.get(); }
    int inq_num_added_shown() const;
    // Whether anything extra (a layer or the Erased layer) is shown.
    bool inq_display_extra_drawings() const { return m_display_extra; }
    // The manager follows this manager's ids (default: the process's).
    void set_curr_draw_mngr(CurrDrawMngr* m) { m_curr = m; }

  private:
    struct Added {
        int id;
        std::unique_ptr<ExtraDrawingInfo> layer;
    };
    void add_frame(std::unique_ptr<ExtraDrawingInfo>* slot, int drawing_id, int key);
    void remove_frame(std::unique_ptr<ExtraDrawingInfo>* slot);
    void follow_light_box(std::unique_ptr<ExtraDrawingInfo>* slot, int option, int id, int key,
                          KRVColour* stored);
    CurrDrawMngr* curr() const;

    ZtDrawCanvas* m_canvas;
    LightboxOptionsWin_PBC* m_window;
    CurrDrawMngr* m_curr = nullptr;
    int m_id = -1;
    ExtraDrawingInfo::Registration m_reg;
    KRVColour m_previous_colour;
    KRVColour m_next_colour;
    std::unique_ptr<ExtraDrawingInfo> m_next;
    std::unique_ptr<ExtraDrawingInfo> m_previous;
    std::list<Added> m_added;
    std::optional<KRVColour> m_trace_applied;
    bool m_display_extra = false;
};
