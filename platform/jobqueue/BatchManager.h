#pragma once
// BatchManager: starts batch jobs as background processes and follows them.
//
// There is one per process (inq_batch_manager). A job keeps running when the
// program that started it quits; while the program runs, it can ask after the
// job by the id submit() gave. Safe to use from any thread.

#include <sys/types.h>
#include <map>
#include <mutex>
#include <string>

#include "platform/jobqueue/BatchJob.h"

class BatchManager {
  public:
    enum JobState { job_unknown = 0, job_running = 1, job_finished = 2, job_failed = 3 };

    static BatchManager* inq_batch_manager();

    BatchManager() = default;
    BatchManager(const BatchManager&) = delete;
    BatchManager& operator=(const BatchManager&) = delete;
    ~BatchManager();

    // Starts the job. Answers its id (above 0), or -1 with the reason in
    // *error when the log cannot be opened or the program cannot be started.
    int submit(const BatchJob& job, std::string* error);
    // The state of a job this manager started; job_unknown for other ids.
    JobState inq_state(int id);
    // The exit code of a finished job (-1 while running, for unknown ids,
    // or when the job was ended by a signal).
    int inq_exit_code(int id);
    // Waits for a job to end and answers its state. Meant for tests and for
    // programs that want to block.
    JobState wait_for(int id);

  private:
    struct Entry {
        pid_t pid = -1;
        JobState state = job_running;
        int exit_code = -1;
    };
    void reap(Entry& entry, bool block);

    std::mutex m_mutex;
    std::map<int, Entry> m_jobs;
    int m_next_id = 1;
};
