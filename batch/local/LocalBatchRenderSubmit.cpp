/*
 * Renders a scene by starting corvane as a background job of the batch manager. submit_render_job
 * builds the command line, writes it to the log, starts the job and records its id under the scene
 * path; inq_job_state later looks that id up and translates the manager's state. The frames folder
 * and log path are derived from the scene path alone, so they can be asked for before a job
 * exists.
 */
#include "batch/local/LocalBatchRenderSubmit.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "batch/BatchRenderSubmitDescriptor.h"
#include "batch/BatchSceneInfo.h"
#include "platform/jobqueue/BatchManager.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "render/CommandOutput.h"

namespace {

BatchRenderSubmit* make_local_submit() {
    return new LocalBatchRenderSubmit;
}

// corvane beside this plug-in: plug-ins live in lib/celvan/plugins, programs
// in bin/, in the build tree as in an install.
std::string corvane_program() {
    Dl_info info{};
    // dladdr tells which loaded file contains make_local_submit, which is this plug-in itself,
    // wherever it was installed.
    if (dladdr(reinterpret_cast<void*>(&make_local_submit), &info) != 0 &&
        info.dli_fname != nullptr) {
        std::error_code ec;
        // Resolves symbolic links, so the search starts from the plug-in's real place. On failure
        // ec is set and the loop below does not run.
        const std::filesystem::path plugin = std::filesystem::canonical(info.dli_fname, ec);
        // <prefix>/<libdir>/celvan/plugins, where libdir is "lib" or, on
        // some installs, "lib/<architecture>".
        std::filesystem::path dir = plugin.parent_path().parent_path().parent_path();
        // For /opt/x/lib/celvan/plugins/p.so dir starts as /opt/x/lib and the first pass tries
        // /opt/x/bin/corvane. With lib/<architecture> the first pass looks under /opt/x/lib and
        // the second reaches /opt/x/bin/corvane.
        for (int up = 0; !ec && up < 2; ++up) {
            dir = dir.parent_path();
            const std::filesystem::path program = dir / "bin" / "corvane";
            if (::access(program.c_str(), X_OK) == 0) {
                return program.string();
            }
        }
    }
    return "corvane";
}

// Registers the submitter when the plug-in loads.
[[maybe_unused]] const bool registered = [] {
    LocalBatchRenderSubmit::inq_class_descriptor_s();
    return true;
}();

}  // namespace

const ClassDescriptor* LocalBatchRenderSubmit::inq_class_descriptor_s() {
    // Built once, on the first call, which the registered initialiser above makes while the
    // plug-in loads.
    static BatchRenderSubmitDescriptor cd("LocalBatchRenderSubmit", "BatchRenderSubmit",
                                          &LocalBatchRenderSubmit::reader, -1,
                                          ClassManager::inq_main(), &make_local_submit);
    return &cd;
}

const ClassDescriptor* LocalBatchRenderSubmit::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* LocalBatchRenderSubmit::reader(KRVIStream& is) {
    return new LocalBatchRenderSubmit(is);
}

LocalBatchRenderSubmit::LocalBatchRenderSubmit() = default;

LocalBatchRenderSubmit::LocalBatchRenderSubmit(KRVIStream& is) : BatchRenderSubmit(is) {}

LocalBatchRenderSubmit::~LocalBatchRenderSubmit() = default;

void LocalBatchRenderSubmit::storer(KRVOStream& os) {
    BatchRenderSubmit::storer(os);
}

KRVString LocalBatchRenderSubmit::inq_output_folder(const KRVString& scene_path) {
    std::string path = scene_path.str();
    // Without this, "/a/shot/" would give "/a/shot/.frames", inside the scene, instead of
    // "/a/shot.frames". The size test keeps a lone "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return KRVString(path + ".frames");
}

KRVString LocalBatchRenderSubmit::inq_log_path(const KRVString& scene_path) {
    return KRVString(inq_output_folder(scene_path).str() + ".log");
}

bool LocalBatchRenderSubmit::submit_render_job(const KRVString& scene_path,
                                               const BatchSceneInfo& info) {
    int first = 0, last = 0;
    info.inq_frame_range(&first, &last);
    BatchJob job;
    job.program = corvane_program();
    // The range is one argument: first 3 and last 7 give "3-7".
    job.arguments = {"image", "-o", inq_output_folder(scene_path).str(),
                     std::to_string(first) + "-" + std::to_string(last), scene_path.str()};
    job.log_path = inq_log_path(scene_path).str();
    {
        // Append mode keeps the reports of earlier renders. The enclosing block closes the file
        // before the job is submitted, so this heading comes ahead of what the job writes.
        std::ofstream log(job.log_path, std::ios::app);
        log << "Batch render of " << scene_path.str() << ": " << job.program;
        for (const std::string& a : job.arguments) {
            log << " " << a;
        }
        log << "\n";
    }
    std::string error;
    const int id = inq_batch_manager()->submit(job, &error);
    // A negative id means that no job was started, and error then holds the text reported below.
    if (id < 0) {
        cerrp << "Batch render of '" << scene_path << "' could not start: " << error << "\n";
        std::ofstream log(job.log_path, std::ios::app);
        log << "Could not start: " << error << "\n";
        return false;
    }
    // Reached only after a successful start, so a failed attempt leaves the ids of earlier jobs,
    // and the states reported for them, unchanged.
    m_last_job_id = id;
    // The key is the path exactly as given, so a state query must spell it the same way. A second
    // submission of the same path replaces the first id.
    m_jobs[scene_path.str()] = id;
    return true;
}

KRVString LocalBatchRenderSubmit::inq_frames_folder(const KRVString& scene_path) {
    return inq_output_folder(scene_path);
}

KRVString LocalBatchRenderSubmit::inq_report_path(const KRVString& scene_path) {
    return inq_log_path(scene_path);
}

BatchRenderSubmit::JobState LocalBatchRenderSubmit::inq_job_state(const KRVString& scene_path) {
    const auto it = m_jobs.find(scene_path.str());
    if (it == m_jobs.end()) {
        return job_unknown;
    }
    switch (inq_batch_manager()->inq_state(it->second)) {
        case BatchManager::job_running:
            return job_running;
        case BatchManager::job_finished:
            return job_finished;
        case BatchManager::job_failed:
            return job_failed;
        default:
            return job_unknown;
    }
}

bool LocalBatchRenderSubmit::inq_frame_size(const KRVString&, int* width, int* height) {
    // Either pointer may be null when the caller wants just one of the two sizes.
    if (width != nullptr) {
        *width = CommandOutput::default_width;
    }
    if (height != nullptr) {
        *height = CommandOutput::default_height;
    }
    return true;
}
