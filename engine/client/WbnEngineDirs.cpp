/*
 * Works out the program's per-user folders from the environment, normalising each path, and builds
 * standard face file names.
 */
#include "WbnEngineDirs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Clean(const std::string& path) {
    std::string out = std::filesystem::path(path).lexically_normal().string();
    // Trailing slashes are cut so callers can append "/name"; a lone "/" is kept.
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

}  // namespace

std::string WbnEngineGetDataDir() {
    const std::string home = FromEnv("WBN_HOME");
    if (!home.empty()) return Clean(std::filesystem::absolute(home).string());
    std::string base = FromEnv("XDG_DATA_HOME");
    // XDG asks to ignore a relative location.
    if (base.empty() || base.front() != '/') {
        const std::string user = FromEnv("HOME");
        base = (user.empty() ? std::string("/tmp") : user) + "/.local/share";
    }
    return Clean(base + "/Ombrix/Wbn3");
}

const char* WbnEngineGetFaceDir() {
    // Computed on first call only; later changes to the environment are not seen, and the pointer
    // stays valid for the whole run.
    static const std::string dir = WbnEngineGetDataDir() + "/BMP";
    return dir.c_str();
}

std::string WbnEngineFaceFileName(int faceNo) {
    char name[32];
    // %03d pads to at least three digits: 7 gives "FACE007.bmp", 1234 gives "FACE1234.bmp".
    std::snprintf(name, sizeof name, "FACE%03d.bmp", faceNo);
    return name;
}
