#pragma once

#include <cstdint>

// Where a room or game server is, as a room move takes it and as the service's answers carry
// it (44 bytes): the host text, zero-terminated, then the port and a second number. In memory
// the numbers are in host order; the service messages' encoder swaps them on the wire.
struct stSERVER_ADDRESS {
    char host[40];   // 0
    uint16_t port;   // 40
    uint16_t port2;  // 42: a second number
};
static_assert(sizeof(stSERVER_ADDRESS) == 44, "a server address is 44 bytes");
