/*
 * Keeps the output profile as bytes in memory and makes transforms to it from named or embedded
 * profiles. set_output_locked replaces those bytes and raises m_generation, by which lock notices
 * that an entry's transform is out of date and makes it again. m_mutex guards the shared state,
 * while profiles for transforms are read outside it, from a copy of the output bytes. An id lasts
 * from new_transform_id until delete_object_id and the last unlock; each lock that answers a
 * transform needs one unlock.
 */
#include "platform/rasterkit/ColourManager.h"

#include <lcms2.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/ColourTransform.h"
#include "platform/rasterkit/InitCms.h"
#include "platform/rasterkit/KRVPixmap.h"

// What an id stands for. The map holds it by shared_ptr so that lock can go on using it after
// letting go of the mutex.
struct ColourManager::Entry {
    KRVString path;
    // Set to 1 by new_transform_id and to 0 by delete_object_id; at 0 lock refuses the id.
    int refs = 0;   // ids referring to it
    int locks = 0;  // locks held
    // The m_generation the transform was made for. m_generation counts up from 0, so -1 matches
    // none and forces a new transform.
    int generation = -1;
    std::unique_ptr<ColourTransform> transform;
};

namespace {

// Case is ignored, so "SRGB" also means the built-in profile and is not looked up as a file.
bool is_builtin_srgb(const KRVString& path) {
    return strcasecmp(path.c_str(), "sRGB") == 0;
}

// Opens a named profile; null, with message, when it cannot be used.
cmsHPROFILE open_profile(const KRVString& path, KRVString& message) {
    InitCms::init_cms();
    if (is_builtin_srgb(path)) {
        return cmsCreate_sRGBProfile();
    }
    cmsHPROFILE p = cmsOpenProfileFromFile(path.c_str(), "r");
    if (p == nullptr) {
        KRVString why = InitCms::take_last_error();
        message = KRVString("Cannot read colour profile '") + path + "'" +
                  (why.is_null() ? KRVString("") : KRVString(": ") + why);
    }
    return p;
}

// The first call, with no buffer, only asks for the size; the second fills the buffer. A failure
// of either gives an empty result, which the caller must test for.
std::vector<std::uint8_t> profile_bytes(cmsHPROFILE p) {
    cmsUInt32Number size = 0;
    std::vector<std::uint8_t> bytes;
    if (cmsSaveProfileToMem(p, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(p, bytes.data(), &size)) {
            bytes.clear();
        }
    }
    return bytes;
}

}  // namespace

ColourManager::ColourManager() = default;
ColourManager::~ColourManager() = default;

ColourManager* inq_colour_manager() {
    // Never destroyed: transforms may be locked from any thread until exit.
    static ColourManager* manager = new ColourManager();
    return manager;
}

KRVString ColourManager::inq_output_profile_path() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_output_path;
}

bool ColourManager::inq_has_output_profile() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return !m_output_bytes.empty();
}

int ColourManager::inq_error_state() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_error_state;
}

KRVString ColourManager::inq_error_msg() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_error_msg;
}

// The caller must hold m_mutex. The old profile is dropped before the new one is tried, so a
// failure leaves no output profile, and the generation rises either way, which makes existing
// transforms out of date.
bool ColourManager::set_output_locked(const KRVString& path) {
    ++m_generation;
    m_output_bytes.clear();
    m_output_path = KRVString();
    m_error_state = 0;
    m_error_msg = KRVString();
    if (path.is_null() || path == "none") {
        return true;
    }
    KRVString message;
    cmsHPROFILE p = open_profile(path, message);
    if (p == nullptr) {
        m_error_state = 1;
        m_error_msg = message;
        return false;
    }
    cmsColorSpaceSignature space = cmsGetColorSpace(p);
    // Only RGB profiles are saved; for any other colour space the bytes stay empty and the test
    // below reports the error.
    std::vector<std::uint8_t> bytes =
        space == cmsSigRgbData ? profile_bytes(p) : std::vector<std::uint8_t>();
    cmsCloseProfile(p);
    if (bytes.empty()) {
        m_error_state = 1;
        m_error_msg = KRVString("The colour profile '") + path + "' is not an RGB profile";
        return false;
    }
    m_output_bytes = std::move(bytes);
    m_output_path = path;
    return true;
}

bool ColourManager::set_output_profile_path(const KRVString& path) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return set_output_locked(path);
}

