#pragma once

// Error codes of the user-service client (CZELUsrCltIF::GetLastErrorCode) beyond those of the
// transport (net/ZELNet_TCPErrors.h: 1-10, the TLS codes 10001-10005, and the operating
// system's error numbers of failed socket calls), which it reports unchanged where they mean
// the same. PROTOCOL.md lists them all.
enum ZELUsrCltError : int {
    ZELUSRCLT_NOSERVER = 11001,   // no server address was set
    ZELUSRCLT_OFFLINE = 11002,    // the call needs a logged-in connection
    ZELUSRCLT_TIMEOUT = 11003,    // no answer within the time limit
    ZELUSRCLT_REFUSED = 11004,    // the service refused a room move
    ZELUSRCLT_BADFORM = 11005,    // the service sent a form that does not decode or belong
    ZELUSRCLT_BYE = 11006,        // the service closed the connection with a reason (BYE)
    ZELUSRCLT_ARGUMENT = 11007,   // a bad argument
    ZELUSRCLT_CANCELLED = 11008,  // ended by Logout or by the object's destruction
    ZELUSRCLT_RESOLVE = 11009,    // the host name could not be resolved
    ZELUSRCLT_TRUST = 11010,      // the CA file could not be read
    ZELUSRCLT_STATE = 11011,      // the call does not fit the state
};
