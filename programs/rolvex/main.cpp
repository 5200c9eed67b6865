// rolvex: plays a folder of numbered TIFF frames, as the replay panel asks.
//
//   rolvex <folder> [/r <rate>] [/q <compression>] [/c <codec>] [/d<type>]
//
// The frames (<folder>/*.tiff, in name order) are played in a loop by mpv at
// <rate> frames a second (25 when missing or not a whole number above 0).
// "/q", "/c" and "/d" describe a movie file that an earlier replay program
// wrote; frames are played here, never encoded, so they are read and ignored.
// mpv is started with an argument list, never through a shell, so blanks or
// quotes in the folder or the codec stay inside their argument. mpv runs
// quiet: its status line, rewritten for every frame shown, would otherwise
// fill the replay's log without end while the frames loop; warnings and
// errors still reach it.
//
// Exit status: mpv's own; 2 without a folder argument; 127, with
// "rolvex: mpv is not installed" on standard error, when mpv cannot be found.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/krvlib/KRVProcessSetup.h"

namespace {

int whole_rate(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > 1000) {
        return 25;
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    // The folder always comes first: it is an absolute path, and would
    // otherwise be hard to tell from an option such as "/dtiff".
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: rolvex <frame folder> [/r rate] [/q n] [/c codec] [/dtiff]\n");
        return 2;
    }
    std::string folder = argv[1];
    int rate = 25;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "/r" || arg == "/q" || arg == "/c") {
            if (i + 1 < argc && arg == "/r") {
                rate = whole_rate(argv[i + 1]);
            }
            ++i;
        }
        // Anything else ("/dtiff") names an output this program does not make.
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::vector<std::string> args = {"mpv", "--quiet", "--mf-fps=" + std::to_string(rate),
                                     "--loop-file=inf", "mf://" + folder + "/*.tiff"};
    std::vector<char*> list;
    for (std::string& a : args) {
        list.push_back(a.data());
    }
    list.push_back(nullptr);
    execvp("mpv", list.data());
    if (errno == ENOENT) {
        std::fprintf(stderr, "rolvex: mpv is not installed\n");
    } else {
        std::fprintf(stderr, "rolvex: cannot start mpv: %s\n", std::strerror(errno));
    }
    return 127;
}
