#pragma once
// RatioColumnData: the ratio of a whole numeric track to a source track, as
// scenes before key ratios kept it: every frame of the track stood for
// multiplier x source + constant.
//
// The data lives only between reading such a scene and its conversion into a
// ratioed key (NumericSubColumn::convert_ratio_column_to_key_based); this
// program never writes it into a scene. It belongs to its track and owns the
// watcher (RatioSubColumnWatcher) it may register with the source, through
// which the track reports the source's changes as its own. It does not own
// the source; when the source is destroyed the data forgets it.
//
// Stream form (version 119): the add constant and the multiply constant
// (doubles); the track it belongs to (object with class header); the source
// (object with class header, null allowed). Streams before 119 carry the
// column label and the sub-column label of the source (longs) in place of the
// source, after the constants, and the source is found by those labels when
// loading completes (load_finished).

#include <memory>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class NumericSubColumn;
class RatioSubColumnWatcher;

class RatioColumnData : public KRVObject {
  public:
    static constexpr int source_since_version = 119;

    // Constants 0.0 (add) and 1.0 (multiply) for own; no source.
    explicit RatioColumnData(NumericSubColumn* own);
    // Constants and source of source, for own; no watcher, no labels.
    RatioColumnData(const RatioColumnData* source, NumericSubColumn* own);
    explicit RatioColumnData(KRVIStream& is);
    // Takes the watcher off the source and deletes it.
    ~RatioColumnData() override;
    RatioColumnData(const RatioColumnData&) = delete;
    RatioColumnData& operator=(const RatioColumnData&) = delete;

    KRV_DECLARE_PERSISTENT(RatioColumnData)
    void storer(KRVOStream& os) override;

    // Finds the source of an older stream by its labels in the own track's
    // sheet. The track found becomes the source only when it is a numeric,
    // scale, angle, width, X or Y track with the own track's element count.
    // When the column has no track of the sub-column label, the column's
    // first sub-column that is a column (a move column) is searched instead:
    // for its label 3 (the combined pair) unless it is in path mode (0), else
    // for the recorded label.
    virtual void load_finished();

    // A copy for own (owned by the caller), as the copy constructor.
    RatioColumnData* duplicate(NumericSubColumn* own) const;

    double inq_add_constant() const { return m_add; }
    double inq_mult_constant() const { return m_mult; }
    // The source; null when there is none.
    NumericSubColumn* inq_other_sub_column() const { return m_source; }
    NumericSubColumn* inq_own_sub_column() const { return m_own; }
    void set_own_sub_column(NumericSubColumn* own) { m_own = own; }
    long inq_column_label() const { return m_column_label; }
    long inq_sub_column_label() const { return m_sub_column_label; }
    // Store the constant, mark the own track changed and report all its
    // frames changed.
    void set_add_constant(double v);
    void set_mult_constant(double v);
    // The own track reports frames 1 to its scene length changed.
    void change_all();
    // The own track reports frames first to last changed (once: a notice
    // that comes back through a loop of column ratios is dropped).
    void column_values_changed_in_range(int first, int last);
    // multiplier x the source's element at frame + constant; the own track's
    // blank value without a source; 0.0 without an own track.
    double calc_element(int element, int frame) const;

    // Makes the watcher and registers it with the source, when there is a
    // source and no watcher yet.
    void setup_watcher();
    // Called by the watcher while it is destroyed.
    void watcher_deleted();
    // Called by the watcher when the source is destroyed.
    void source_closing();

  private:
    void drop_watcher();
    // Whether a track found by label may be the source.
    bool may_be_source(const NumericSubColumn* candidate) const;

    double m_add = 0.0;
    double m_mult = 1.0;
    long m_column_label = 0;
    long m_sub_column_label = 0;
    NumericSubColumn* m_source = nullptr;
    NumericSubColumn* m_own = nullptr;
    std::unique_ptr<RatioSubColumnWatcher> m_watcher;
    bool m_telling = false;
};
