/*
 * Out-of-line destructor, and a send that discards its data and reports success.
 */
#include "ReplayChannel.h"

CReplayChannel::~CReplayChannel() = default;

bool CReplayChannel::Send(const void*, int, bool) {
    return true;
}
