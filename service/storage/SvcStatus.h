#pragma once

#include <string>
#include <utility>

// What went wrong in a storage or account operation. The service turns these into the answers
// and texts its clients see; the command line prints the message.
enum ESvcError {
    SVC_OK = 0,
    SVC_ERR_INVALID,       // the input breaks a documented limit (length, characters, range)
    SVC_ERR_NOT_FOUND,     // no such user, face or record
    SVC_ERR_DUPLICATE,     // the id or handle name is taken
    SVC_ERR_DISABLED,      // the account is disabled
    SVC_ERR_BAD_PASSWORD,  // unknown id or wrong password (deliberately the same answer)
    SVC_ERR_BUSY,          // the database stayed locked or the connection pool stayed empty
    SVC_ERR_SCHEMA,        // the database was written by a newer program
    SVC_ERR_IO,            // a file could not be read
    SVC_ERR_DB,            // any other database or library failure
};

// The result of an operation: SVC_OK, or an error with a message for people (English, naming
// the field or limit at fault). Operations never throw.
struct SSvcStatus {
    ESvcError error = SVC_OK;
    std::string message;

    SSvcStatus() = default;
    SSvcStatus(ESvcError e, std::string text) : error(e), message(std::move(text)) {}

    bool ok() const { return error == SVC_OK; }
    explicit operator bool() const { return ok(); }
};
