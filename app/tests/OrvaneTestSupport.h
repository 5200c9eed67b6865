#pragma once
// Shared pieces of Orvane's application tests: a test program class with a
// recording batch submitter and visible exit requests, the example scene
// made by the real maker, and small file helpers.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "batch/BatchRenderSubmit.h"
#include "batch/BatchSceneInfo.h"
#include "platform/krvlib/ChangeEvt.h"

namespace orvanetest {

// A submitter that keeps what Output handed it. Its answers about a job
// (accepted or not, frames folder, report, state) are the test's.
class RecordingSubmit : public BatchRenderSubmit {
  public:
    bool submit_render_job(const KRVString& path, const BatchSceneInfo& info) override;
    KRVString inq_frames_folder(const KRVString&) override { return frames_folder; }
    KRVString inq_report_path(const KRVString&) override { return report; }
    JobState inq_job_state(const KRVString&) override { return state; }
    bool inq_frame_size(const KRVString&, int* w, int* h) override {
        *w = size[0];
        *h = size[1];
        return size[0] > 0;
    }
    bool accept = true;
    int size[2] = {0, 0};  // the frame size it tells; 0: it does not say
    KRVString frames_folder;
    KRVString report;
    JobState state = job_unknown;
    int jobs = 0;
    KRVString path;
    bool path_existed = false;
    int frames[2] = {0, 0};
    int selected[2] = {0, 0};
    int keys[2] = {0, 0};
};

class TestOrvaneApp : public OrvaneApp {
  public:
    void request_exit(int code) override;
    void orderfront_colour_prefs_panel() override;
    BatchRenderSubmit* inq_batch_render_submit() override { return submitter; }

    BatchRenderSubmit* submitter = nullptr;  // null: no plug-in
    std::vector<int> exit_codes;
    int colour_prefs_shown = 0;
    // With this on, the Preferences dialog really opens (it is counted too).
    bool open_colour_prefs = false;
};

// An edit that changes an int, for undo tests.
class SetIntEvt : public ChangeEvt {
  public:
    SetIntEvt(int* target, int value);

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    int* m_target;
    int m_old;
    int m_new;
};

// A fresh scratch folder for one test.
std::string scratch_folder(const std::string& name);
// Makes the example scene at 64 x 48 in folder with the program the
// README names; answers the scene folder's path ("" on failure).
std::string make_example_scene(const std::string& folder);
// Runs this test program again in a child process with only the named
// test and env (e.g. "NAME=1") set; answers the exit status and fills out
// with its standard output. The child test checks the variable to know it
// is the child.
int run_child_test(const std::string& test, const std::string& env, std::string& out);
// Every file below folder with its bytes, by relative path.
std::map<std::string, std::string> snapshot(const std::string& folder);

}  // namespace orvanetest
