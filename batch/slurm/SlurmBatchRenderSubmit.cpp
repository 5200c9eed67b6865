/*
 * Turns a scene into two Slurm jobs: an array that renders the frames in chunks, and a check job
 * that runs after it. submit_render_job validates the request, reads the farm settings, makes the
 * output folder, and then hands each script to sbatch on its standard input. The array goes first
 * because the check job's dependency needs its id. Refusals all pass through fail, which reports
 * them and returns false, and the member ids change only when both jobs were accepted.
 */
#include "batch/slurm/SlurmBatchRenderSubmit.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "batch/BatchRenderSubmitDescriptor.h"
#include "batch/BatchSceneInfo.h"
#include "batch/slurm/SlurmCommand.h"
#include "batch/slurm/SlurmFarmSettings.h"
#include "batch/slurm/SlurmJobScript.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVTextOStream.h"

namespace fs = std::filesystem;

namespace {

// sbatch retries an absent controller for about ten seconds before it gives
// up; these leave room for a slow one without hanging the caller.
constexpr double k_sbatch_timeout_seconds = 120;
constexpr double k_scancel_timeout_seconds = 60;

BatchRenderSubmit* make_slurm_submit() {
    return new SlurmBatchRenderSubmit;
}

// corvane beside this plug-in (lib/celvan/plugins-farm, programs in bin/),
// else the one on the nodes' $PATH.
std::string default_corvane() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&make_slurm_submit), &info) != 0 &&
        info.dli_fname != nullptr) {
        std::error_code ec;
        const fs::path plugin = fs::canonical(info.dli_fname, ec);
        fs::path dir = plugin.parent_path().parent_path().parent_path();
        // From <prefix>/lib/celvan/plugins-farm the first pass tries <prefix>/bin; the second pass
        // covers a library folder one level deeper.
        for (int up = 0; !ec && up < 2; ++up) {
            dir = dir.parent_path();
            const fs::path program = dir / "bin" / "corvane";
            if (::access(program.c_str(), X_OK) == 0) {
                return program.string();
            }
        }
    }
    return "corvane";
}

// The scene folder as an absolute path without a trailing '/': the tasks
// run elsewhere, and a name starting with '-' must not read as an option.
std::string absolute_scene_path(const std::string& given) {
    std::error_code ec;
    // With /work as the current folder, "a/../b//shot/" becomes "/work/b/shot/", and the loop
    // below drops the last slash. The normalising is purely textual and does not resolve symbolic
    // links.
    std::string path = fs::absolute(fs::path(given), ec).lexically_normal().string();
    if (ec) {
        path = given;
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// A job name squeue can show: the scene folder's name, other bytes as '_'.
std::string job_name(const std::string& scene, const char* suffix) {
    // filename() would be empty for a path ending in '/', so scene must already have been through
    // absolute_scene_path.
    std::string name = fs::path(scene).filename().string();
    for (char& c : name) {
        // The cast matters for bytes above 127: a negative char is outside the range isalnum
        // accepts.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') {
            c = '_';
        }
    }
    // The cut comes before the suffix is added, so "-check" survives a long name. "/a/shot 1" with
    // that suffix gives "celvan-shot_1-check".
    return "celvan-" + name.substr(0, 64) + suffix;
}

// One line from what a program printed: its lines joined, space trimmed.
std::string one_line(const std::string& text) {
    std::string line;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A space is only noted here and written when the next visible character arrives.
            // Leading and trailing space therefore vanish, and "  a\n b \n" becomes "a b".
            space = !line.empty();
            continue;
        }
        if (space) {
            line += ' ';
            space = false;
        }
        line += c;
    }
    return line;
}

// The job id of sbatch's "Submitted batch job <id>" answer; -1 without one.
long long submitted_job_id(const std::string& out) {
    const std::string answer = "Submitted batch job ";
    const std::size_t at = out.find(answer);
    if (at == std::string::npos) {
        return -1;
    }
    long long id = 0;
    std::size_t i = at + answer.size();
    const std::size_t digits_start = i;
    // Stops after 18 digits, since any number of that length fits in a long long and the
    // multiplication cannot overflow.
    while (i < out.size() && std::isdigit(static_cast<unsigned char>(out[i])) &&
           i - digits_start < 18) {
        id = id * 10 + (out[i] - '0');
        ++i;
    }
    // The answer text with no digit after it counts as no id, rather than as job 0.
    return i > digits_start ? id : -1;
}

