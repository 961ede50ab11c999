#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "SvcPassword.h"
#include "SvcRecords.h"
#include "SvcStatus.h"

class CSvcStorage;

// The account commands of wbn-svcd (user add, passwd, disable, list, face) and the log-in
// check, on a storage. Ids, handles and file names come as UTF-8 from the command line;
// passwords are read from a stream (standard input), never from arguments, and are hashed
// in the Shift-JIS form in which clients send them.
class CSvcAccounts {
public:
    explicit CSvcAccounts(CSvcStorage& storage, const SSvcHashCost& cost = SSvcHashCost::Interactive());

    // Reads one password: the first line of the stream, without its line end (LF or CR LF),
    // converted to Shift-JIS and checked (1 to 23 bytes).
    static SSvcStatus ReadPassword(std::istream& in, std::string* sjis);

    // user add ID [--handle NAME]
    SSvcStatus AddUser(std::string_view id, std::string_view handle, std::istream& passwordIn,
                       int32_t* userNo = nullptr);
    // user passwd ID
    SSvcStatus ChangePassword(std::string_view id, std::istream& passwordIn);
    // user disable ID / enabling again
    SSvcStatus SetDisabled(std::string_view id, bool disabled);
    // user list
    SSvcStatus List(std::vector<SSvcUser>* users);
    // The list as the command prints it: one line per user with number, id, handle ("-" when
    // none), state and creation time (UTC).
    static void PrintList(const std::vector<SSvcUser>& users, std::ostream& out);
    // user face ID FILE: the picture file becomes the user's own face.
    SSvcStatus SetFace(std::string_view id, const std::string& path, std::string* faceFile = nullptr);

    // A log-in with the id and password exactly as a client sends them (Shift-JIS). Unknown
    // ids and wrong passwords give the same SVC_ERR_BAD_PASSWORD and take as long as each
    // other; a disabled account gives SVC_ERR_DISABLED only with the right password. A hash
    // made with another cost is replaced by one with this cost.
    SSvcStatus CheckLogin(std::string_view idSjis, std::string_view passwordSjis, int32_t* userNo);

private:
    SSvcStatus HashPassword(std::istream& in, std::string* hash) const;

    CSvcStorage& m_storage;
    SSvcHashCost m_cost;
    std::string m_dummyHash;  // verified against for unknown ids, so that they cost the same
};
