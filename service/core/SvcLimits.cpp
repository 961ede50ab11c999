/*
 * Maps each ESvcCloseReason value to the short English text used in log lines, such as the warning
 * a connection writes when it disconnects an offender.
 */
#include "SvcLimits.h"

const char* SvcCloseReasonText(int reason) {
    switch (reason) {
        case SVC_CLOSE_NORMAL:
            return "closed";
        case SVC_CLOSE_TIMEOUT:
            return "time-out";
        case SVC_CLOSE_PROTOCOL:
            return "broken framing";
        case SVC_CLOSE_PEER:
            return "client closed";
        case SVC_CLOSE_MAGIC:
            return "not this protocol";
        case SVC_CLOSE_CIPHER:
            return "unreadable enciphered frame";
        case SVC_CLOSE_OVERSIZED:
            return "message over the size limit";
        case SVC_CLOSE_FLOOD:
            return "over the request rate";
        case SVC_CLOSE_OUTSTANDING:
            return "too many requests at once";
        case SVC_CLOSE_SLOW_READER:
            return "does not read its answers";
        case SVC_CLOSE_BAD_REQUEST:
            return "malformed request";
        case SVC_CLOSE_TLS:
            return "TLS handshake failed";
        case SVC_CLOSE_IO:
            return "socket error";
        case SVC_CLOSE_SHUTDOWN:
            return "service stopping";
        case SVC_CLOSE_REPLACED:
            return "logged in elsewhere";
        case SVC_CLOSE_FULL:
            return "too many connections";
        default:
            // Any number without a case, such as 1, 3 or 11, gives "error", so callers always get
            // a printable string.
            return "error";
    }
}
