#pragma once
// RatioKeyCellData: the ratio of a numeric key to a source track.
//
// Over its span a ratioed key follows the source: at frame t element i
// shows offset(i) + R[i] x S(i, t), where R is the ratio value, S the source
// track and offset(i) = L[i] - R[i] x S(i, F) makes the key show exactly the
// lock value L at the lock frame F. Between the key and its next key in
// inbetween mode the offset (and, towards a ratioed next key, the ratio)
// blends towards the next key's. A key whose data has no source shows its
// track's blank values.
//
// The data belongs to its key (NumericKeyCell owns it) and owns the one
// watcher (KeyCellRatioSubColumnWatcher) it registers with the source while
// it has one, so the key's stored values follow every change of the source.
// It does not own the source; when the source is destroyed the data forgets
// it.
//
// Stream form (version 128): ratio value and lock value (each a Vector,
// embedded); the key (object with class header: a reference to the key being
// written); lock frame (int); the source (object with class header, null
// allowed); unit type (int; only in streams after 127, older data takes the
// unit type of the key's track when loading completes). The watcher is made
// when loading completes (load_finished).

#include <memory>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/krvlib/Vector.h"

class KRVLinkedList;
class KeyCellRatioSubColumnWatcher;
class NumericInbetweenCell;
class NumericKeyCell;
class NumericSubColumn;

class RatioKeyCellData : public KRVObject {
  public:
    static constexpr int unit_type_after_version = 127;

    // Empty vectors, element count 1, lock frame 1; no key, source or
    // watcher.
    RatioKeyCellData();
    // Ratio data for key: one element per element of its track, ratio 1.0
    // each, the key's current values as lock value, the key's frame as lock
    // frame, its track's unit type; no source.
    explicit RatioKeyCellData(NumericKeyCell* key);
    // The default data, then assignment from other.
    RatioKeyCellData(const RatioKeyCellData& other);
    explicit RatioKeyCellData(KRVIStream& is);
    // Takes the watcher off the source and deletes it.
    ~RatioKeyCellData() override;

    // Copies ratio and lock values, key, element count, lock frame and unit
    // type, then follows other's source with a watcher of its own.
    RatioKeyCellData& operator=(const RatioKeyCellData& other);

    KRV_DECLARE_PERSISTENT(RatioKeyCellData)
    void storer(KRVOStream& os) override;

    // Completes loading: takes the track's unit type when the stream had
    // none, and registers the watcher with the source.
    virtual void load_finished();

    // A copy for key (owned by the caller) with a watcher of its own on the
    // same source.
    RatioKeyCellData* duplicate(NumericKeyCell* key) const;

    void set_key(NumericKeyCell* key) { m_key = key; }
    NumericKeyCell* inq_keycell() const { return m_key; }
    // The element count.
    int inq_order() const { return m_order; }
    Vector inq_ratio_value() const { return m_ratio; }
    Vector inq_lock_value() const { return m_lock; }
    int inq_lock_frame() const { return m_lock_frame; }
    NumericSubColumn* inq_source_column() const { return m_source; }
    KRVUnitType inq_unit_type() const { return m_unit_type; }
    void set_unit_type(KRVUnitType unit) { m_unit_type = unit; }

    // Store v with each of the first element-count entries held to -1e10 ..
    // 1e10 (the caller's vector is not changed). Nothing is recomputed:
    // callers follow with update_keycell.
    void set_ratio_value(const Vector& v);
    void set_lock_value(const Vector& v);
    // Stores frame, lowered to the scene length of the key's track when above
    // it, then raised to 1 when below 1.
    void set_lock_frame(int frame);
    // set_lock_frame; when frame differs from the lock frame before, the lock
    // value becomes the key's track's value at the new lock frame.
    void reset_lock_frame(int frame);
    // Follows source (null: none) with the one watcher, which leaves the old
    // source.
    void set_source_column(NumericSubColumn* source);
    // Makes the watcher and registers it with the source, when there is a
    // source and no watcher yet.
    void setup_watcher();
    // Called by the watcher while it is destroyed.
    void watcher_deleted();
    // Called by the watcher when the source is destroyed: the data has no
    // source from then on.
    void source_closing();

    // Recomputes the key's stored values from the source (the track's blank
    // values without a source) and reports the key changed.
    void update_keycell();
    // The source changed frames first to last: update_keycell, then the key's
    // track reports the same frames changed. A change that arrives while the
    // key is being recomputed (a ratio loop) is ignored.
    void column_values_changed_in_range(int first, int last);

    // The values an inbetween of the key shows, and their blended ratio and
    // offset (see the class comment). Not held to the track's limits. Asked
    // again while it computes (a ratio loop), inq_value gives the key's
    // stored values.
    Vector inq_value(NumericInbetweenCell* cell);
    Vector inq_ratio(NumericInbetweenCell* cell);
    Vector inq_lock_val(NumericInbetweenCell* cell);

    // A new list (the caller deletes it, not its elements) of the tracks of
    // the key's sheet that may serve as source: X and Y tracks, then numeric,
    // T, width, scale and angle tracks, each of the data's element count,
    // leaving out the key's own track and every track that already depends on
    // it through key ratios. Empty when the key's track is in no sheet.
    KRVLinkedList* inq_sub_column_list() const;

  private:
    // How an inbetween blends (1 held, 2 towards a ratioed next key, 3
    // towards an unratioed one).
    int inq_case(NumericInbetweenCell* cell) const;
    double inq_key_offset(int i) const;
    double inq_offset_at_inbetween(NumericInbetweenCell* cell, int i) const;
    double inq_ratio_at_inbetween(NumericInbetweenCell* cell, int i) const;
    double calc_elem(NumericInbetweenCell* cell, int i) const;
    double calc_element(int i, int frame) const;
    NumericSubColumn* inq_key_sub_column() const;
    double inq_blank(int i) const;
    void drop_watcher();

    Vector m_ratio;
    Vector m_lock;
    NumericKeyCell* m_key = nullptr;
    int m_order = 1;
    int m_lock_frame = 1;
    NumericSubColumn* m_source = nullptr;
    KRVUnitType m_unit_type = krv_unit_fields;
    bool m_unit_type_read = true;
    std::unique_ptr<KeyCellRatioSubColumnWatcher> m_watcher;
    // Set while the key is recomputed and while an inbetween is computed, so
    // that a ratio loop (which callers should not make) ends.
    bool m_updating = false;
    bool m_computing = false;
};
