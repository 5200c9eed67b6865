#pragma once
// SlurmCommand: runs one Slurm client program (sbatch, scancel) with a list
// of arguments, never through a shell, gives it a text on standard input and
// collects what it prints, within a time limit.

#include <string>
#include <vector>

class SlurmCommand {
  public:
    struct Result {
        // False when the program could not be started at all (not found, not
        // executable); why says why.
        bool started = false;
        // The program was still running at the time limit and was killed.
        bool timed_out = false;
        // Its exit status; -1 when it was ended by a signal or not started.
        int exit_code = -1;
        std::string out;  // what it wrote on standard output
        std::string err;  // what it wrote on standard error
        std::string why;
    };

    // Runs program (looked up on $PATH when it holds no '/') with args in
    // the root folder (the caller's folder may be a scene's, or gone),
    // writing input to its standard input and then closing it. Waits at most
    // timeout_seconds for it to end, then kills it. Its output is capped at
    // a megabyte per stream; the rest is read and dropped.
    static Result run(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, double timeout_seconds);
};
