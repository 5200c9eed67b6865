#pragma once
// SlurmJobScript: the two batch scripts of a farm render, as sh text for
// sbatch's standard input.
//
// The render script is the body of a job array: task k renders the k-th
// chunk of the frame range with corvane, leaving out the frames already
// written whole, so a render run again does only what is missing. The check
// script runs after the array: it counts the frames of the range written
// whole, appends "<n> of <m> frames rendered" and the missing frame numbers
// to the log, and fails when any is missing. Both append everything they and
// corvane print to the log.
//
// Every path, name and option is written into the scripts as one
// single-quoted word (quote), so nothing in it is ever read by the shell.

#include <string>
#include <vector>

class SlurmJobScript {
  public:
    // What both scripts work on, with paths as the nodes see them.
    struct Frames {
        std::string output_folder;  // frames are <folder>/<nnnn>.<type>
        std::string log_path;
        int first = 1;
        int last = 1;
    };

    // s as one sh word: in single quotes, each ' written as '\''. Any byte
    // but NUL (a line break, $, `, \, a leading -) comes through unchanged.
    static std::string quote(const std::string& s);

    // The array task script: corvane_options go before corvane's own "-o
    // folder range scene"; chunk frames per task.
    static std::string render_script(const std::string& corvane,
                                     const std::vector<std::string>& corvane_options,
                                     const std::string& scene, const Frames& frames, int chunk);
    // The script that checks the frames after the array.
    static std::string check_script(const Frames& frames);
};
