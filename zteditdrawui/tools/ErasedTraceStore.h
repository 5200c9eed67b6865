#pragma once
// ErasedTraceStore: the erased trace of each drawing with unsaved changes
// (one ErasedTraceRecord per drawing id), and the Erased layer that shows
// the current drawing's record on the painting canvas.
//
// One store exists for the process (inq_store), never freed. A record is
// kept only while its drawing is dirty: purge_current forgets the current
// drawing's record when the drawing is clean or can no longer be lent, so
// trace erased and then saved is forgotten, and an unsaved drawing's comes
// back on return to it.
#include <map>
#include <memory>

class DisplayDraw;
class ErasedTraceRecord;
class ExtraDrawingGraphic;
class LightboxOptionsWin_PBC;
class ZtDrawCanvas;

class ErasedTraceStore {
  public:
    static ErasedTraceStore* inq_store();

    // The drawing's record; with create, a new one (with a pixmap when the
    // drawing can be lent) when there is none. Null for id -1.
    ErasedTraceRecord* inq_record(int drawing_id, bool create);
    // Forgets the current record when its drawing is clean or gone.
    void purge_current();
    // Follows drawing id on canvas: shows, fills or removes the Erased
    // layer by the window's option 3 (colour 3). Null window: option off.
    void update_layer(int drawing_id, ZtDrawCanvas* canvas, const LightboxOptionsWin_PBC* window);
    // True while there is a current record and an Erased layer.
    bool inq_layer_shown() const;
    ExtraDrawingGraphic* inq_layer() const { return m_layer; }
    // Takes the layer off the canvas it is on (a canvas going away).
    void drop_layer();
    // For tests: forgets every record and the layer.
    void reset();
    int inq_num_records() const { return static_cast<int>(m_records.size()); }

  private:
    ErasedTraceStore() = default;
    int m_current_id = -1;
    std::map<int, std::unique_ptr<ErasedTraceRecord>> m_records;
    ErasedTraceRecord* m_current = nullptr;
    int m_filled_count = 0;
    // Owned by the canvas's display list while there.
    ExtraDrawingGraphic* m_layer = nullptr;
};
