/*
 * Answers who is running the process and hands out random numbers from one engine shared by all
 * callers. The name lookup falls back from the account database to the environment to the bare
 * number, so its text is never empty. Drawing and reseeding take the same mutex.
 */
#include "platform/krvlib/KRVIdentity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

KRVString get_user_login_name() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no size to suggest; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is no error to getpwuid_r: it returns 0 and leaves found null.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr && *found->pw_name != '\0') {
        return KRVString(found->pw_name);
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return KRVString(user);
    }
    return KRVString(std::to_string(geteuid()));
}

namespace {

struct RandomSource {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

RandomSource& random_source() {
    static RandomSource source;
    return source;
}

}  // namespace

unsigned int krvrandom() {
    RandomSource& source = random_source();
    std::lock_guard<std::mutex> lock(source.mutex);
    return static_cast<unsigned int>(source.engine());
}

void krvsrandom(unsigned int seed) {
    RandomSource& source = random_source();
    std::lock_guard<std::mutex> lock(source.mutex);
    source.engine.seed(seed);
}
