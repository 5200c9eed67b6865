#pragma once
// SetViewPanel_PBC: places the drawing window's view numerically: the
// east-west and north-south position of the view's centre and the size of
// the area to show, as texts in a unit the user picks (fields, inches,
// millimetres ...). It holds the three texts and the unit converter and
// does all the arithmetic; SetViewPanel runs the dialog. As a window it
// is titled "Set View".
//
// Scene units become canvas units at 72/60 (1.2) canvas units per scene
// unit. The size shown is the shorter side of the view less a 10 % margin,
// and applying a size makes it fill the shorter side with that margin.
//
// The panel works on the scene editor it is made with and on that
// editor's camera glyph; it must be deleted before them (the drawing window
// deletes it on a scene change).

#include <functional>
#include <memory>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_PBC.h"

class DWSceneEditor;
class SetViewZoomPanWatcher;

class SetViewPanel_PBC : public KRVWindow_PBC {
  public:
    // Shows the view node's name in the drawing window.
    using ShowViewName = std::function<void(const KRVString&)>;

    SetViewPanel_PBC(DWSceneEditor* editor, ShowViewName show_view_name = {});
    SetViewPanel_PBC(const SetViewPanel_PBC&) = delete;
    SetViewPanel_PBC& operator=(const SetViewPanel_PBC&) = delete;
    ~SetViewPanel_PBC() override;

    const char* class_name() const override { return "SetViewPanel_PBC"; }

    // Copies the texts into an open dialog; nothing here.
    virtual void update() {}

    // The texts become those of the current view (centre and size).
    void refresh_from_view();
    // Moves the view: (east_west, north_south) in the middle, size (in the
    // panel's unit) with its margin filling the shorter side. A text that
    // is not a number counts as 0; a size below 0.001 scene units is taken
    // as 0.001. Clears the view node and shows the view's name.
    void apply(const KRVString& east_west, const KRVString& north_south, double size);
    // Rewrites the three texts (read in the current unit) in unit type
    // new_unit (1 "Fields" ... 11 "Radians"), then update. An invalid unit
    // type changes nothing.
    void change_unit(int new_unit, const KRVString& east_west, const KRVString& north_south,
                     double size);

    const KRVString& inq_east_west() const { return m_east_west; }
    const KRVString& inq_north_south() const { return m_north_south; }
    const KRVString& inq_size() const { return m_size; }
    const KRVDefaultUnitHandler& inq_converter() const { return *m_converter; }
    DWSceneEditor* inq_scene_editor() const { return m_editor; }
    SetViewZoomPanWatcher* inq_watcher() const { return m_watcher.get(); }

    // Canvas units per scene unit.
    static constexpr double canvas_per_scene_unit = 72.0 / 60.0;

  private:
    void take_offset_from_cover_sheet();

    DWSceneEditor* m_editor;
    ShowViewName m_show_view_name;
    KRVString m_east_west{"0.0"};
    KRVString m_north_south{"0.0"};
    KRVString m_size{"1"};
    std::unique_ptr<KRVDefaultUnitHandler> m_converter;
    std::unique_ptr<SetViewZoomPanWatcher> m_watcher;
};
