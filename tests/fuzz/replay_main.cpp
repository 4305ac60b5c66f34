// Replays the device fuzzer's corpus without libFuzzer: every file of the directories
// (or the files) named on the command line goes through LLVMFuzzerTestOneInput once.
// At the end the device is shut down and no device object may be left alive.
#include "d3d9/standin.h"
#include "device_fuzzer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::filesystem::path> inputs(int argc, char** argv)
{
    std::vector<std::filesystem::path> found;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (!std::filesystem::is_directory(path)) {
            found.push_back(path);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                found.push_back(entry.path());
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> files = inputs(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "usage: device_fuzz_replay CORPUS_DIRECTORY_OR_FILE...\n");
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), {}};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    device_fuzzer_shutdown();
    const long left = standin::d3d9::live_objects();
    std::printf("replayed %zu inputs; device objects left alive: %ld\n", files.size(), left);
    return left == 0 ? 0 : 1;
}