// Runs sbatch with the script on its standard input. The job id, or -1 with
// *why set from what sbatch said.
long long run_sbatch(const std::vector<std::string>& args, const std::string& script,
                     std::string* why) {
    const SlurmCommand::Result r =
        SlurmCommand::run("sbatch", args, script, k_sbatch_timeout_seconds);
    // In these cases there is no usable exit status to judge, so the runner's own reason is passed
    // on.
    if (!r.started || r.timed_out || r.exit_code < 0) {
        *why = r.why;
        return -1;
    }
    // Success takes both a zero status and a readable id, because the later dependency and cancel
    // steps need the number.
    const long long id = r.exit_code == 0 ? submitted_job_id(r.out) : -1;
    if (id < 0) {
        // The reason is taken from the error output first, then from the standard output, and last
        // from the bare status number.
        std::string said = one_line(r.err);
        if (said.empty()) {
            said = one_line(r.out);
        }
        *why = said.empty() ? "sbatch ended with status " + std::to_string(r.exit_code) : said;
        if (r.exit_code == 0) {
            *why = "sbatch gave no job id: " + *why;
        }
    }
    return id;
}

// Registers the submitter when the plug-in loads.
[[maybe_unused]] const bool registered = [] {
    SlurmBatchRenderSubmit::inq_class_descriptor_s();
    return true;
}();

}  // namespace

const ClassDescriptor* SlurmBatchRenderSubmit::inq_class_descriptor_s() {
    static BatchRenderSubmitDescriptor cd("SlurmBatchRenderSubmit", "BatchRenderSubmit",
                                          &SlurmBatchRenderSubmit::reader, -1,
                                          ClassManager::inq_main(), &make_slurm_submit);
    return &cd;
}

const ClassDescriptor* SlurmBatchRenderSubmit::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVObject* SlurmBatchRenderSubmit::reader(KRVIStream& is) {
    return new SlurmBatchRenderSubmit(is);
}

SlurmBatchRenderSubmit::SlurmBatchRenderSubmit() = default;

SlurmBatchRenderSubmit::SlurmBatchRenderSubmit(KRVIStream& is) : BatchRenderSubmit(is) {}

SlurmBatchRenderSubmit::~SlurmBatchRenderSubmit() = default;

void SlurmBatchRenderSubmit::storer(KRVOStream& os) {
    BatchRenderSubmit::storer(os);
}

// Returns false in every case, so a caller can report and leave in one statement. An empty
// log_path limits the report to the error stream.
bool SlurmBatchRenderSubmit::fail(const std::string& scene, const std::string& log_path,
                                  const std::string& why) {
    const std::string line = "Farm render of '" + scene + "' not submitted: " + why + "\n";
    cerrp << line.c_str();
    if (!log_path.empty()) {
        std::ofstream log(log_path, std::ios::app);
        log << line;
    }
    return false;
}

KRVString SlurmBatchRenderSubmit::inq_frames_folder(const KRVString& scene_path) {
    return KRVString(absolute_scene_path(scene_path.str()) + ".frames");
}

KRVString SlurmBatchRenderSubmit::inq_report_path(const KRVString& scene_path) {
    return KRVString(absolute_scene_path(scene_path.str()) + ".frames.log");
}

