#pragma once
// MFC_CoverSheet_Prod: the "Title" page: production company, production,
// sequence, scene and take (cover-sheet texts 0..4, each committed when its
// field loses the focus), the read-only stamps of the cover sheet and of
// the scene, and the buttons "Web Page" and "Save As Default".

#include <array>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVPropertySheet_qt.h"

class CoverSheetWindow;
class MFC_CoverSheet;

class MFC_CoverSheet_Prod : public KRVPropertyPage {
  public:
    // The field ids of texts 0..4.
    static constexpr std::array<int, 5> text_ids = {3051, 3052, 3053, 3054, 3008};
    static constexpr int cover_user_id = 1057;
    static constexpr int cover_time_id = 1055;
    static constexpr int scene_user_id = 1058;
    static constexpr int scene_time_id = 1056;
    static constexpr int web_page_id = 1053;
    static constexpr int save_default_id = 1054;

    explicit MFC_CoverSheet_Prod(MFC_CoverSheet* sheet);
    ~MFC_CoverSheet_Prod() override;

    void set_window(CoverSheetWindow* window) { m_window = window; }
    // Copy values into the page; the controls follow when it is shown.
    // index 0..4; others are ignored.
    void set_text_value(int index, const KRVString& text);
    void set_cover_stamp(const KRVString& user, const KRVString& time);
    void set_scene_stamp(const KRVString& user, const KRVString& time);
    void refresh() override;

  private:
    void text_committed(int index);

    MFC_CoverSheet* m_sheet;
    CoverSheetWindow* m_window = nullptr;
    std::array<KRVString, 5> m_texts;
    KRVString m_cover_user;
    KRVString m_cover_time;
    KRVString m_scene_user;
    KRVString m_scene_time;
};
