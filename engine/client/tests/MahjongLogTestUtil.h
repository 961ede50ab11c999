#pragma once

// Helpers of the game-log tests: a scratch folder, whole-file reads and writes, member records,
// and a whole game played with a log file set.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MahjongServer.h"
#include "PlayerInfo.h"
#include "Rule.h"
#include "ZELTGM_ServerCtrl.h"

namespace mjlogtest {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class CTempDir {
public:
    CTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wbnlog-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) != nullptr) m_path = name.data();
    }
    ~CTempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Names of the entries of the folder (or of a folder inside it).
    std::vector<std::string> List(const std::string& sub = "") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(sub.empty() ? m_path : File(sub), ec))
            names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

inline Bytes ReadBytes(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    uint8_t buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

inline bool WriteBytes(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A member record with distinct values in every swapped field, so that a missing or doubled
// byte swap shows.
inline stWBNSVC_TAKUMEMBER_DETAIL MakeMember(int n, const char* name, const char* faceFile, int faceNo) {
    stWBNSVC_TAKUMEMBER_DETAIL d;
    CPlayerInfo::ClearDetail(&d);
    d.userNo = 0x01020300 + n;
    std::strncpy(d.handleName, name, sizeof d.handleName - 1);
    std::strncpy(d.rankName, "rank", sizeof d.rankName - 1);
    if (faceFile != nullptr) std::strncpy(d.faceFile, faceFile, sizeof d.faceFile);
    d.grade = static_cast<uint16_t>(0x0A00 + n);
    d.grade2 = static_cast<uint16_t>(0x0B00 + n);
    d.badge = 0x11223300u + static_cast<uint32_t>(n);
    d.faceNo = static_cast<uint8_t>(faceNo);
    d.faceSet = 2;
    d.point = -12345 - n;
    d.money = 987654 + n;
    d.rating = static_cast<uint16_t>(0x1234 + n);
    d.chip = static_cast<uint16_t>(0x0102 + n);
    for (int i = 0; i < 8; ++i)
        d.profile[i] = static_cast<uint16_t>(0x0100 * i + n);
    return d;
}

inline bool SameMember(const stWBNSVC_TAKUMEMBER_DETAIL& a, const stWBNSVC_TAKUMEMBER_DETAIL& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Plays one whole game between four computer players with a log file set; the owner gave
// `people` member records first (as for people at the table). The server's wall block comes back
// in *walls.
inline bool PlayLoggedGame(uint32_t seed, int ruleKind, const std::string& logFile,
                           const std::string& faceDir, const std::vector<stWBNSVC_TAKUMEMBER_DETAIL>& people,
                           Bytes* walls) {
    CMahjongServer server;
    server.SetSeed(seed);
    server.SetComputerPause(false);
    server.SetLogFile(logFile, faceDir);
    for (const auto& p : people)
        server.SetUser(p);
    CZELTGM_ServerCtrl ctrl(&server);
    ctrl.SetSpeed(0, 0, 0);
    ctrl.SetTimeout(0, 0, 0);
    SRule rule{};
    SetPredefinedRule(&rule, ruleKind, 1);
    if (!ctrl.StartUnattended(&rule, sizeof rule)) return false;
    if (walls != nullptr) {
        const CCmnData& w = server.GetHaifuLog();
        walls->assign(w.Data(), w.Data() + w.Size());
    }
    return ctrl.GetStatus() == CZELTGM_ServerCtrl::STATUS_GAME_END;
}

}  // namespace mjlogtest
