#pragma once
// LocalBatchRenderSubmit: the default batch-render submitter. It renders a
// submitted scene on this machine, in the background, with corvane.
//
// The frames of "<folder>/<name>" go to the folder "<folder>/<name>.frames"
// and corvane's report to the log file "<folder>/<name>.frames.log" beside
// it; the job goes on when the program that submitted it quits. corvane is
// the one installed beside this plug-in (bin/ next to lib/), else the first
// on $PATH.

#include <map>
#include <string>

#include "batch/BatchRenderSubmit.h"

class LocalBatchRenderSubmit : public BatchRenderSubmit {
  public:
    LocalBatchRenderSubmit();
    ~LocalBatchRenderSubmit() override;

    // The class record is a BatchRenderSubmitDescriptor, registered when
    // the plug-in loads, through which the program finds this submitter.
    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    explicit LocalBatchRenderSubmit(KRVIStream& is);
    void storer(KRVOStream& os) override;

    // Starts corvane for the frame range of info. False, with the reason on
    // the error stream and in the log when it can be written, when the
    // program cannot be started.
    bool submit_render_job(const KRVString& scene_path, const BatchSceneInfo& info) override;

    // The id of the last job started (for BatchManager queries); -1 before.
    int inq_last_job_id() const { return m_last_job_id; }

    // inq_output_folder and inq_log_path of scene_path.
    KRVString inq_frames_folder(const KRVString& scene_path) override;
    KRVString inq_report_path(const KRVString& scene_path) override;
    // The state of corvane's run for the last job started for scene_path: a
    // run that ended with a code other than 0 failed.
    JobState inq_job_state(const KRVString& scene_path) override;
    // corvane's frame size without a size option: the job gives none.
    bool inq_frame_size(const KRVString& scene_path, int* width, int* height) override;

    // Where the frames and the log of a scene go.
    static KRVString inq_output_folder(const KRVString& scene_path);
    static KRVString inq_log_path(const KRVString& scene_path);

  private:
    int m_last_job_id = -1;
    // The last job started for each scene path.
    std::map<std::string, int> m_jobs;
};
