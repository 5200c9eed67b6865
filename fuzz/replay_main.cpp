// Runs a fuzz target's entry point over files, without libFuzzer, so every
// ordinary build checks the seed corpora and any saved crash inputs.
//
//   <target>_replay <file or folder>...

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

static int run_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    // Every prefix too: truncated files are the commonest damage.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        LLVMFuzzerTestOneInput(bytes.data(), n);
    }
    return 1;
}

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p)) {
                if (e.is_regular_file()) {
                    files += run_file(e.path());
                }
            }
        } else if (fs::exists(p)) {
            files += run_file(p);
        }
    }
    std::cout << "replayed " << files << " files\n";
    return files > 0 ? 0 : 1;
}
