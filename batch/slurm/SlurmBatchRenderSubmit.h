#pragma once
// SlurmBatchRenderSubmit: the farm batch-render submitter. It spreads a
// scene's frames over a Slurm cluster as one job array, each task rendering a
// chunk of frames with corvane on a node, followed by a job that checks that
// every frame was written.
//
// The layout is the local submitter's: the frames of "<folder>/<name>" go to
// "<folder>/<name>.frames", and what is said about the render (the job ids
// here; corvane's reports and the final count on the nodes) to the log
// "<folder>/<name>.frames.log". The nodes must see the scene's folder, under
// the same path or the one the path map gives. The plug-in is installed in
// lib/celvan/plugins-farm: a user whose CELVAN_PLUGIN_PATH names that folder
// gets it before the local submitter. docs/farm-rendering.md has the
// settings.

#include <string>

#include "batch/BatchRenderSubmit.h"

class SlurmBatchRenderSubmit : public BatchRenderSubmit {
  public:
    SlurmBatchRenderSubmit();
    ~SlurmBatchRenderSubmit() override;

    // The class record is a BatchRenderSubmitDescriptor, registered when
    // the plug-in loads, through which the program finds this submitter.
    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    explicit SlurmBatchRenderSubmit(KRVIStream& is);
    void storer(KRVOStream& os) override;

    // Submits the frame range of info for the scene folder scene_path (a
    // relative path is taken from the current folder): an sbatch job array
    // of one task per chunk of frames, then a job that runs after every task
    // has ended and fails when a frame is missing. True only when sbatch
    // accepted both; their ids go to the log. Otherwise false, nothing stays
    // queued (the array is cancelled when the second job is refused), and
    // one line giving the reason (sbatch's own message when it refused) goes
    // to the log when it can be written and to the error stream: for an
    // empty or reversed range, a scene folder that is not there, an unusable
    // setting, a missing sbatch or a controller that does not answer.
    bool submit_render_job(const KRVString& scene_path, const BatchSceneInfo& info) override;

    // "<scene>.frames" and "<scene>.frames.log", the scene path made
    // absolute as for a submission. The farm's jobs are not followed here:
    // their state is job_unknown (the log says how they went).
    KRVString inq_frames_folder(const KRVString& scene_path) override;
    KRVString inq_report_path(const KRVString& scene_path) override;

    // The ids sbatch gave the last submission's array and check jobs; -1
    // before the first accepted one.
    long long inq_last_array_job_id() const { return m_array_job_id; }
    long long inq_last_check_job_id() const { return m_check_job_id; }

  private:
    bool fail(const std::string& scene, const std::string& log_path, const std::string& why);

    long long m_array_job_id = -1;
    long long m_check_job_id = -1;
};