bool SlurmBatchRenderSubmit::submit_render_job(const KRVString& scene_path,
                                               const BatchSceneInfo& info) {
    // Without a scene there is no place for a log beside it, so fail gets an empty log path.
    if (scene_path.str().empty()) {
        return fail("", "", "no scene folder was given");
    }
    // These names must be formed as in inq_frames_folder and inq_report_path, or users would be
    // pointed to the wrong place.
    const std::string scene = absolute_scene_path(scene_path.str());
    const std::string output_folder = scene + ".frames";
    const std::string log_path = output_folder + ".log";

    int first = 0, last = 0;
    info.inq_frame_range(&first, &last);
    // A single frame such as 5-5 passes; 0-4 and 7-3 are refused before anything is made or
    // queued.
    if (first < 1 || last < first) {
        return fail(scene, log_path,
                    "the frame range " + std::to_string(first) + "-" + std::to_string(last) +
                        " is empty or reversed (frames are numbered from 1)");
    }
    std::error_code ec;
    if (!fs::is_directory(scene, ec)) {
        return fail(scene, log_path, "the scene folder is not there");
    }
    SlurmFarmSettings settings;
    std::string why;
    if (!settings.read(default_corvane(), &why)) {
        return fail(scene, log_path, why);
    }
    // Made here, once, rather than by several tasks at the same moment.
    fs::create_directories(output_folder, ec);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists, as on a repeated render.
    if (ec) {
        return fail(scene, log_path,
                    "the folder " + output_folder + " cannot be made: " + ec.message());
    }

    SlurmJobScript::Frames frames;
    // Paths that go into the scripts are translated by inq_node_path, while the folder and log
    // this process touches keep their local names.
    frames.output_folder = settings.inq_node_path(output_folder);
    frames.log_path = settings.inq_node_path(log_path);
    frames.first = first;
    frames.last = last;
    // Widening before the subtraction keeps the count from overflowing int on a very wide range.
    const long long count = static_cast<long long>(last) - first + 1;
    // Rounds up so that a partial last chunk gets its own task: frames 3-7 are 5 frames, and with
    // chunks of 2 that makes (5 + 1) / 2 = 3 tasks. chunk_size must be at least 1.
    const long long tasks = (count + settings.chunk_size - 1) / settings.chunk_size;

    // Slurm's own output names are patterns ('%' is special), so the scripts
    // send their output to the log themselves. Options from the settings come
    // after the defaults they may replace and before those the render needs.
    auto common_args = [&](const char* suffix, int cpus) {
        std::vector<std::string> args = {"--job-name=" + job_name(scene, suffix),
                                         "--output=/dev/null", "--chdir=/"};
        args.insert(args.end(), settings.sbatch_options.begin(), settings.sbatch_options.end());
        if (!settings.partition.empty()) {
            args.push_back("--partition=" + settings.partition);
        }
        args.push_back("--cpus-per-task=" + std::to_string(cpus));
        return args;
    };
    std::vector<std::string> array_args = common_args("", settings.cpus_per_task);
    // One array index for each chunk, counted from 1: three tasks give "--array=1-3".
    array_args.push_back("--array=1-" + std::to_string(tasks));
    const long long array_id = run_sbatch(
        array_args,
        SlurmJobScript::render_script(settings.corvane, settings.corvane_options,
                                      settings.inq_node_path(scene), frames, settings.chunk_size),
        &why);
    if (array_id < 0) {
        return fail(scene, log_path, why);
    }

    std::vector<std::string> check_args = common_args("-check", 1);
    // afterany lets the check job start once the array has ended, whatever the outcome; afterok
    // would hold it back when a task failed.
    check_args.push_back("--dependency=afterany:" + std::to_string(array_id));
    const long long check_id = run_sbatch(check_args, SlurmJobScript::check_script(frames), &why);
    if (check_id < 0) {
        // The array is already queued at this point, so it is withdrawn before failure is
        // reported. If that fails too, the message keeps the job id so that the user can cancel it
        // by hand.
        const SlurmCommand::Result cancel =
            SlurmCommand::run("scancel", {std::to_string(array_id)}, "", k_scancel_timeout_seconds);
        const bool cancelled = cancel.started && cancel.exit_code == 0;
        return fail(scene, log_path,
                    "the check job was refused (" + why + "); the render job " +
                        std::to_string(array_id) +
                        (cancelled ? " was cancelled"
                                   : " could not be cancelled: " +
                                         one_line(cancel.why.empty() ? cancel.err : cancel.why)));
    }

    // Both ids are set together, so they belong to the same submission, and a refused one leaves
    // the previous pair in place.
    m_array_job_id = array_id;
    m_check_job_id = check_id;
    std::ofstream log(log_path, std::ios::app);
    log << "Farm render of '" << scene << "' frames " << first << "-" << last << ": job array "
        << array_id << " (" << tasks << (tasks == 1 ? " task" : " tasks") << " of up to "
        << settings.chunk_size << " frames), check job " << check_id << "\n";
    return true;
}
