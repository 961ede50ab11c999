/*
 * Loads a log by first checking that the file opens, then running all three layout readers over
 * the path, newest layout first. The first reader that accepts fills the content through
 * FromReader, and the later ones only add to the count of readers that accepted. FromReader copies
 * the header fields, the members and the packet and wall sections out of the reader into a fresh
 * SLogContent.
 */
#include "LogFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "MahjongLogReaderVer1.h"
#include "MahjongLogReaderVer2.h"
#include "MahjongLogReaderVer3.h"

int CLogFile::Load(const std::string& path, SLogContent* content, int* accepted, std::string* error) {
    std::string dummy;
    if (error == nullptr) error = &dummy;
    int count = 0;
    // The file is opened and closed only to tell a missing file from one that no reader accepts.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        *error = path + ": cannot open the file";
        if (accepted != nullptr) *accepted = 0;
        return LOAD_MISSING;
    }
    bool loaded = false;
    std::unique_ptr<CMahjongLogReader> readers[] = {std::make_unique<CMahjongLogReaderVer3>(),
                                                    std::make_unique<CMahjongLogReaderVer2>(),
                                                    std::make_unique<CMahjongLogReaderVer1>()};
    const int layouts[] = {3, 2, 1};
    // Readers are still tried after one succeeds, so *accepted can report more than one layout.
    for (int i = 0; i < 3; ++i) {
        if (readers[i]->Read(path.c_str()) == 0) continue;
        ++count;
        if (!loaded && content != nullptr) FromReader(*readers[i], layouts[i], content);
        loaded = true;
    }
    if (accepted != nullptr) *accepted = count;
    if (count == 0) {
        *error = path + ": not a game log of any known layout (or damaged)";
        return LOAD_UNREADABLE;
    }
    return LOAD_OK;
}

void CLogFile::FromReader(const CMahjongLogReader& reader, int layout, SLogContent* content) {
    *content = SLogContent{};
    content->layout = layout;
    // strnlen bounds the copy to the field size, so a title that fills its buffer with no
    // terminating zero is taken whole without reading past it.
    content->title.assign(reader.GetTitle(), strnlen(reader.GetTitle(), MJLOG_TITLE_SIZE));
    content->remark.assign(reader.GetRemark(), strnlen(reader.GetRemark(), MJLOG_REMARK_SIZE));
    content->startTime = reader.GetStartTime();
    content->endTime = reader.GetEndTime();
    content->ruleKind = reader.GetRuleKind();
    content->timeKind = reader.GetTimeKind();
    for (int i = 0; i < reader.GetMemberCount(); ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL member;
        // Members the reader refuses are left out, so members can hold fewer entries than
        // GetMemberCount and later ones move down one position.
        if (reader.GetMember(i, &member)) content->members.push_back(member);
    }
    if (reader.GetPacketsSize() > 0)
        content->packets.assign(reader.GetPackets(), reader.GetPackets() + reader.GetPacketsSize());
    if (reader.GetWallsSize() > 0)
        content->walls.assign(reader.GetWalls(), reader.GetWalls() + reader.GetWallsSize());
}
