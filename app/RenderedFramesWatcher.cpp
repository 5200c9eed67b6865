/*
 * Turns a submitter's answers about a render into notices and polls the jobs whose state it can
 * tell. job_handed_over puts such a job in m_jobs and starts the timer; each tick runs check_jobs,
 * which takes ended jobs out of the list and tells their outcome. Every notice goes through tell,
 * whose m_telling flag makes check_jobs return while one is being read.
 */
#include "app/RenderedFramesWatcher.h"

#include <string>
#include <utility>

#include "batch/BatchRenderSubmit.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/TimedEvent.h"

namespace {

// Frames 1 to 24 of a scene "walk" give "frames 1 to 24 of walk"; the opening and the finishing
// notice share this wording.
std::string frames_of(int first, int last, const KRVString& scene_name) {
    return "frames " + std::to_string(first) + " to " + std::to_string(last) + " of " +
           scene_name.str();
}

}  // namespace

RenderedFramesWatcher::RenderedFramesWatcher() = default;

// Defined here, where TimedEvent is complete: the unique_ptr must be able to delete it.
RenderedFramesWatcher::~RenderedFramesWatcher() = default;

bool RenderedFramesWatcher::inq_checking() const {
    return m_timer != nullptr && m_timer->inq_is_running();
}

void RenderedFramesWatcher::job_handed_over(BatchRenderSubmit* submitter,
                                            const KRVString& scratch_path,
                                            const KRVString& scene_name, int first, int last) {
    if (submitter == nullptr) {
        return;
    }
    Job job;
    job.submitter = submitter;
    job.scratch_path = scratch_path;
    job.scene_name = scene_name;
    job.folder = submitter->inq_frames_folder(scratch_path);
    job.report = submitter->inq_report_path(scratch_path);
    job.first = first;
    job.last = last;
    // Any state but job_unknown counts, even an end already reached: the check after the notice
    // then tells of it.
    const bool followed = submitter->inq_job_state(scratch_path) != BatchRenderSubmit::job_unknown;

    std::string message = "Rendering " + frames_of(first, last, scene_name);
    int width = 0;
    int height = 0;
    if (submitter->inq_frame_size(scratch_path, &width, &height)) {
        message += " at " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    }
    message += ".\n";
    if (job.folder.is_null()) {
        message += "The batch-render plug-in decides where the frames go.";
    } else {
        message += "The frames go to the folder " + job.folder.str() + ".";
    }
    // The report is named here only for a job that is not followed; a followed one names it if it
    // fails.
    if (followed) {
        message += "\nYou are told when the render ends.";
    } else if (!job.report.is_null()) {
        message += "\nThe render reports how it goes in " + job.report.str() + ".";
    }
    if (followed) {
        m_jobs.push_back(job);
        if (m_timer == nullptr) {
            // Made for the first followed job and kept for later ones. The callback holds this,
            // which is sound because the watcher owns the timer.
            m_timer = std::make_unique<TimedEvent>([this] { check_jobs(); });
        }
        if (!m_timer->inq_is_running()) {
            m_timer->start_timer(check_period);
        }
    }
    tell(message);
    // A job over before the notice was read is told of at once.
    if (followed) {
        check_jobs();
    }
}

void RenderedFramesWatcher::job_refused(BatchRenderSubmit* submitter, const KRVString& scratch_path,
                                        const KRVString& scene_name) {
    std::string message =
        "The frames of " + scene_name.str() + " could not be handed over for rendering.";
    // Without a submitter the refusal is still told, just with no report to point to.
    const KRVString report =
        submitter != nullptr ? submitter->inq_report_path(scratch_path) : KRVString();
    if (!report.is_null()) {
        message += "\nThe reason is in " + report.str() + ".";
    }
    tell(message);
}

void RenderedFramesWatcher::tell(const std::string& message) {
    // A notice waits for its reader with the events running, the timer's
    // checks among them: an end told then would cover the notice still
    // being read, and be read before it.
    m_telling = true;
    ui_run_alert_panel(message.c_str(), "Rendered Frames", "OK");
    m_telling = false;
}

void RenderedFramesWatcher::check_jobs() {
    if (m_telling) {
        return;
    }
    // Take the ended jobs out first, so that each is told once.
    std::vector<std::pair<Job, BatchRenderSubmit::JobState>> ended;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        const BatchRenderSubmit::JobState state = it->submitter->inq_job_state(it->scratch_path);
        // Only job_running keeps a job in the list; a state that has become job_unknown ends it
        // too, and is told as a failure below.
        if (state == BatchRenderSubmit::job_running) {
            ++it;
            continue;
        }
        // Copied before the erase destroys it; erase then gives the next job, so the iterator is
        // not advanced here.
        ended.emplace_back(*it, state);
        it = m_jobs.erase(it);
    }
    // job_handed_over starts the stopped timer again when another job is followed.
    if (m_jobs.empty() && m_timer != nullptr) {
        m_timer->stop_timer();
    }
    for (const auto& [job, state] : ended) {
        std::string message;
        if (state == BatchRenderSubmit::job_finished) {
            message = "The " + frames_of(job.first, job.last, job.scene_name) + " are rendered";
            message += job.folder.is_null() ? "." : ", in the folder " + job.folder.str() + ".";
        } else {
            message = "Rendering the frames of " + job.scene_name.str() + " failed.";
            if (!job.report.is_null()) {
                message += "\nThe report is " + job.report.str() + ".";
            }
            if (!job.folder.is_null()) {
                message += "\nThe frames rendered are in the folder " + job.folder.str() + ".";
            }
        }
        tell(message);
    }
}
