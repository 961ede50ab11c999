/*
 * Keeps the chat of the current room in a cyclic list of LINE_CAPACITY entries, along with the
 * room mode, the user's name and the last game report, all behind one mutex. Every chat write path
 * ends in Store, which pushes under the lock and then posts to the chat target. Readers copy the
 * lines out under the lock and format or save that copy. Instance returns a room installed through
 * an atomic pointer, else a static offline object.
 */
#include "RoomCtrlIF.h"

#include "CmnDataElements.h"
#include "CmnSjis.h"

#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

CRoomCtrlIF::CRoomCtrlIF() : m_lines(LINE_CAPACITY) {}

namespace {

std::atomic<CRoomCtrlIF*> g_installed{nullptr};

}  // namespace

CRoomCtrlIF& CRoomCtrlIF::Instance() {
    static CRoomCtrlIF offline;
    // An atomic load, so a room installed from another thread is seen without taking m_lock; the
    // installer must keep it alive until it is replaced.
    CRoomCtrlIF* room = g_installed.load();
    return room != nullptr ? *room : offline;
}

CRoomCtrlIF* CRoomCtrlIF::Install(CRoomCtrlIF* room) {
    return g_installed.exchange(room);
}

int CRoomCtrlIF::GetTakuMembers(stWBNSVC_TAKUMEMBER_DETAIL out[4]) const {
    (void)out;
    return 0;
}

void CRoomCtrlIF::SetRoomMode(int mode, const char* userName) {
    // Out-of-range modes return before the lock, keeping the name and lines as they were.
    if (mode < ROOM_NONE || mode > ROOM_LOCAL) return;
    std::lock_guard lock(m_lock);
    m_mode = mode;
    // Zeroed first, so a shorter new name leaves none of the old name's bytes behind.
    std::memset(m_userName, 0, sizeof(m_userName));
    const int n = stChatLine::CutLength(userName, stChatLine::NAME_LIMIT);
    if (n > 0) std::memcpy(m_userName, userName, static_cast<size_t>(n));
    m_lines.RemoveAll();
}

int CRoomCtrlIF::GetRoomMode() const {
    std::lock_guard lock(m_lock);
    return m_mode;
}

QByteArray CRoomCtrlIF::GetUserName() const {
    std::lock_guard lock(m_lock);
    return QByteArray(m_userName);
}

void CRoomCtrlIF::Store(const char* name, const char* text) {
    stChatLine line{};
    line.Set(name, text);
    {
        std::lock_guard lock(m_lock);
        m_lines.Push(&line);
    }
    // Posted after the locked block, so the mutex is not held while the chat target is told.
    m_chatTarget.Post(0, 0);
}

void CRoomCtrlIF::AddChat(const char* name, const char* text) {
    Store(name, text);
}

void CRoomCtrlIF::AddMemberInOut(const char* name, bool entered) {
    if (GetRoomMode() != ROOM_GAME) return;
    // The frame of the text is written once in UTF-8 and converted with the name in place.
    const std::string sjisName = name != nullptr ? name : "";
    const auto before = CmnUtf8ToSjis("〓【");
    const auto after = CmnUtf8ToSjis(entered ? "】が入室しました 〓" : "】が退室しました 〓");
    // If either conversion fails, nothing is stored.
    if (!before || !after) return;
    // The name is joined byte for byte, so it must already be Shift-JIS; the line is stored with
    // an empty name.
    Store("", (*before + sjisName + *after).c_str());
}

bool CRoomCtrlIF::SendChat(const char* text) {
    if (text == nullptr || text[0] == '\0') return false;
    if (GetRoomMode() == ROOM_LOCAL) {
        Store(GetUserName().constData(), text);
        return true;
    }
    // The base SendToService answers false, so outside local mode nothing is sent unless a
    // subclass overrides it.
    return SendToService(text);
}

bool CRoomCtrlIF::SendToService(const char*) {
    return false;
}

std::vector<stChatLine> CRoomCtrlIF::GetAllLines() const {
    CCmnDataElements<stChatLine> elements;
    {
        std::lock_guard lock(m_lock);
        m_lines.GetAllData(&elements);
    }
    std::vector<stChatLine> lines;
    lines.reserve(static_cast<size_t>(elements.Count()));
    for (int i = 0; i < elements.Count(); ++i)
        lines.push_back(*elements.Item(i));
    return lines;
}

int CRoomCtrlIF::GetLineCount() const {
    return static_cast<int>(GetAllLines().size());
}

void CRoomCtrlIF::ClearLines() {
    std::lock_guard lock(m_lock);
    m_lines.RemoveAll();
}

QByteArray CRoomCtrlIF::FormatLines() const {
    QByteArray out;
    for (const stChatLine& line : GetAllLines()) {
        // time (19) + " [" + name (20..23) + "] " + text (80) + "\r\n" fits easily.
        char buf[192];
        const int n =
            std::snprintf(buf, sizeof(buf), "%s [%-20s] %s\r\n", line.szTime, line.szName, line.szText);
        // snprintf returns the length it wanted, so a truncated line is capped at 191 bytes, which
        // is all that buf holds.
        if (n > 0) out.append(buf, std::min(n, static_cast<int>(sizeof(buf)) - 1));
    }
    return out;
}

bool CRoomCtrlIF::SaveLines(const QString& path, QString* error) const {
    QSaveFile file(path);
    const QByteArray text = FormatLines();
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) ok = file.write(text) == text.size();
    if (ok) ok = file.commit();
    if (!ok) {
        if (error != nullptr) *error = file.errorString();
        // The error text is read before cancelWriting discards the temporary file.
        file.cancelWriting();
    }
    return ok;
}

void CRoomCtrlIF::SetGameReport(const QByteArray& text, const QByteArray& record) {
    {
        std::lock_guard lock(m_lock);
        m_reportText = text;
        m_reportRecord = record;
    }
    m_reportTarget.Post(0, 0);
}

QByteArray CRoomCtrlIF::GetReportText() const {
    std::lock_guard lock(m_lock);
    return m_reportText;
}

QByteArray CRoomCtrlIF::GetReportRecord() const {
    std::lock_guard lock(m_lock);
    return m_reportRecord;
}

void CRoomCtrlIF::NotifyMemberChanged() {
    m_memberTarget.Post(0, 0);
}

void CRoomCtrlIF::OnRoomClosed(int code) {
    // The page targets are cleared first; the closed target is kept and then posted.
    ResetTargets();
    m_closedTarget.Post(code, 0);
}

void CRoomCtrlIF::ResetTargets() {
    m_chatTarget.Reset();
    m_memberTarget.Reset();
    m_reportTarget.Reset();
}
