// The replay program of a fuzz target, built with the project's own compiler: every file of the
// folders named on the command line (the target's seeds, and the crashes and slow inputs found
// so far) goes to the target's entry point once, as the fuzzer would run it on that corpus. A
// target that crashes, aborts or hangs on one of them fails the run; the input it was working on
// is the last one named.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (fs::directory_iterator it(argv[i], error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file())
                inputs.push_back(it->path());
        if (error) {
            std::fprintf(stderr, "cannot read the folder %s: %s\n", argv[i], error.message().c_str());
            return 2;
        }
    }
    // A target whose seeds went missing would pass on nothing.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs in the folders given\n");
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        std::fflush(stdout);
        // A copy of exactly the input's size, as the fuzzer hands it: a read past the end shows
        // under the sanitizers.
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        static uint8_t empty;
        LLVMFuzzerTestOneInput(data.empty() ? &empty : data.data(), data.size());
    }
    std::printf("%zu inputs ran clean\n", inputs.size());
    return 0;
}
