#pragma once

#include <iosfwd>

#include "SvcOptions.h"
#include "SvcPassword.h"

// The account commands of wbn-svcd (user add, passwd, disable, enable, list, face) on the
// database the service uses. Passwords come from the given stream (standard input), never from
// the arguments.
class CSvcUserCommand {
public:
    // Runs options.command (one of the user commands). Exit status: 0 done; 1 the command was
    // refused (unknown id, taken id or handle, a text over its limit, an unreadable picture);
    // 2 the database cannot be opened.
    static int Run(const SSvcOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

    // The password hashing cost of the service and of these commands: libsodium's interactive
    // cost, unless the environment variable WBN_SVCD_TEST_HASH_COST is "minimum" (tests only:
    // the hashes are then cheap to compute, and also cheap to attack).
    static SSvcHashCost HashCost();
    // The database URL of the options: --db, else the SQLite file in the data directory.
    static std::string DatabaseUrl(const SSvcOptions& options);
};
