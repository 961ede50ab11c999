/*
 * Runs the account commands of wbn-svcd on the database the service opens. It also gives the
 * hashing cost and the database URL that the service's startup uses, so both sides agree. Run
 * makes the data directory, opens the storage, hands it to CSvcAccounts with the hash cost, runs
 * the one chosen command, and maps the resulting status to the exit status.
 */
#include "SvcUserCommand.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "SvcAccounts.h"
#include "SvcStorage.h"

SSvcHashCost CSvcUserCommand::HashCost() {
    const char* cost = std::getenv("WBN_SVCD_TEST_HASH_COST");
    // Any other value, or no variable at all, gives the interactive cost.
    if (cost && std::strcmp(cost, "minimum") == 0) return SSvcHashCost::Minimum();
    return SSvcHashCost::Interactive();
}

std::string CSvcUserCommand::DatabaseUrl(const SSvcOptions& options) {
    return options.dbUrl.empty() ? CSvcStorage::DefaultUrl(options.dataDir) : options.dbUrl;
}

int CSvcUserCommand::Run(const SSvcOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // Made before the storage is opened, so the default SQLite file inside it can be created.
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        err << "wbn-svcd: cannot create the data directory " << options.dataDir << ": " << ec.message()
            << '\n';
        return 2;
    }
    SSvcStatus st;
    const std::unique_ptr<CSvcStorage> storage = CSvcStorage::Open(DatabaseUrl(options), &st);
    if (!storage) {
        err << "wbn-svcd: cannot open the database: " << st.message << '\n';
        return 2;
    }
    CSvcAccounts accounts(*storage, HashCost());
    const std::string& id = options.userId;
    switch (options.command) {
        case ESvcCommand::UserAdd: {
            int32_t userNo = 0;
            st = accounts.AddUser(id, options.handle, in, &userNo);
            if (st) out << "user " << userNo << " '" << id << "' added\n";
            break;
        }
        case ESvcCommand::UserPasswd:
            st = accounts.ChangePassword(id, in);
            if (st) out << "password of '" << id << "' changed\n";
            break;
        case ESvcCommand::UserDisable:
        case ESvcCommand::UserEnable: {
            const bool disable = options.command == ESvcCommand::UserDisable;
            st = accounts.SetDisabled(id, disable);
            if (st) out << "'" << id << "' " << (disable ? "disabled" : "enabled") << '\n';
            break;
        }
        case ESvcCommand::UserList: {
            std::vector<SSvcUser> users;
            st = accounts.List(&users);
            if (st) CSvcAccounts::PrintList(users, out);
            break;
        }
        case ESvcCommand::UserFace: {
            std::string faceFile;
            st = accounts.SetFace(id, options.facePath, &faceFile);
            if (st) out << "face of '" << id << "' set (" << faceFile << ")\n";
            break;
        }
        // Reached by Serve and Help, which are not account commands.
        default:
            err << "wbn-svcd: not a user command\n";
            return 2;
    }
    if (!st) {
        err << "wbn-svcd: " << st.message << '\n';
        // Database, busy and schema errors give 2, like a failed open; any other refusal gives 1.
        return st.error == SVC_ERR_DB || st.error == SVC_ERR_BUSY || st.error == SVC_ERR_SCHEMA ? 2 : 1;
    }
    return 0;
}
