// Writing and reading an object tree through the binary stream.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/tests/StreamFixtures.h"

namespace {

// Times writing a tree of linked objects to a binary stream and rebuilding it from the bytes. Both
// benchmarks build the same tree before their timed loop, so its construction is not measured.
std::unique_ptr<TNode> make_tree(int breadth, int depth) {
    auto root = std::make_unique<TNode>("root");
    std::vector<TNode*> level{root.get()};
    // Each pass adds one level: breadth 8 and depth 4 give 1 + 8 + 64 + 512 + 4096 = 4681 nodes,
    // and depth 0 leaves the root alone.
    for (int d = 0; d < depth; ++d) {
        std::vector<TNode*> next;
        for (TNode* n : level) {
            for (int i = 0; i < breadth; ++i) {
                TNode* c = n->add_child(new TNode("child"));
                // The link back to the root makes the object graph cyclic.
                c->partner = root.get();
                next.push_back(c);
            }
        }
        level = next;
    }
    return root;
}

void BM_WriteTree(benchmark::State& state) {
    auto root = make_tree(8, 4);
    for (auto _ : state) {
        BinOStream os;
        os.insert_with_class_hdr(root.get());
        benchmark::DoNotOptimize(os.inq_bytes().size());
    }
}
BENCHMARK(BM_WriteTree);

void BM_ReadTree(benchmark::State& state) {
    auto root = make_tree(8, 4);
    BinOStream os;
    os.insert_with_class_hdr(root.get());
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    state.SetBytesProcessed(0);
    for (auto _ : state) {
        KRVIStream is(bytes);
        // Ownership ends with each pass, so deleting the object read back is timed too.
        std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadTree);

}  // namespace

BENCHMARK_MAIN();
