/*
 * Reads the farm settings as text, turns them into numbers, option words and folders, and
 * translates paths of this machine into paths on the nodes. Reading stops at the first value that
 * cannot be used, so the error names one problem. The path translation relies on the form that
 * reading leaves behind: both folders of the map empty, or both absolute and without trailing
 * slashes.
 */
#include "batch/slurm/SlurmFarmSettings.h"

#include <cctype>

#include "platform/krvlib/KRVDefaults.h"

namespace {

// A missing setting and an empty one look the same to the callers.
std::string text_setting(const char* key) {
    return KRVDefaults::inq_default(key, "").str();
}

// A whole number from 1 up, written with digits only; the default when the
// setting is not there.
bool count_setting(const char* key, int* value, std::string* error) {
    const std::string text = text_setting(key);
    if (text.empty()) {
        return true;
    }
    long long n = 0;
    for (char c : text) {
        // Testing n before each multiplication keeps it far from overflow: it is at most
        // 1000000000 there, so the next value is at most 10000000009, which the check after the
        // loop refuses.
        if (!std::isdigit(static_cast<unsigned char>(c)) || n > 1000000000) {
            n = -1;
            break;
        }
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 1000000000) {
        *error = "the setting " + std::string(key) + " must be a whole number from 1 up, not '" +
                 text + "'";
        return false;
    }
    *value = static_cast<int>(n);
    return true;
}

// Words separated by white space. For sbatch each must be an option
// (starting with '-', a value joined to it as in --account=shots): a word
// that is not one would be taken for the job's script.
bool options_setting(const char* key, bool options_only, std::vector<std::string>* words,
                     std::string* error) {
    const std::string text = text_setting(key);
    std::string word;
    // The index runs one past the end so that the last word is closed like the others. Quotes have
    // no special meaning: "--comment='a b'" splits into two words, and the second is refused for
    // sbatch.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            word += text[i];
            continue;
        }
        if (word.empty()) {
            continue;
        }
        if (options_only && word.front() != '-') {
            *error = "the setting " + std::string(key) + " holds '" + word +
                     "', which is not an option (options start with '-', their values joined "
                     "with '=')";
            return false;
        }
        words->push_back(word);
        word.clear();
    }
    return true;
}

// "/farm//" becomes "/farm", while "/" stays as it is.
std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

// Starting from a fresh object drops the values of an earlier read. After a false return some
// members may already be set, so none should be used.
bool SlurmFarmSettings::read(const std::string& default_corvane, std::string* error) {
    *this = SlurmFarmSettings();
    if (!count_setting(k_chunk_size, &chunk_size, error) ||
        !count_setting(k_cpus_per_task, &cpus_per_task, error) ||
        !options_setting(k_sbatch_options, true, &sbatch_options, error) ||
        !options_setting(k_corvane_options, false, &corvane_options, error)) {
        return false;
    }
    partition = text_setting(k_partition);
    corvane = text_setting(k_corvane);
    if (corvane.empty()) {
        corvane = default_corvane;
    } else if (corvane.front() != '/' && corvane.find('/') != std::string::npos) {
        // The tasks run in "/": a relative path would name a file there.
        *error = "the setting " + std::string(k_corvane) +
                 " must be a program name or an absolute path, not '" + corvane + "'";
        return false;
    }
    path_here = text_setting(k_path_here);
    path_on_nodes = text_setting(k_path_on_nodes);
    if (path_here.empty() != path_on_nodes.empty()) {
        *error = "the path map needs both " + std::string(k_path_here) + " and " + k_path_on_nodes;
        return false;
    }
    // The pairs hold pointers to the members, so trimming the slashes changes the members
    // themselves.
    for (const auto& [key, value] :
         {std::pair{k_path_here, &path_here}, std::pair{k_path_on_nodes, &path_on_nodes}}) {
        if (!value->empty() && value->front() != '/') {
            *error = "the setting " + std::string(key) + " must be an absolute folder, not '" +
                     *value + "'";
            return false;
        }
        *value = without_trailing_slashes(*value);
    }
    return true;
}

// The comparison is purely textual: links and ".." are not resolved.
std::string SlurmFarmSettings::inq_node_path(const std::string& path) const {
    if (path_here.empty()) {
        return path;
    }
    if (path == path_here) {
        return path_on_nodes;
    }
    // The closing slash keeps "/shots2/a" from counting as inside "/shots". With "/shots" mapped
    // to "/mnt/farm", "/shots/a/b" leaves "a/b" and gives "/mnt/farm/a/b".
    const std::string prefix = path_here == "/" ? "/" : path_here + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) {
        return path;
    }
    const std::string rest = path.substr(prefix.size());
    // A root folder already ends in its slash; adding another would give "//a" instead of "/a".
    return path_on_nodes == "/" ? "/" + rest : path_on_nodes + "/" + rest;
}
