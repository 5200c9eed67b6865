// Fuzz target: any bytes as an image file, opened through the bitmap
// providers and as a tiled image. The first byte b picks the file's
// extension (b modulo the table's size) and whether the 16-bit provider
// reads it too (b / the table's size odd); the rest is the file. TIFF files
// are also read as tiled images. Every read must end in pixels or a refusal
// with a message, never a fault, a hang or an allocation the file's size
// does not justify. The image library decodes in a process of its own; a
// fault or a stall of it costs the one input, whose read then fails.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/TiledMipMap.h"

namespace {

// make_seeds writes its seeds with the index of their extension first.
const char* const k_extensions[] = {"tif", "png", "jpg", "tga",  "cin",
                                    "dpx", "exr", "bmp", "ttif", ""};
constexpr std::size_t k_extension_count = sizeof(k_extensions) / sizeof(k_extensions[0]);

// Pixels are only asked for images small enough that the fuzzer's memory
// limit is not what stops it; the header checks run for every size.
constexpr long long k_max_pixels = 1 << 18;

std::string write_temp_file(const std::uint8_t* data, std::size_t size, const char* ext) {
    const char* tmp = std::getenv("TMPDIR");
    std::string suffix = ext[0] ? std::string(".") + ext : std::string();
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/fuzz-image-XXXXXX" + suffix;
    std::unique_ptr<char[]> name(new char[pattern.size() + 1]);
    pattern.copy(name.get(), pattern.size());
    name[pattern.size()] = '\0';
    int fd = ::mkstemps(name.get(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        return {};
    }
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return name.get();
}

void exercise(MipMap* m) {
    if (m == nullptr || !m->inq_is_loaded()) {
        return;
    }
    m->get_frame();
    if (static_cast<long long>(m->inq_width()) * m->inq_height() > k_max_pixels) {
        return;
    }
    m->inq_pixmap(m->inq_width() / 3, m->inq_height() / 3);
    const Vector2 part[4] = {Vector2(0.25, 0.9), Vector2(0.8, 0.75), Vector2(0.6, 0.1),
                             Vector2(0.05, 0.25)};
    std::unique_ptr<KRVPixmap> p(m->create_pixmap(part, 64, 48));
    std::unique_ptr<KRVPixmap> q(m->get_allocated_pixmap(17, 9));
}

// Told at the end of a run: every reader started after the first replaced
// one that the library's fault, a stall or memory refused had ended.
void tell_readers_started() {
    std::fprintf(stderr, "image readers started: %d\n", ImageReaderProcess::inq_starts());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A stalled decode is stopped well within the fuzzer's own time limit
    // for an input (10 seconds in scripts/fuzz.sh).
    static const bool limited =
        (ImageReaderProcess::set_time_limits(4, 4), std::atexit(tell_readers_started), true);
    (void)limited;
    if (size < 1) {
        return 0;
    }
    std::string path =
        write_temp_file(data + 1, size - 1, k_extensions[data[0] % k_extension_count]);
    if (path.empty()) {
        return 0;
    }
    const std::size_t ext = data[0] % k_extension_count;
    const bool deep = (data[0] / k_extension_count) % 2 == 1;
    for (BitmapProvider* provider : {inq_bitmap_provider_8(), inq_bitmap_provider_16()}) {
        if (provider == inq_bitmap_provider_16() && !deep) {
            continue;
        }
        int id = provider->new_image_id(path);
        MipMap* m = provider->lock(id);
        exercise(m);
        if (m != nullptr) {
            provider->unlock(id);
        }
        provider->delete_object_id(id);
    }
    if (ext == 0 || ext == 8) {
        TiledMipMap tiled(path, TiledMipMap::k_tiled, nullptr, nullptr, 0, false);
        if (tiled.inq_is_loaded() &&
            static_cast<long long>(tiled.inq_width()) * tiled.inq_height() <= k_max_pixels) {
            PixTile* tiles = tiled.get_pixtile_at_index(tiled.inq_level_count() > 1 ? 1 : 0);
            if (tiles != nullptr && tiles->lock_tile(0, 0) != nullptr) {
                tiles->unlock_tile(0, 0);
            }
        }
    }
    // The next input reuses nothing: the cache forgets this file.
    ImageFileAccess::invalidate(path);
    ::unlink(path.c_str());
    return 0;
}
