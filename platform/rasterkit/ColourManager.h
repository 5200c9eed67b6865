#pragma once
// ColourManager: the process's colour management (LittleCMS 2): the output
// profile that rendered colours and colour-managed images are converted to,
// the output gamma, and transforms from other profiles to the output
// profile handed out by id.
//
// A profile is named by the path of an ICC profile file, or by "sRGB" for
// the built-in sRGB profile. Without an output profile nothing is converted.
// A profile that cannot be used sets the error state with a message (the
// output profile is then none) until the next successful change.
// Thread-safe.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/ObjectProvider.h"

class ColourTransform;
class KRVPixmap;

class ColourManager : public ObjectProvider {
  public:
    ColourManager();
    ~ColourManager() override;

    // The output profile's name ("" when none).
    KRVString inq_output_profile_path() const;
    bool inq_has_output_profile() const;
    // Makes the named profile the output profile; "" or "none" switches
    // colour management off. False, with the error state set and no output
    // profile, when the profile cannot be read or is not an RGB profile.
    bool set_output_profile_path(const KRVString& path);
    // With true, the profile of the user's display becomes the output
    // profile: the file the setting "MonitorProfile" or the environment
    // variable CELVAN_MONITOR_PROFILE names (the setting first), else the
    // built-in sRGB profile. With false colour management is off.
    bool set_output_profile_for_host_monitor(bool use);

    // 0 when the last profile change succeeded, else 1.
    int inq_error_state() const;
    KRVString inq_error_msg() const;

    // The exponent add_gamma applies to colour values (0 or 1: none).
    void set_output_gamma(double gamma);
    double inq_output_gamma() const;
    // Raises every colour sample of the pixmap (straight, from 0 to 1) to
    // the output gamma; alpha is kept. Nothing without a gamma or pixmap.
    void add_gamma(KRVPixmap* pixmap) const;

    // An id for the transform from the named profile to the output profile;
    // negative when there is no output profile or the profile cannot be
    // read. Give it back with delete_object_id.
    int new_transform_id(const KRVString& profile_path);
    // The transform of id, valid until unlock(id); null for an unknown id
    // or when the transform can no longer be made (the output profile
    // changed to none).
    ColourTransform* lock(int id);
    void unlock(int id) override;
    void delete_object_id(int id) override;
    void flush() override;

    // A new transform (the caller owns it) from an embedded profile (the
    // bytes of an ICC profile) to the output profile; null when there is no
    // output profile or the bytes are not a usable profile.
    std::unique_ptr<ColourTransform> new_transform_from_icc(const std::vector<std::uint8_t>& icc);
    // The same from a named profile.
    std::unique_ptr<ColourTransform> new_transform_from_path(const KRVString& profile_path);

  private:
    struct Entry;
    bool set_output_locked(const KRVString& path);

    mutable std::mutex m_mutex;
    KRVString m_output_path;
    std::vector<std::uint8_t> m_output_bytes;  // the output profile, saved
    int m_generation = 0;
    int m_error_state = 0;
    KRVString m_error_msg;
    double m_gamma = 0;
    int m_next_id = 0;
    std::map<int, std::shared_ptr<Entry>> m_ids;
};

// The process's colour manager, made on first use.
ColourManager* inq_colour_manager();
