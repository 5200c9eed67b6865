#pragma once
// RenderedFramesWatcher: what Orvane tells its user about the renders that
// Tools > Output > Rendered Frames hands to the batch-render plug-in.
//
// When a job is handed over, a notice (title "Rendered Frames") names the
// frames and the folder they go to, as the plug-in gives it; a job the
// plug-in refused is reported too. A job whose state the plug-in can tell
// is then followed: check_jobs, run every two seconds by a timer while a
// job is followed, asks after each one and tells the user when it has
// ended, with the folder of its frames or, when it failed, its report.
//
// User-interface thread only. The submitters given must outlive the jobs
// followed through them (the program's lives to its end).

#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class BatchRenderSubmit;
class TimedEvent;

class RenderedFramesWatcher {
  public:
    static constexpr double check_period = 2.0;

    RenderedFramesWatcher();
    RenderedFramesWatcher(const RenderedFramesWatcher&) = delete;
    RenderedFramesWatcher& operator=(const RenderedFramesWatcher&) = delete;
    ~RenderedFramesWatcher();

    // submitter accepted the scene copy at scratch_path, frames first to
    // last, of the scene the user knows as scene_name: says where the
    // frames go and follows the job when its state can be told.
    void job_handed_over(BatchRenderSubmit* submitter, const KRVString& scratch_path,
                         const KRVString& scene_name, int first, int last);
    // submitter refused it: says so, with where its report is when known.
    void job_refused(BatchRenderSubmit* submitter, const KRVString& scratch_path,
                     const KRVString& scene_name);
    // Tells the user of every followed job that has ended, and stops
    // following it. Does nothing while one of this watcher's notices is up:
    // the jobs are checked again once it is read.
    void check_jobs();

    int inq_followed_count() const { return static_cast<int>(m_jobs.size()); }
    bool inq_checking() const;

  private:
    struct Job {
        BatchRenderSubmit* submitter = nullptr;
        KRVString scratch_path;
        KRVString scene_name;
        KRVString folder;
        KRVString report;
        int first = 1;
        int last = 1;
    };

    void tell(const std::string& message);

    std::vector<Job> m_jobs;
    std::unique_ptr<TimedEvent> m_timer;
    bool m_telling = false;  // a notice of this watcher is up
};
