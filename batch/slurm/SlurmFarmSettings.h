#pragma once
// SlurmFarmSettings: the settings of farm rendering, read from the current
// program's settings file (KRVDefaults) and checked before anything is
// submitted. docs/farm-rendering.md describes each key.

#include <string>
#include <vector>

class SlurmFarmSettings {
  public:
    static constexpr const char* k_chunk_size = "SlurmChunkSize";
    static constexpr const char* k_partition = "SlurmPartition";
    static constexpr const char* k_corvane = "SlurmCorvane";
    static constexpr const char* k_cpus_per_task = "SlurmCpusPerTask";
    static constexpr const char* k_sbatch_options = "SlurmSbatchOptions";
    static constexpr const char* k_corvane_options = "SlurmCorvaneOptions";
    static constexpr const char* k_path_here = "SlurmPathHere";
    static constexpr const char* k_path_on_nodes = "SlurmPathOnNodes";

    // Reads every setting; default_corvane is the program used when
    // SlurmCorvane is not set. False, with one line in *error naming the
    // setting and its value, when a value cannot be used: a chunk size or
    // thread count that is not a whole number from 1 up, an sbatch option
    // that does not start with '-', a corvane path that is not absolute and holds a
    // '/', or a path map with only one side or a side that is not absolute.
    bool read(const std::string& default_corvane, std::string* error);

    // Where a path of this machine is on the nodes: the path map applied
    // when path is the folder SlurmPathHere or lies under it, else path.
    std::string inq_node_path(const std::string& path) const;

    int chunk_size = 10;
    std::string partition;  // empty: the cluster's default partition
    std::string corvane;
    int cpus_per_task = 1;
    std::vector<std::string> sbatch_options;
    std::vector<std::string> corvane_options;
    std::string path_here, path_on_nodes;  // both empty: no map
};
