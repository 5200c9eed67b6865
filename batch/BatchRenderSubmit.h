#pragma once
// BatchRenderSubmit: the interface through which a scene is handed to a
// batch-render queue. A plug-in registers a subclass together with a
// BatchRenderSubmitDescriptor that makes it; the program finds the first
// such descriptor in the class registry (inq_batch_render_submit).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BatchManager;
class BatchSceneInfo;

class BatchRenderSubmit : public KRVObject {
  public:
    BatchRenderSubmit();
    ~BatchRenderSubmit() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(BatchRenderSubmit)
    void storer(KRVOStream& os) override;

    // Queues the scene for rendering; true when the job was accepted. The
    // base writes an error line and answers false.
    virtual bool submit_render_job(const KRVString& scene_path, const BatchSceneInfo& info);

    // What a program can tell its user about a job it handed over with
    // scene_path. The folder the frames go to and the file the render's
    // report goes to: empty when the plug-in does not say (here).
    virtual KRVString inq_frames_folder(const KRVString& scene_path);
    virtual KRVString inq_report_path(const KRVString& scene_path);
    enum JobState { job_unknown = 0, job_running = 1, job_finished = 2, job_failed = 3 };
    // The state of the last job accepted for scene_path: job_unknown when
    // the plug-in does not follow its jobs (here) or none was accepted;
    // job_finished once every frame was written, job_failed when the job
    // ended otherwise.
    virtual JobState inq_job_state(const KRVString& scene_path);
    // The size in pixels the job for scene_path renders its frames at;
    // false when the plug-in does not say (here).
    virtual bool inq_frame_size(const KRVString& scene_path, int* width, int* height);

    // The process's submitter: made on the first call that finds a
    // registered BatchRenderSubmitDescriptor (the first in registration
    // order; when its factory gives nothing, no other is tried) and kept.
    // Null when there is none; the next call then looks again.
    static BatchRenderSubmit* inq_batch_render_submit();

  protected:
    explicit BatchRenderSubmit(KRVIStream& is);
    // The batch manager, for the plug-in's use.
    BatchManager* inq_batch_manager();

  private:
    static BatchRenderSubmit* our_batch_render_submit;
};
