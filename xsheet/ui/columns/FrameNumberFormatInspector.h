#pragma once
// FrameNumberFormatInspector: the inspector of frame-number tracks, one for
// the whole run. Its page "Frame format" (dialog 313) holds five radio
// buttons, one per format ("Frames", "Feet-Frames", "Feet'Frames",
// "Frames 1- 16", "Time"). The radio index it shows and the format change
// its buttons make are portable; the page itself (inq_property_page) is
// made on the first request and follows the index, as does any page
// updater.

#include <functional>
#include <memory>

#include "xsheet/ui/ColumnSubInspector.h"

class FrameNumberSubColumn;
class KRVForm;

class FrameNumberFormatInspector : public ColumnSubInspector {
  public:
    static constexpr int dialog_id = 313;
    // Control ids of the five radio buttons (formats 1 to 5), and the group.
    static constexpr int first_radio_id = 3180;
    static constexpr int group_id = 3185;

    // The process's inspector, made on first use and never deleted.
    static FrameNumberFormatInspector* inq_inspector();

    FrameNumberFormatInspector();
    ~FrameNumberFormatInspector() override;

    KRVString inq_name() const override;
    // The page (needs a QApplication); made on the first request.
    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // The radio index of the common format of the inspected frame-number
    // tracks (format - 1); -1 when they differ or there is none. Then the
    // page updater runs with it.
    void show_all() override;
    // Button n (1 to 5): every inspected frame-number track in another
    // format takes format n, as one undo step "format change"; nothing is
    // recorded when none changes or n is out of range.
    void format_change(int format);

    int inq_radio_index() const { return m_radio_index; }
    // Called with the radio index after every show_all (a page on screen).
    void set_page_updater(std::function<void(int)> updater) { m_page_updater = std::move(updater); }

  private:
    // The inspected tracks whose display answers this inspector.
    template <typename F>
    void for_each_frame_track(F f) const;

    int m_radio_index = -1;
    std::function<void(int)> m_page_updater;
    std::unique_ptr<KRVForm> m_page;
};