bool ColourManager::set_output_profile_for_host_monitor(bool use) {
    KRVString path;
    // The setting and the environment are looked up before the mutex is taken, so it is held only
    // for the change itself.
    if (use) {
        path = KRVDefaults::inq_default("MonitorProfile", "");
        if (path.is_null()) {
            const char* env = std::getenv("CELVAN_MONITOR_PROFILE");
            path = env != nullptr ? KRVString(env) : KRVString();
        }
        if (path.is_null()) {
            path = "sRGB";
        }
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    return set_output_locked(path);
}

void ColourManager::set_output_gamma(double gamma) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // NaN, infinity, zero and negative values are stored as 0, which add_gamma takes as no gamma.
    m_gamma = (std::isfinite(gamma) && gamma > 0) ? gamma : 0;
}

double ColourManager::inq_output_gamma() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_gamma;
}

// Samples are premultiplied, so each is divided by alpha, sent through the curve and multiplied by
// alpha again. With gamma 2, an 8-bit sample of 64 under alpha 128 becomes 127.5, rounded to 128;
// the curve gives about 0.252, and times 128 that is stored as 32. The gamma is read through
// inq_output_gamma, which takes m_mutex, so this must not be called with the mutex held.
void ColourManager::add_gamma(KRVPixmap* pixmap) const {
    double g = inq_output_gamma();
    if (pixmap == nullptr || pixmap->is_empty() || g <= 0 || g == 1.0) {
        return;
    }
    const int spp = pixmap->inq_samples_per_pixel();
    const bool alpha = pixmap->inq_alpha();
    // Alpha, when present, is the last sample of a pixel and is left out of the colour loop.
    const int colours = alpha ? spp - 1 : spp;
    const bool wide = pixmap->inq_bits_per_sample() == 16;
    const double max = wide ? 65535.0 : 255.0;
    // The curve for straight values, then premultiplied again per pixel.
    std::vector<double> curve(wide ? 65536 : 256);
    for (std::size_t v = 0; v < curve.size(); ++v) {
        curve[v] = std::pow(v / max, g);
    }
    for (int y = 0; y < pixmap->inq_height(); ++y) {
        unsigned char* row = pixmap->inq_row(y);
        for (int x = 0; x < pixmap->inq_width(); ++x) {
            if (wide) {
                auto* p = reinterpret_cast<std::uint16_t*>(row) + static_cast<std::size_t>(x) * spp;
                double a = alpha ? p[spp - 1] : max;
                // A fully transparent pixel is skipped, as its alpha cannot be divided by.
                if (a <= 0) {
                    continue;
                }
                for (int c = 0; c < colours; ++c) {
                    // A sample larger than its alpha would give an index past the end of the
                    // curve, so it is capped at the maximum.
                    double straight = std::min(max, std::round(p[c] * max / a));
                    p[c] = static_cast<std::uint16_t>(
                        std::lround(curve[static_cast<std::size_t>(straight)] * a));
                }
            } else {
                unsigned char* p = row + static_cast<std::size_t>(x) * spp;
                double a = alpha ? p[spp - 1] : max;
                if (a <= 0) {
                    continue;
                }
                for (int c = 0; c < colours; ++c) {
                    double straight = std::min(max, std::round(p[c] * max / a));
                    p[c] = static_cast<unsigned char>(
                        std::lround(curve[static_cast<std::size_t>(straight)] * a));
                }
            }
        }
    }
}

std::unique_ptr<ColourTransform> ColourManager::new_transform_from_path(
    const KRVString& profile_path) {
    std::vector<std::uint8_t> output;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Works on a copy, so opening profiles does not hold up other threads and a change of
        // output profile meanwhile does no harm.
        output = m_output_bytes;
    }
    if (output.empty() || profile_path.is_null()) {
        return nullptr;
    }
    KRVString message;
    cmsHPROFILE from = open_profile(profile_path, message);
    if (from == nullptr) {
        return nullptr;
    }
    cmsHPROFILE to =
        cmsOpenProfileFromMem(output.data(), static_cast<cmsUInt32Number>(output.size()));
    if (to == nullptr) {
        // Until both profiles are open the first is still ours to close; after that both handles
        // are passed to ColourTransform and not closed here.
        cmsCloseProfile(from);
        return nullptr;
    }
    return std::make_unique<ColourTransform>(from, to);
}

