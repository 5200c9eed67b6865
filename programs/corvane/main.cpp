// corvane: the command-line renderer.
//
//   corvane image [options] scene_folder     renders the scene's frames
//   corvane list_refs [-1] scene_folder      lists the files it refers to
//
// The exit status is the renderer's result code (0 on success). Interrupted
// by SIGINT or SIGTERM, it removes the frame files it was writing and ends
// by that signal.

#include <cstring>
#include <vector>

#include "compositor/null/NodeLibrary.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVProcessSetup.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/TempFileRegistry.h"
#include "render/CommandOutput.h"
#include "render/SceneReferenceLister.h"

namespace {

int list_refs(int argc, char** argv) {
    const bool direct_only = argc == 4 && std::strcmp(argv[2], "-1") == 0;
    if (argc != 3 && !direct_only) {
        coutp << CommandOutput::inq_usage_text();
        return 204;
    }
    std::vector<KRVString> files;
    KRVString error;
    if (!SceneReferenceLister::list(KRVString(argv[argc - 1]), direct_only, &files, &error)) {
        coutp << "Failed to load scene '" << argv[argc - 1] << "': " << error << ".\n";
        return 205;
    }
    for (const KRVString& file : files) {
        coutp << file << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    // Ctrl-C or a kill mid-frame removes the frame files being written
    // instead of leaving hidden partial files in the output folder.
    TempFileRegistry::install_signal_cleanup();
    CommandOutput::keep_frame_memory();
    // The node families, then the plug-ins' classes: all before any scene is
    // read.
    NodeLibrary::register_families();
    KRVDLLManager::init();
    if (argc >= 2 && std::strcmp(argv[1], "list_refs") == 0) {
        return list_refs(argc, argv);
    }
    CommandOutput output;
    int result = output.use_command_line_args(argc, argv);
    if (result == 0) {
        result = output.perform_output();
    }
    return result;
}
