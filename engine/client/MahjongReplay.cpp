/*
 * Loads a saved game log with whichever of the three layout readers accepts it, then drives a
 * replay manager that feeds the log's packets into this spectator client. SetLogFile must come
 * before Start, because Start does nothing without a reader. Start builds a fresh manager and
 * loads the members, writing each logged face into the face folder and pointing the record at it.
 * It then hands over the packets. The stepping calls only forward to the manager, and the reader's
 * wall block gives the wall of the stage the manager reports.
 */
#include "MahjongReplay.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "MahjongLogReaderVer1.h"
#include "MahjongLogReaderVer2.h"
#include "MahjongLogReaderVer3.h"
#include "WbnEngineDirs.h"
#include "ZELTGM_ReplayMgr.h"

namespace {

// Walls are stored one per hand back to back: stage n's wall starts at (n-1)*136, so stage 2
// starts at byte 136.
constexpr int kWallBytes = 136;
// Number of bytes written from each logged face picture.
constexpr int kFaceBytes = 6118;

// Writes a logged face picture where the windows look for faces; false when it cannot.
bool WriteFace(const std::string& path, const uint8_t* bytes) {
    std::error_code failed;
    // A failure to make the folder is ignored here; it shows up as the open below failing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes), kFaceBytes);
    return static_cast<bool>(out.flush());
}

}  // namespace

CMahjongReplay::CMahjongReplay(CMahjongNotifyTarget* target, int message)
    : CZELTGM_BaseClient(kWatcherEntry), CMahjongWatcher(target, message) {}

CMahjongReplay::~CMahjongReplay() {
    m_manager.reset();
    m_reader.reset();
}

int CMahjongReplay::SetLogFile(const std::string& path) {
    // The previous log is dropped before any reader is tried, so a file no reader accepts leaves
    // no log and Start then returns 0.
    m_manager.reset();
    m_reader.reset();
    m_members.clear();
    // Newest layout first; the first reader whose Read returns nonzero is kept, and the ones that
    // refused are destroyed when the function returns.
    std::unique_ptr<CMahjongLogReader> readers[] = {std::make_unique<CMahjongLogReaderVer3>(),
                                                    std::make_unique<CMahjongLogReaderVer2>(),
                                                    std::make_unique<CMahjongLogReaderVer1>()};
    for (auto& reader : readers) {
        if (reader->Read(path.c_str()) != 0) {
            m_reader = std::move(reader);
            return 1;
        }
    }
    return 0;
}

int CMahjongReplay::Start() {
    if (!m_reader) return 0;
    m_manager.reset();
    // m_realTime is read only here, which is why SetRealTime takes effect from the next Start.
    m_manager = std::make_unique<CZELTGM_ReplayMgr>(this, m_realTime ? 1 : 0);
    // Members are set up before the packets are handed over and the manager is started.
    LoadMembers();
    if (!m_manager->SetLogData(m_reader->GetPackets(), m_reader->GetPacketsSize())) return 0;
    return m_manager->Start() ? 1 : 0;
}

void CMahjongReplay::LoadMembers() {
    m_members.clear();
    const int count = m_reader->GetMemberCount();
    // With a record size other than the expected one, no member is loaded, m_members stays empty
    // and GetMemberInfo answers from the framework.
    if (m_reader->GetMemberSize() != CPlayerInfo::kDetailSize || count <= 0) return;
    const std::string faceDir = WbnEngineGetFaceDir();
    for (int n = 1; n <= count; ++n) {
        stWBNSVC_TAKUMEMBER_DETAIL member{};
        // Stops at the first record the reader cannot give; the members before it stay loaded.
        if (!m_reader->GetMember(n - 1, &member)) break;
        const uint8_t* face = m_reader->GetFace(n - 1);
        // Entries are numbered from 1, so member 1 gets "LOGFACE1.bmp" (12 characters); the size
        // test below keeps room for a terminating zero in faceFile.
        const std::string name = "LOGFACE" + std::to_string(n) + ".bmp";
        // The windows show the logged picture when the record names its file.
        if (face && name.size() < sizeof member.faceFile && WriteFace(faceDir + "/" + name, face)) {
            // Clearing the whole field first leaves zeros after the name, so no bytes of the old
            // name remain.
            std::memset(member.faceFile, 0, sizeof member.faceFile);
            std::memcpy(member.faceFile, name.data(), name.size());
        }
        m_members.push_back(member);
        SetMemberInfo(n, &member, static_cast<int>(sizeof member));
        InitPlayerInfo(n);
    }
}

int CMahjongReplay::Next() {
    return m_manager && m_manager->Next() ? 1 : 0;
}

int CMahjongReplay::Back() {
    return m_manager && m_manager->Back() ? 1 : 0;
}

int CMahjongReplay::Skip() {
    return m_manager && m_manager->Skip() ? 1 : 0;
}

int CMahjongReplay::Reverse() {
    return m_manager && m_manager->Reverse() ? 1 : 0;
}

int CMahjongReplay::GetRuleKind() const {
    return m_reader ? m_reader->GetRuleKind() : 0;
}

int CMahjongReplay::GetTimeKind() const {
    return m_reader ? m_reader->GetTimeKind() : 0;
}

const uint8_t* CMahjongReplay::AllYamaPai() {
    if (!m_reader || !m_manager) return nullptr;
    const int stage = m_manager->GetStage();
    // Null before the first hand (stage 0) and when the walls section is too short: stage 3 needs
    // at least 3*136 = 408 bytes.
    if (stage < 1 || static_cast<long>(stage) * kWallBytes > m_reader->GetWallsSize()) return nullptr;
    return m_reader->GetWalls() + static_cast<long>(stage - 1) * kWallBytes;
}

const stWBNSVC_TAKUMEMBER_DETAIL* CMahjongReplay::GetMemberInfo(int entry) {
    // Entries beyond the loaded members, or every entry when none were loaded, fall through to the
    // framework.
    if (entry >= 1 && entry <= static_cast<int>(m_members.size())) return &m_members[entry - 1];
    return CMahjongClient::GetMemberInfo(entry);
}
