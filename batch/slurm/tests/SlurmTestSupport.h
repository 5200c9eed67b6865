#pragma once
// What the farm plug-in's tests share: running a program and collecting its
// output, getting the farm submitter the way a user does (its plug-in folder
// first on the plug-in path), and settings set per test. Header only.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "batch/BatchRenderSubmit.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "tests/fixtures/BuildPaths.h"

extern char** environ;

struct ProgramRun {
    int exit_code = -1;  // -1: not started or ended by a signal
    std::string output;  // standard output and standard error
};

// Runs argv[0] (looked up on $PATH) with argv, with extra "NAME=value"
// entries added to the environment, and waits for it.
inline ProgramRun run_program(const std::vector<std::string>& argv,
                              const std::vector<std::string>& extra_env = {}) {
    ProgramRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.push_back(*e);
    }
    for (const std::string& e : extra_env) {
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.exit_code = WEXITSTATUS(status);
        }
    }
    ::close(fds[0]);
    return run;
}

// The submitter the process finds with the farm plug-in's folder first on
// the plug-in path and the built-in folder (the local plug-in) after it.
inline BatchRenderSubmit* farm_submitter() {
    setenv("CELVAN_PLUGIN_PATH", celvan_test::build_path("lib/celvan/plugins-farm").c_str(), 1);
    KRVDLLManager::init();
    return BatchRenderSubmit::inq_batch_render_submit();
}

// Every farm setting back to unset.
inline void clear_farm_settings() {
    for (const char* key :
         {"SlurmChunkSize", "SlurmPartition", "SlurmCorvane", "SlurmCpusPerTask",
          "SlurmSbatchOptions", "SlurmCorvaneOptions", "SlurmPathHere", "SlurmPathOnNodes"}) {
        KRVDefaults::remove_default(key);
    }
}

// The lines of a text (without their line breaks).
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
