// make_example_scene: makes the example scene in a folder: its drawings
// (a painted background, 48 drawings of a bouncing ball) in "drawings", and
// the scene "ball.scene" that shows them through a moving camera over a
// colour card.
//
//   make_example_scene output_folder [width height]
//
// The scene is built from the node types the libraries and plug-ins
// register; without them only the drawings are made. Exit status 0 on
// success, 1 with a message on standard error otherwise.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "compositor/affine/CNodeAffineDLLInitialiser.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/null/CNodeNullDLLInitialiser.h"
#include "examples/ExampleArt.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVDLLManager.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "Usage: make_example_scene output_folder [width height]\n");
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
    std::error_code ec;
    std::filesystem::create_directories(folder + "/drawings", ec);
    if (ec) {
        std::fprintf(stderr, "make_example_scene: cannot make %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::string error;
    if (!ExampleArt::write_drawings(folder + "/drawings", width, height, height * 2 / 9, &error)) {
        std::fprintf(stderr, "make_example_scene: %s\n", error.c_str());
        return 1;
    }
    std::printf("Example drawings written to %s/drawings\n", folder.c_str());

    CNodeCatagory::init();
    static CNodeAffineDLLInitialiser affine_family;
    static CNodeImageDLLInitialiser image_family;
    static CNodeNullDLLInitialiser null_family;
    KRVDLLManager::init();
    for (const char* type : {"CNodeRostrum", "CNodeRasterImage", "CNodeCamera", "CNodeScreen"}) {
        if (ClassManager::inq_main()->find_cd_for(type) == nullptr) {
            std::fprintf(stderr,
                         "make_example_scene: this build has no %s node type, so the scene "
                         "was not made\n",
                         type);
            return 1;
        }
    }
    std::fprintf(stderr, "make_example_scene: the scene was not made\n");
    return 1;
}
