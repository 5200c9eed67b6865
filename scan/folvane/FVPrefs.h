#pragma once
// FVPrefs: Folvane's preferences: automatic saving of the level when the
// current drawing changes, the threshold applied to every scanned image
// (0-255, 255: none), and how pegging is shown (PegDisplayPrefs). The
// application keeps one (KRVApp_PBC::set_preferences); changes take effect
// at once and are written only by an explicit save.
//
// Stream form (after the KRVPrefs part), by the system version the stream
// was written with:
//   below 70    auto-save, one ignored int; threshold 175; default pegging
//   70 - 85     auto-save, one ignored, threshold; default pegging
//   86 - 122    three ignored, auto-save, one ignored, threshold; default
//   123 - 129   as 86 - 122, then the PegDisplayPrefs
//   130 on      auto-save, threshold, then the PegDisplayPrefs
// A damaged stream gives the defaults; a threshold outside 0-255 is brought
// into range.

#include <memory>

#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVPrefs.h"
#include "platform/pgfvui/PegDisplayPrefs.h"

class FVPrefs : public KRVPrefs {
  public:
    static constexpr int k_default_threshold = 175;

    // Auto-save on, threshold 175, peg letters on, the unit of the setting
    // "PeggingUnitType" (1 when unset).
    FVPrefs();
    explicit FVPrefs(KRVIStream& is);
    FVPrefs(const FVPrefs&) = delete;
    FVPrefs& operator=(const FVPrefs&) = delete;
    ~FVPrefs() override;

    KRV_DECLARE_PERSISTENT(FVPrefs)
    // Also makes the saved copies equal to the current values.
    void storer(KRVOStream& os) override;
    bool requires_save() const override { return inq_changed(); }

    bool inq_auto_save() const { return m_auto_save; }
    int inq_threshold() const { return m_threshold; }
    const PegDisplayPrefs& inq_peg_display() const { return m_peg; }

    void set_auto_save(bool on) { m_auto_save = on; }
    // Clamped to 0-255; handed to the running Folvane's next scan at once.
    void set_threshold(int value);
    void set_use_peg_letters(bool on) { m_peg.set_use_peg_letters(on); }
    // False, nothing changed, for a number that is not a unit.
    bool set_pegging_unit(KRVUnitType unit) { return m_peg.set_unit(unit); }
    // Whether anything differs from what was last read or written: what
    // the Save button shows.
    bool inq_changed() const;
    static int inq_default_threshold() { return k_default_threshold; }

  private:
    void mark_saved();

    bool m_auto_save = true;
    int m_threshold = k_default_threshold;
    PegDisplayPrefs m_peg;
    bool m_saved_auto_save = true;
    int m_saved_threshold = k_default_threshold;
    PegDisplayPrefs m_saved_peg;
};