std::unique_ptr<ColourTransform> ColourManager::new_transform_from_icc(
    const std::vector<std::uint8_t>& icc) {
    std::vector<std::uint8_t> output;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        output = m_output_bytes;
    }
    if (output.empty() || icc.empty()) {
        return nullptr;
    }
    InitCms::init_cms();
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    // Unusable bytes are reported only by the null result: the error text is dropped and the
    // manager's error state stays unchanged.
    if (from == nullptr) {
        InitCms::take_last_error();
        return nullptr;
    }
    cmsHPROFILE to =
        cmsOpenProfileFromMem(output.data(), static_cast<cmsUInt32Number>(output.size()));
    if (to == nullptr) {
        cmsCloseProfile(from);
        return nullptr;
    }
    return std::make_unique<ColourTransform>(from, to);
}

int ColourManager::new_transform_id(const KRVString& profile_path) {
    if (profile_path.is_null() || !inq_has_output_profile()) {
        return -1;
    }
    // Checked now, so that a profile that cannot be read gives no id.
    std::unique_ptr<ColourTransform> t = new_transform_from_path(profile_path);
    if (!t || !t->is_valid()) {
        return -1;
    }
    // Taken only now, because the calls above lock m_mutex themselves and a std::mutex cannot be
    // locked twice by one thread.
    std::lock_guard<std::mutex> guard(m_mutex);
    auto entry = std::make_shared<Entry>();
    entry->path = profile_path;
    entry->refs = 1;
    entry->generation = m_generation - 1;  // made again at the first lock
    // Ids count up from 0 and are not handed out again, so a deleted id cannot come to mean
    // another profile.
    int id = m_next_id++;
    m_ids[id] = entry;
    return id;
}

// Answers the stored transform if it is current, or if others hold it; otherwise it makes a new
// one. A null answer leaves no lock behind, so unlock must not be called after it: that could give
// up another holder's lock.
ColourTransform* ColourManager::lock(int id) {
    std::shared_ptr<Entry> entry;
    int generation;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_ids.find(id);
        if (it == m_ids.end()) {
            return nullptr;
        }
        entry = it->second;
        if (entry->refs == 0) {
            return nullptr;  // given back, waiting for its last unlock
        }
        // Counted before the mutex is released, so that flush and delete_object_id leave the entry
        // alone while the transform is being made.
        ++entry->locks;
        // Noted before the profile is read. If the output profile changes from generation 3 to 4
        // meanwhile, the new transform is stored as 3, and a later lock sees that it is out of
        // date.
        generation = m_generation;
        if (entry->generation == generation && entry->transform) {
            return entry->transform.get();
        }
        if (entry->locks > 1 && entry->transform) {
            // Another holder uses the old transform; it stays until the
            // output profile is set again and nobody holds it.
            return entry->transform.get();
        }
    }
    // Made outside the lock: reading a profile may take a while.
    std::unique_ptr<ColourTransform> t = new_transform_from_path(entry->path);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!t || !t->is_valid()) {
        --entry->locks;
        return nullptr;
    }
    // Other threads may have locked the entry meanwhile and hold its transform; replacing it would
    // leave them a dangling pointer. The new one is stored only if this is the sole lock or none
    // is there yet, and is otherwise dropped in favour of the stored one.
    if (entry->locks == 1 || !entry->transform) {
        entry->transform = std::move(t);
        entry->generation = generation;
    }
    return entry->transform.get();
}

// An unknown id or one without locks is ignored. The last unlock removes the entry only if
// delete_object_id has already given the id back; otherwise the transform stays for the next lock.
void ColourManager::unlock(int id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_ids.find(id);
    if (it == m_ids.end() || it->second->locks == 0) {
        return;
    }
    if (--it->second->locks == 0 && it->second->refs == 0) {
        m_ids.erase(it);
    }
}

void ColourManager::delete_object_id(int id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_ids.find(id);
    // Giving the same id back twice does nothing the second time.
    if (it == m_ids.end() || it->second->refs == 0) {
        return;
    }
    it->second->refs = 0;
    // A transform still locked stays until its last unlock.
    if (it->second->locks == 0) {
        m_ids.erase(it);
    }
}

// Frees the transforms nobody holds but keeps their ids, so the next lock reads the profile again.
// Locked entries are passed over because their pointers are in use.
void ColourManager::flush() {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto& [id, entry] : m_ids) {
        if (entry->locks == 0) {
            entry->transform.reset();
            entry->generation = -1;
        }
    }
}
