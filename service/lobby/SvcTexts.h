#pragma once

#include <string>
#include <string_view>

// The texts the service sends to clients, which show them to their users: Japanese, in the
// Shift-JIS form the clients read.
enum class ESvcText {
    BadLogin,        // unknown id or wrong password
    Disabled,        // the account is disabled
    Throttled,       // too many failed log-ins
    Protocol,        // protocol version not served
    Busy,            // the service cannot serve now
    NoTicket,        // a room move this service does not take
    State,           // the request does not fit the session's state
    NoService,       // unknown service number
    Malformed,       // a request that broke its form
    HandleSet,       // the user has a handle name already
    HandleTaken,     // another user has that name
    HandleRefused,   // the name cannot be used
    NoHandle,        // the user must choose a handle name first
    Version,         // the program is too old
    ElsewhereLogin,  // the same user logged in on another connection
    Shutdown,        // the service is stopping
    NoSalon,         // no such salon, or it is closed
    SalonRefused,    // the member does not meet the salon's requirement
    NoTable,         // no such table
    NotOwn,          // a request for another user
    NoFace,          // the user has no picture
    NoNewTable,      // no new tables can be opened
    TableTaken,      // the table is open already
    TableNumber,     // a table number outside 1-254
    NoKeyword,       // a keyword table without a keyword
    TableFull,       // four members sit at the table
    TablePlaying,    // the table plays a game the user has no seat in
    NoWatch,         // the salon does not allow watching
    NotPlaying,      // watching a table that plays no game
};

class CSvcTexts {
public:
    // The text in Shift-JIS.
    static const std::string& Get(ESvcText text);
    // A UTF-8 text in Shift-JIS; characters Shift-JIS cannot carry leave the text empty.
    static std::string ToSjis(std::string_view utf8);
};
