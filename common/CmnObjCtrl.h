#pragma once

#include <cstdint>

// The pool's record of one lendable object.
struct CCmnObjCtrl {
    void* object = nullptr;  // null while the slot has none
    bool inUse = false;
    bool needsRecovery = false;
    int64_t releaseTime = 0;  // calendar seconds of the last return
};
