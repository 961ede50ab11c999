#pragma once

#include <cstddef>

#include "PlayerInfo.h"
#include "SvcRecords.h"
#include "SvcReport.h"
#include "SvcStatus.h"

// Maps a stored user onto the member details record (360 bytes) and back. The one place that
// says which stored field fills which byte of the record.
class CSvcMemberDetail {
public:
    // The profile's privacy flag (hands face down for spectators of a table not open to them)
    // travels in the byte that a client keeps as its own mark when a newer copy arrives.
    static constexpr size_t kPrivacyOffset = offsetof(stWBNSVC_TAKUMEMBER_DETAIL, localMark);

    // The record of a user (host form), with points, rating and the profile numbers taken from
    // his overall statistics (kind 0); with no games they keep the record's no-value markers.
    static void Build(const SSvcUser& user, const stWBNSVC_REPORT& overall, stWBNSVC_TAKUMEMBER_DETAIL* out);
    // The fields of a record that the user may change (a profile sent with request 43, host
    // form); everything else in it is ignored. SVC_ERR_INVALID when the comment is no Shift-JIS.
    static SSvcStatus ProfileFromDetail(const stWBNSVC_TAKUMEMBER_DETAIL& detail, SSvcProfile* profile);
};
