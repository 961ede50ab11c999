// Runs a fuzz target over saved inputs without a fuzzing engine, so the normal build (and its
// sanitizers) exercises every corpus file on each test run. Link it with any source that
// defines LLVMFuzzerTestOneInput. Arguments are files, or directories whose regular files are
// all replayed in name order. The exit status is non-zero when an argument cannot be read or
// names no input at all, so a misplaced corpus fails instead of passing empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Replay(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    // An empty vector's data() may be null; the target gets a valid pointer either way.
    static const uint8_t kNothing = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto& item : std::filesystem::directory_iterator(arg, error)) {
                if (item.is_regular_file(error)) files.push_back(item.path());
            }
            if (error) {
                std::fprintf(stderr, "cannot list %s: %s\n", arg.c_str(), error.message().c_str());
                ok = false;
                continue;
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                if (Replay(file)) {
                    ++replayed;
                } else {
                    ok = false;
                }
            }
        } else if (Replay(arg)) {
            ++replayed;
        } else {
            ok = false;
        }
    }
    std::printf("replayed %d input(s)\n", replayed);
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs replayed\n");
        return 1;
    }
    return ok ? 0 : 1;
}
