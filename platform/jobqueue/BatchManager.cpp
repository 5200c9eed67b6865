/*
 * Starts programs with posix_spawn and keeps a table from job id to process id, state and exit
 * code. submit adds an entry as running; nothing watches the process afterwards, so the state
 * moves on only when inq_state, inq_exit_code or wait_for collects the exit status with waitpid.
 * The system hands out that status once, so it is stored in the entry. m_mutex guards the table
 * and the id counter.
 */
#include "platform/jobqueue/BatchManager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

BatchManager* BatchManager::inq_batch_manager() {
    // Never destroyed: jobs outlive any static tear-down order.
    static BatchManager* manager = new BatchManager;
    return manager;
}

BatchManager::~BatchManager() = default;

int BatchManager::submit(const BatchJob& job, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return -1;
    };
    if (job.program.empty()) {
        return fail("No program to run.");
    }
    const char* log = job.log_path.empty() ? "/dev/null" : job.log_path.c_str();
    // Opened here and not in the child, so a failure can be reported with its reason, and a
    // relative log path is resolved against the caller's folder, not working_directory. O_CLOEXEC
    // closes this descriptor in the child; the copies that dup2 makes on standard output and error
    // stay open.
    int log_fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log_fd < 0) {
        return fail("Cannot open the log " + std::string(log) + ": " + std::strerror(errno));
    }
    int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (null_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, null_fd, STDIN_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, log_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log_fd, STDERR_FILENO);
    if (!job.working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, job.working_directory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a Ctrl-C in the terminal that started the
    // program does not stop the render.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose number is the child's own process id.
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    // argv and envp hold bare pointers into job and environ, so those strings must stay unchanged
    // until the spawn call returns. The const_cast is there only because the spawn functions take
    // char* arrays.
    argv.push_back(const_cast<char*>(job.program.c_str()));
    for (const std::string& a : job.arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        envp.push_back(*e);
    }
    for (const std::string& e : job.environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    pid_t pid = -1;
    // "sh" has no slash and is searched for on $PATH; "/bin/sh" is used as it is.
    int rc = job.program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, job.program.c_str(), &actions, &attributes, argv.data(),
                                envp.data())
                 : posix_spawn(&pid, job.program.c_str(), &actions, &attributes, argv.data(),
                               envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(log_fd);
    if (null_fd >= 0) {
        ::close(null_fd);
    }
    // The spawn functions return the error number and need not set errno, hence strerror(rc).
    if (rc != 0) {
        return fail("Cannot start " + job.program + ": " + std::strerror(rc));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    int id = m_next_id++;
    // Creates the entry, which starts as job_running with exit code -1.
    m_jobs[id].pid = pid;
    return id;
}

// Collects the exit status if the job has ended. The caller must hold m_mutex. An entry that is no
// longer running is left alone, because its process id may already belong to another process.
void BatchManager::reap(Entry& entry, bool block) {
    if (entry.state != job_running) {
        return;
    }
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(entry.pid, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // With WNOHANG, 0 means the process is still running.
    if (done == 0) {
        return;
    }
    if (done < 0) {
        entry.state = job_failed;  // someone else reaped it; its fate is unknown
        return;
    }
    if (WIFEXITED(status)) {
        // Exit code 3 gives job_failed with 3 kept; a job ended by a signal fails with exit_code
        // still -1.
        entry.exit_code = WEXITSTATUS(status);
        entry.state = entry.exit_code == 0 ? job_finished : job_failed;
    } else {
        entry.state = job_failed;
    }
}

BatchManager::JobState BatchManager::inq_state(int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_jobs.find(id);
    if (it == m_jobs.end()) {
        return job_unknown;
    }
    reap(it->second, false);
    return it->second.state;
}

int BatchManager::inq_exit_code(int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_jobs.find(id);
    if (it == m_jobs.end()) {
        return -1;
    }
    reap(it->second, false);
    return it->second.exit_code;
}

// Copies the process id under the lock and waits without it, so other threads can submit and ask
// while this one blocks.
BatchManager::JobState BatchManager::wait_for(int id) {
    pid_t pid;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_jobs.find(id);
        if (it == m_jobs.end()) {
            return job_unknown;
        }
        if (it->second.state != job_running) {
            return it->second.state;
        }
        pid = it->second.pid;
    }
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_jobs[id];
    // inq_state may have collected the job during the wait and stored its result. The waitpid
    // above then fails, and the stored result is kept.
    if (entry.state == job_running) {
        if (done == pid && WIFEXITED(status)) {
            entry.exit_code = WEXITSTATUS(status);
            entry.state = entry.exit_code == 0 ? job_finished : job_failed;
        } else {
            entry.state = job_failed;
        }
    }
    return entry.state;
}
