#pragma once
// BitmapProvider: the process-wide store of images on file, each handed out
// as a MipMap by id. There are two, one per sample depth
// (inq_bitmap_provider_8 and inq_bitmap_provider_16); the same file in both
// is read twice, once at each depth.
//
// Every registration of a path gets an id of its own; ids of the same path
// share one mipmap. lock(id) opens the image on first use (the header only;
// pixels are read when a pixmap is asked for) and answers null, with a
// message in inq_error_msg, when the file is missing, not an image, damaged
// or hostile. Every lock must be paired with an unlock in the same
// operation; pixmaps of a locked mipmap stay valid until the unlock.
//
// Memory: the level pixmaps of images nobody holds locked are dropped,
// least recently used first, while the pixmaps of all images exceed the
// bound (the setting "ImageCacheMB", default 1024 megabytes, for each
// provider; the image cache of the file reader keeps a quarter of it again).
//
// Thread-safe: a worker thread may render while the user-interface thread
// registers, locks and gives back images.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/ObjectProvider.h"

class FileMipMap;
class MipMap;

class BitmapProvider : public ObjectProvider {
  public:
    // bits: 8 or 16 bits per sample of the pixmaps it makes.
    explicit BitmapProvider(int bits);
    ~BitmapProvider() override;

    int inq_bits_per_sample() const { return m_bits; }

    // A new id for the image at path; -1 for an empty path. The file is not
    // read yet.
    int new_image_id(const KRVString& path);
    // The image's mipmap, loaded; null (with a message) when the id is
    // unknown or the image cannot be read.
    MipMap* lock(int id);
    void unlock(int id) override;
    void delete_object_id(int id) override;
    void flush() override;

    // The path registered under id; empty for an unknown id.
    KRVString inq_path(int id) const;
    // Why the image of id could not be read (empty when it has not failed
    // since it was registered or last flushed); without an id, the message
    // of the last failing lock of any id.
    KRVString inq_error_msg(int id) const;
    KRVString inq_error_msg() const;

    // The memory bound of the level pixmaps, in bytes.
    void set_memory_bound(std::int64_t bytes);
    std::int64_t inq_memory_bound() const { return m_bound.load(); }
    std::int64_t inq_memory_in_use() const { return m_in_use.load(); }
    // The counter of bytes in use, for images made outside the provider
    // that share its bound (see MipMap::set_memory_account).
    std::atomic<std::int64_t>* inq_memory_account() { return &m_in_use; }

  private:
    struct Image;
    struct Id {
        std::string path;
        int locks = 0;            // locks held through this id
        bool given_back = false;  // deleted while locked: goes at the last unlock
    };
    void erase_if_unused(const std::string& path);
    void forget_id(std::map<int, Id>::iterator it);
    void evict_if_over_bound();

    const int m_bits;
    mutable std::mutex m_mutex;
    int m_next_id = 0;
    std::uint64_t m_tick = 0;
    std::map<int, Id> m_ids;
    std::unordered_map<std::string, std::unique_ptr<Image>> m_images;
    std::atomic<std::int64_t> m_in_use{0};
    std::atomic<std::int64_t> m_bound{0};
    KRVString m_last_error;
};

// The two providers are of the one class.
using BitmapProvider_8 = BitmapProvider;
using BitmapProvider_16 = BitmapProvider;

// The providers of 8 and of 16 bits per sample, made on first use.
BitmapProvider* inq_bitmap_provider_8();
BitmapProvider* inq_bitmap_provider_16();
