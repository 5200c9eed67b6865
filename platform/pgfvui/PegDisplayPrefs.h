#pragma once
// PegDisplayPrefs: how pegging values are shown and typed: as peg letters
// (A to J for the whole values 0 to 9) or as numbers in a unit, converted
// through a KRVDefaultUnitHandler. Pegging values run from 0.0 to 9.0.
//
// Stream form (version 1): use-letters as an int (0 or 1), then the unit as
// an int. A stream that is damaged (the stream's error state), or holds
// values that are not a flag and a unit, gives an object in the read-failed
// state (inq_read_failed) with the defaults: letters off, inches.
#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVUnitType.h"

class PegDisplayPrefs : public KRVObject {
  public:
    static constexpr double min_pegging_val = 0.0;
    static constexpr double max_pegging_val = 9.0;

    PegDisplayPrefs();
    PegDisplayPrefs(bool use_letters, KRVUnitType unit);
    explicit PegDisplayPrefs(KRVIStream& is);
    PegDisplayPrefs(const PegDisplayPrefs& other);
    PegDisplayPrefs& operator=(const PegDisplayPrefs& other);
    ~PegDisplayPrefs() override;

    KRV_DECLARE_PERSISTENT(PegDisplayPrefs)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    KRVObject* clone() const override;

    bool inq_use_peg_letters() const { return m_use_letters; }
    void set_use_peg_letters(bool on) { m_use_letters = on; }
    KRVUnitType inq_unit() const { return m_units.inq_default_unit(); }
    // False, keeping the unit, for a number that is not a unit.
    bool set_unit(KRVUnitType unit);
    const KRVDefaultUnitHandler& inq_unit_handler() const { return m_units; }

    // Reads typed text: one letter A-J (either case) when letters are on,
    // else a number (white space around it allowed) in the unit. False,
    // leaving *value as it was, for empty or other text, a letter with
    // letters off, or a value outside 0 to 9.
    bool string_to_pegging_val(const KRVString& text, double* value) const;
    // The text for a value: its letter when letters are on and the value is
    // whole (0 to 9), else the number with the handler's decimals.
    KRVString pegging_val_to_string(double value) const;

    // True when the object came from a damaged stream (it has the defaults).
    bool inq_read_failed() const { return m_read_failed; }

    // Equal letters and unit (the read-failed state is not compared).
    bool operator==(const PegDisplayPrefs& other) const;
    bool operator!=(const PegDisplayPrefs& other) const { return !(*this == other); }

  private:
    bool m_use_letters = false;
    bool m_read_failed = false;
    KRVDefaultUnitHandler m_units;
};
