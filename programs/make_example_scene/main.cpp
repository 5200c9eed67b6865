// make_example_scene: makes the example scene in a folder: its drawings (a
// painted background, 48 layers of a bouncing ball) in "drawings", and the
// scene "ball.scene" that shows them through a moving camera over a colour
// card.
//
//   make_example_scene output_folder [width height]
//   make_example_scene --help
//
// width x height is the drawings' size (default 2048 x 1556). --help (or
// -h) prints the usage on standard output and makes nothing. An argument
// that starts with "-" is an option: any other is refused, so a mistyped
// option never becomes a folder (a folder whose name starts with "-" is
// given as "./-name"). Exit status 0 on success, 1 with a message on
// standard error otherwise.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compositor/null/NodeLibrary.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVProcessSetup.h"

namespace {

const char* const usage =
    "Usage: make_example_scene output_folder [width height]\n"
    "       make_example_scene --help\n"
    "Makes the example scene in output_folder: the drawings in \"drawings\" and\n"
    "the scene \"ball.scene\". width and height are the drawings' size in pixels,\n"
    "16 to 16384 (default 2048 x 1556).\n";

}  // namespace

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "make_example_scene: unknown option \"%s\"\n%s", argv[i], usage);
            return 1;
        }
    }
    if (argc != 2 && argc != 4) {
        std::fputs(usage, stderr);
        return 1;
    }
    const std::string folder = argv[1];
    int width = 2048, height = 1556;
    if (argc == 4) {
        width = std::atoi(argv[2]);
        height = std::atoi(argv[3]);
        if (width < 16 || height < 16 || width > 16384 || height > 16384) {
            std::fprintf(stderr, "make_example_scene: sizes must lie between 16 and 16384\n");
            return 1;
        }
    }
    // The node families, as corvane sets them up, before the scene is made.
    NodeLibrary::register_families();
    KRVDLLManager::init();

    std::string error;
    if (!ExampleScene::make(folder, width, height, &error)) {
        std::fprintf(stderr, "make_example_scene: %s\n", error.c_str());
        return 1;
    }
    std::printf("Example scene written to %s/ball.scene\n", folder.c_str());
    return 0;
}
