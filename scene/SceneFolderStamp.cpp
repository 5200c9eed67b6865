#include "scene/SceneFolderStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "scene/KRVScene.h"

namespace {

// Every part a save writes or a load reads; the order fixes the stamp's.
std::vector<KRVString> stamped_parts() {
    return {KRVScene::contents_part, KRVScene::xsheet_part,    KRVScene::coversheet_part,
            KRVScene::graph_part,    KRVScene::dll_usage_part, KRVScene::kvd_part,
            KRVScene::assets_part};
}

// FNV-1a taken eight bytes at a step (the bytes left over at the end one at
// a time). Each step maps the hash one to one, so any one changed word
// changes the result; a step per byte made the hash a fifth of a dense
// sheet's save and load. Words are counted from the start of the file
// however the reads split it. size gets the file's length.
std::uint64_t hash_of_file(int fd, std::uint64_t& size) {
    constexpr std::uint64_t prime = 1099511628211ULL;
    std::uint64_t hash = 1469598103934665603ULL;
    std::array<unsigned char, 65536> buffer{};
    bool at_end = false;
    while (!at_end) {
        std::size_t filled = 0;
        while (filled < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
            if (n <= 0) {
                at_end = true;
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        std::size_t i = 0;
        for (; i + 8 <= filled; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, buffer.data() + i, sizeof word);
            hash = (hash ^ word) * prime;
        }
        for (; i < filled; ++i) {
            hash = (hash ^ buffer[i]) * prime;
        }
        size += filled;
    }
    return hash;
}

std::unordered_map<const KRVScene*, SceneFolderStamp>& remembered() {
    static std::unordered_map<const KRVScene*, SceneFolderStamp> stamps;
    return stamps;
}

}  // namespace

SceneFolderStamp SceneFolderStamp::take(const KRVString& path) {
    SceneFolderStamp stamp;
    struct stat folder {};
    if (path.is_null() || ::stat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return stamp;
    }
    for (const KRVString& name : stamped_parts()) {
        KRVString file = path;
        file.append_path(name);
        Part part;
        // Never follows a link and never waits on a FIFO: only a regular
        // file of the folder is read, as the store reads parts.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            part.present = true;
            // A hash of the bytes: a program that rewrites a part in place
            // within one tick of the clock keeps its time stamp, not its
            // bytes.
            part.hash = hash_of_file(fd, part.size);
        } else if (fd >= 0 || errno != ENOENT) {
            // Something that is not a part file stands under its name.
            part.present = true;
            part.size = ~std::uint64_t{0};
        }
        if (fd >= 0) {
            ::close(fd);
        }
        stamp.m_parts.push_back(part);
    }
    stamp.m_taken = true;
    return stamp;
}

bool SceneFolderStamp::differs_from(const SceneFolderStamp& other) const {
    if (!m_taken || !other.m_taken) {
        return false;
    }
    return !(m_parts == other.m_parts);
}

void SceneFolderStamp::remember(const KRVScene* scene, const SceneFolderStamp& stamp) {
    if (scene != nullptr) {
        remembered()[scene] = stamp;
    }
}

void SceneFolderStamp::forget(const KRVScene* scene) {
    remembered().erase(scene);
}

bool SceneFolderStamp::changed_on_disk(const KRVScene* scene) {
    if (scene == nullptr || scene->inq_current_file().is_null()) {
        return false;
    }
    auto found = remembered().find(scene);
    if (found == remembered().end()) {
        return false;
    }
    return take(scene->inq_current_file()).differs_from(found->second);
}
