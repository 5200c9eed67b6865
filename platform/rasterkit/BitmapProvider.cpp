/*
 * Hands out shared mipmaps by id and keeps their pixel memory near a bound. An id leads to a path
 * in m_ids, and the path to one Image in m_images, whose ids and locks totals cover all ids of
 * that path. lock raises the counts, unlock lowers them and then evicts, and an Image goes when
 * both totals reach zero. m_mutex guards the maps and counts, while the memory figures are atomic
 * so that they can be read without it.
 */
#include "platform/rasterkit/BitmapProvider.h"

#include <algorithm>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/FileMipMap.h"
#include "platform/rasterkit/ImageFileAccess.h"

struct BitmapProvider::Image {
    std::unique_ptr<FileMipMap> mipmap;
    int ids = 0;
    int locks = 0;
    std::uint64_t last_use = 0;
    KRVString error;
};

namespace {

// With 1024 the file reader gets 256 megabytes and the bound is 1024 << 20 = 1073741824 bytes. The
// widening comes before the shift, as the upper limit of 1 << 20 megabytes would overflow an int.
std::int64_t bound_from_settings() {
    int mb = KRVDefaults::inq_default("ImageCacheMB", 1024);
    mb = std::clamp(mb, 64, 1 << 20);
    ImageFileAccess::set_cache_megabytes(mb / 4.0);
    return static_cast<std::int64_t>(mb) << 20;
}

}  // namespace

BitmapProvider::BitmapProvider(int bits) : m_bits(bits == 16 ? 16 : 8) {
    m_bound.store(bound_from_settings());
}

BitmapProvider::~BitmapProvider() = default;

BitmapProvider* inq_bitmap_provider_8() {
    // Never destroyed: a worker thread may use it until the process ends.
    static BitmapProvider* provider = new BitmapProvider(8);
    return provider;
}

BitmapProvider* inq_bitmap_provider_16() {
    static BitmapProvider* provider = new BitmapProvider(16);
    return provider;
}

int BitmapProvider::new_image_id(const KRVString& path) {
    if (path.is_null()) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    // The lookup inserts an empty entry for a new path, which the test below fills; a known path
    // keeps its mipmap and only gains an id.
    std::unique_ptr<Image>& image = m_images[path.str()];
    if (!image) {
        image = std::make_unique<Image>();
        image->mipmap = std::make_unique<FileMipMap>(path.str(), m_bits);
        image->mipmap->set_memory_account(&m_in_use);
    }
    ++image->ids;
    int id = m_next_id++;
    m_ids[id].path = path.str();
    return id;
}

MipMap* BitmapProvider::lock(int id) {
    FileMipMap* mipmap = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_ids.find(id);
        if (it == m_ids.end() || it->second.given_back) {
            m_last_error = KRVString("No image is registered under id ") + KRVString(id);
            return nullptr;
        }
        Image& image = *m_images.at(it->second.path);
        // Both counts go up before the mutex is released, so flush, eviction and delete_object_id
        // cannot drop the mipmap while it is being opened.
        ++image.locks;
        ++it->second.locks;
        image.last_use = ++m_tick;
        mipmap = image.mipmap.get();
    }
    // Opened outside the provider's lock: reading a header may take a while,
    // and other images must stay available meanwhile. The mipmap serialises
    // its own opening.
    KRVString message;
    if (mipmap->open(&message)) {
        return mipmap;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    std::string path = mipmap->inq_path();
    Image& image = *m_images.at(path);
    image.error = message;
    m_last_error = message;
    // Takes the lock back, so a caller that got null must not call unlock. If the id was given
    // back during the opening, this was its last lock and the id goes now.
    --image.locks;
    auto it = m_ids.find(id);
    if (--it->second.locks == 0 && it->second.given_back) {
        forget_id(it);
    }
    return nullptr;
}

void BitmapProvider::unlock(int id) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_ids.find(id);
        if (it == m_ids.end() || it->second.locks == 0) {
            return;
        }
        --m_images.at(it->second.path)->locks;
        if (--it->second.locks == 0 && it->second.given_back) {
            forget_id(it);
        }
    }
    // Called after the guard's scope has ended, because it takes m_mutex itself and a std::mutex
    // cannot be locked twice by one thread.
    evict_if_over_bound();
}

void BitmapProvider::delete_object_id(int id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_ids.find(id);
    if (it == m_ids.end() || it->second.given_back) {
        return;
    }
    if (it->second.locks > 0) {
        // Existing locks stay valid, but lock refuses the id from now on.
        it->second.given_back = true;
    } else {
        forget_id(it);
    }
}

// The caller must hold m_mutex. The path is copied first because erasing the entry destroys it,
// and the iterator, like a reference to the Image, may not be used afterwards.
void BitmapProvider::forget_id(std::map<int, Id>::iterator it) {
    std::string path = it->second.path;
    m_ids.erase(it);
    --m_images.at(path)->ids;
    erase_if_unused(path);
}

void BitmapProvider::erase_if_unused(const std::string& path) {
    auto it = m_images.find(path);
    if (it != m_images.end() && it->second->ids <= 0 && it->second->locks <= 0) {
        m_images.erase(it);
    }
}

// Locked images are left alone because their holders may still be using the pixmaps. Ids stay
// registered, so a later lock opens the image again.
void BitmapProvider::flush() {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto& [path, image] : m_images) {
        if (image->locks == 0) {
            image->mipmap->reset();
            image->error = KRVString();
        }
    }
}

// The first test spares most unlocks the mutex and the sort. Images last locked at ticks 3, 7 and
// 9 are released in that order, stopping once the total fits. Locked images are passed over, so
// the total can stay above the bound.
void BitmapProvider::evict_if_over_bound() {
    if (m_in_use.load() <= m_bound.load()) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<Image*> idle;
    for (auto& [path, image] : m_images) {
        if (image->locks == 0 && image->mipmap->inq_memory_bytes() > 0) {
            idle.push_back(image.get());
        }
    }
    std::sort(idle.begin(), idle.end(),
              [](const Image* a, const Image* b) { return a->last_use < b->last_use; });
    for (Image* image : idle) {
        if (m_in_use.load() <= m_bound.load()) {
            break;
        }
        image->mipmap->release_levels();
    }
}

KRVString BitmapProvider::inq_path(int id) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_ids.find(id);
    return it == m_ids.end() ? KRVString() : KRVString(it->second.path);
}

KRVString BitmapProvider::inq_error_msg(int id) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_ids.find(id);
    if (it == m_ids.end()) {
        return KRVString("No image is registered under id ") + KRVString(id);
    }
    return m_images.at(it->second.path)->error;
}

KRVString BitmapProvider::inq_error_msg() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_last_error;
}

void BitmapProvider::set_memory_bound(std::int64_t bytes) {
    // A negative bound counts as 0, which releases the levels of the images not locked.
    m_bound.store(std::max<std::int64_t>(bytes, 0));
    evict_if_over_bound();
}
