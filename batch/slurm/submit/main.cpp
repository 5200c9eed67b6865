// farm_submit_scene: hands a scene to the batch-render submitter that the
// plug-in path gives, as the scene-composition program will: a small program
// for trying the farm plug-in by hand and for its benchmark.
//
//   farm_submit_scene scene_folder first last
//
// Prints the submitter's class name. Exit status 0 when the submitter
// accepted the job, 1 otherwise (the scene's log says why).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/BatchRenderSubmit.h"
#include "batch/BatchSceneInfo.h"
#include "platform/krvlib/KRVDLLManager.h"

namespace {

bool read_frame(const char* text, int* frame) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000000 || value > 1000000) {
        return false;
    }
    *frame = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 0, last = 0;
    if (argc != 4 || !read_frame(argv[2], &first) || !read_frame(argv[3], &last)) {
        std::fprintf(stderr, "Usage: farm_submit_scene scene_folder first last\n");
        return 1;
    }
    KRVDLLManager::init();
    BatchRenderSubmit* submitter = BatchRenderSubmit::inq_batch_render_submit();
    if (submitter == nullptr) {
        std::fprintf(stderr, "farm_submit_scene: no batch-render plug-in was found\n");
        return 1;
    }
    std::printf("%s\n", submitter->class_name());
    const KRVString scene(argv[1]);
    const BatchSceneInfo info(scene, first, last);
    return submitter->submit_render_job(scene, info) ? 0 : 1;
}
