/*
 * Copies a stored user and his overall statistics into a member details record, and reads back the
 * profile fields a user may send. Numbers are clamped to the width of their record field, and
 * texts go through CSvcText.
 */
#include "SvcMemberDetail.h"

#include <algorithm>

#include "SvcText.h"

namespace {

// Clamps to the byte range: 300 gives 255 and -1 gives 0, where a plain cast would wrap.
uint8_t Byte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

uint16_t Word(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
}

}  // namespace

void CSvcMemberDetail::Build(const SSvcUser& user, const stWBNSVC_REPORT& overall,
                             stWBNSVC_TAKUMEMBER_DETAIL* out) {
    if (!out) return;
    stWBNSVC_TAKUMEMBER_DETAIL& d = *out;
    // Fields not written below keep what ClearDetail put there, including the statistics when
    // there are no games.
    CPlayerInfo::ClearDetail(&d);
    d.userNo = user.userNo;
    CSvcText::ToField(user.handle, d.handleName, sizeof d.handleName);
    CSvcText::ToField(user.service.rankText, d.rankName, sizeof d.rankName);
    const SSvcProfile& p = user.profile;
    if (p.faceNo == kSvcFaceOwn) CSvcText::ToField(user.faceFile, d.faceFile, sizeof d.faceFile);
    CSvcText::ToField(p.comment, d.comment, sizeof d.comment);
    d.grade = Word(user.service.grade);
    d.grade2 = Word(user.service.grade2);
    d.badge = user.service.badges;
    d.faceNo = Byte(p.faceNo);
    d.faceSet = Byte(p.faceSet);
    // No named field is written here: the flag goes into the byte at kPrivacyOffset.
    reinterpret_cast<uint8_t*>(&d)[kPrivacyOffset] = p.privacy ? 1 : 0;
    d.voice = Byte(p.voice);
    d.money = user.service.money;
    d.chip = Word(user.service.chips);
    for (int i = 0; i < 4; ++i)
        d.badgeCount[i] = Byte(user.service.badgeCount[i]);
    CSvcText::ToField(user.service.profile2, d.profile2, sizeof d.profile2);

    d.point = overall.games > 0 ? overall.point : 0;
    // Without games, rating, the profile numbers and their flags are not set here.
    if (overall.games <= 0) return;
    d.rating = overall.rating;
    for (int i = 0; i < 4; ++i)
        d.profile[i] = overall.param[i];
    d.profile[4] = overall.stat[RS_RANK1];       // top rate, hundredths of a per cent
    d.profile[5] = overall.stat[RS_AVG_RANK];    // average place x 100
    d.profile[6] = Word(overall.avgPoint);       // average final points
    // Converts hundredths to whole per cent, rounding down: 1250 gives 12.
    d.profile[7] = overall.stat[RS_LEFT] / 100;  // games left early, whole per cent
    for (int i = 0; i < 4; ++i)
        d.profileFlag[i] = 1;
}

SSvcStatus CSvcMemberDetail::ProfileFromDetail(const stWBNSVC_TAKUMEMBER_DETAIL& d, SSvcProfile* profile) {
    if (!profile) return {SVC_ERR_INVALID, "no profile to fill"};
    // The profile is filled in a local copy, so *profile stays untouched when the comment is
    // rejected.
    SSvcProfile p;
    if (!CSvcText::FromField(d.comment, sizeof d.comment, &p.comment)) {
        return {SVC_ERR_INVALID, "the comment is not Shift-JIS text"};
    }
    p.voice = d.voice;
    p.faceNo = d.faceNo;
    p.faceSet = d.faceSet;
    p.privacy = reinterpret_cast<const uint8_t*>(&d)[kPrivacyOffset] != 0;
    *profile = std::move(p);
    return {};
}
