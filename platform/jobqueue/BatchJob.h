#pragma once
// BatchJob: one program run that a BatchManager starts in the background.
//
// The program is started with an argument list, never through a shell, so
// nothing in a scene name or path can change what runs.

#include <string>
#include <vector>

struct BatchJob {
    // The program: an absolute path, or a name looked up on $PATH.
    std::string program;
    // The arguments after the program name.
    std::vector<std::string> arguments;
    // Standard output and standard error go to this file (appended to;
    // made when missing). Empty: /dev/null.
    std::string log_path;
    // The job's working folder; empty: the caller's.
    std::string working_directory;
    // Extra environment settings ("NAME=value") on top of the caller's.
    std::vector<std::string> environment;
};
