// Start-up of the suite's programs as processes, each timed from fork to
// the state that ends the start:
// - corvane printing its usage (no arguments) and exiting;
// - orvane, pigmora and folvane showing their first window on the offscreen
//   platform, found by window_shown_probe.so (preloaded into the program),
//   which ends the process the moment that window is shown.
// Every figure includes the dynamic linker's work. The goals: corvane's
// usage under 0.08 s, a window under 0.25 s.
//
// The programs are taken from the folder of this benchmark, or from the
// folder named by BENCH_PROGRAM_DIR (another build's bin/, to compare two
// builds on one machine in one run); the probe always from this build.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The exit status window_shown_probe gives once the first window is shown.
constexpr int k_shown_status = 42;

std::filesystem::path this_folder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

std::filesystem::path program_folder() {
    const char* dir = std::getenv("BENCH_PROGRAM_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : this_folder();
}

// Runs program with its output thrown away and extra entries added to the
// environment; answers its exit status, or -1 when it did not exit.
int run(const std::string& program, const std::vector<std::string>& extra_env) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (const std::string& entry : extra_env) {
            ::putenv(const_cast<char*>(entry.c_str()));
        }
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

void BM_CorvaneUsage(benchmark::State& state) {
    const std::string program = (program_folder() / "corvane").string();
    for (auto _ : state) {
        // Printing the usage ends with a non-zero status; only a failure to
        // start at all spoils the figure.
        const int status = run(program, {});
        if (status < 0 || status == 127) {
            state.SkipWithError(("cannot run " + program).c_str());
            break;
        }
    }
}

void window_shown(benchmark::State& state, const char* name) {
    const std::string program = (program_folder() / name).string();
    const std::string probe = (this_folder() / "window_shown_probe.so").string();
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" + probe};
    for (auto _ : state) {
        if (run(program, env) != k_shown_status) {
            state.SkipWithError((std::string(name) + " ended before showing a window").c_str());
            break;
        }
    }
}

void BM_OrvaneWindowShown(benchmark::State& state) {
    window_shown(state, "orvane");
}
void BM_PigmoraWindowShown(benchmark::State& state) {
    window_shown(state, "pigmora");
}
void BM_FolvaneWindowShown(benchmark::State& state) {
    window_shown(state, "folvane");
}

}  // namespace

BENCHMARK(BM_CorvaneUsage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrvaneWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PigmoraWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolvaneWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
