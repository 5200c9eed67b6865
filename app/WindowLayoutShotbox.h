#pragma once
// WindowLayoutShotbox: the stored window layouts, kept in the colour
// preferences. Slot -1 is the layout every new or opened scene gets (and
// whose main-frame rectangle places the main window at start-up); slots 1
// to 9 are stored and recalled from the Preferences dialog. Slot 0 is
// never stored from the dialog; like -1, recalling it while it is empty
// gives the default arrangement. Slots outside -1..9 are refused: storing
// or recalling one does nothing.
//
// Stream form: a NumberedList (embedded) of WindowFrames by slot.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/NumberedList.h"

class WindowFrames;

class WindowLayoutShotbox : public KRVObject {
  public:
    // No layout stored.
    WindowLayoutShotbox();
    WindowLayoutShotbox(const WindowLayoutShotbox&) = delete;
    WindowLayoutShotbox& operator=(const WindowLayoutShotbox&) = delete;
    explicit WindowLayoutShotbox(KRVIStream& is);
    ~WindowLayoutShotbox() override;

    KRV_DECLARE_PERSISTENT(WindowLayoutShotbox)
    void storer(KRVOStream& os) override;

    // Records the current scene's windows in the slot: the layout already
    // there is refreshed, else a new one is filed. Nothing without a
    // current scene or for a slot outside -1..9.
    void store_layout(int slot);
    // Applies the slot's layout to the current scene; an empty slot 0 or -1
    // gives the default arrangement, another empty slot changes nothing.
    // Nothing without a current scene or for a slot outside -1..9.
    void recall_layout(int slot);
    // The main-frame rectangle of slot -1; (0, 0)-(1, 1) while it is empty.
    KRVRectangle inq_main_frame_rect() const;

    // The layout in a slot, or null.
    WindowFrames* inq_layout(int slot) const;
    // Files frames (owned from now on; null empties the slot). Slots
    // outside -1..9 are refused and frames is deleted.
    void set_layout(int slot, WindowFrames* frames);
    // The number of slots holding a layout.
    int inq_layout_count() const;

  private:
    NumberedList m_layouts;
};
