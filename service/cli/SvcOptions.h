#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What wbn-svcd was asked to do.
enum class ESvcCommand {
    Serve,        // run the service
    Help,         // print the usage
    UserAdd,      // user add ID [--handle NAME]
    UserPasswd,   // user passwd ID
    UserDisable,  // user disable ID
    UserEnable,   // user enable ID
    UserList,     // user list
    UserFace,     // user face ID FILE
};

// The command line of wbn-svcd, parsed.
struct SSvcOptions {
    ESvcCommand command = ESvcCommand::Serve;

    // Shared by the service and the user commands.
    std::string dataDir;  // --data DIR
    std::string dbUrl;    // --db URL; empty: sqlite:DIR/wbn-svcd.sqlite

    // The service.
    std::string listenHost;  // --listen ADDR:PORT (an IPv6 address in brackets)
    uint16_t listenPort = 0;
    std::string tlsCert;        // --tls-cert FILE
    std::string tlsKey;         // --tls-key FILE
    std::string salonsFile;     // --salons FILE; empty: the built-in salons
    std::string publicHost;     // --public-host NAME: the address clients are sent to
    std::string noticeFile;     // --notice FILE: the text shown after a log-in
    std::string minVersion;     // --min-version VERSION: older clients are refused
    std::string updateUrl;      // --update-url URL: where a refused client downloads the program
    std::string updateFile;     // --update-notice FILE: the text a refused client shows
    int ioThreads = 2;          // --io-threads N
    int workThreads = 2;        // --work-threads N: log-ins and database work
    bool fast = false;          // --fast: no pacing at any table
    bool stampPackets = false;  // --stamp-packets: game packets followed by their sending time

    // The user commands.
    std::string userId;
    std::string handle;    // user add --handle NAME
    std::string facePath;  // user face ID FILE
};

// Parses the arguments of wbn-svcd (without the program name):
//   wbn-svcd --listen ADDR:PORT --data DIR [options]
//   wbn-svcd user add|passwd|disable|enable|list|face ... --data DIR [--db URL]
//   wbn-svcd --help
class CSvcOptions {
public:
    // False with a message naming the fault in *error.
    static bool Parse(const std::vector<std::string>& args, SSvcOptions* options, std::string* error);
    // Splits "ADDR:PORT" ("[V6]:PORT" for IPv6); false when it is not one.
    static bool ParseListen(const std::string& text, std::string* host, uint16_t* port);
    static const char* Usage();
};
