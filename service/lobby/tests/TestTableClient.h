#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZELNet_TLSContext;

// A member of the service as the table tests drive it: the user-service client library with a
// game link of its own. On room message 41 naming it (or when told to, after a re-entry), it
// plays its seat with the engine's computer player on a framework client control whose channel
// sends room message 99; as a spectator it follows the table with the engine's watcher. The
// game link runs on the library's delivery thread, as the real client's does. Every other record
// the service sends is kept for the test. (The library's header stays out of this one: it
// brings its own stSERVER_ADDRESS, which the service messages' headers declare as well.)
class CTestTableClient {
public:
    using Bytes = std::vector<uint8_t>;

    CTestTableClient(uint16_t port, std::shared_ptr<const CZELNet_TLSContext> trust);
    ~CTestTableClient();

    bool Login(const std::string& id, const std::string& password);
    bool LoginService(const Bytes& first);
    bool Send(const Bytes& records);
    void Logout();
    int32_t GetUserNo() const;

    // The room the client is entering (before its request): like the real client, it drops the
    // room messages that come before the room's entry answer (112 or 122 with result 0).
    void SetTable(uint8_t salon, uint8_t table);
    // Plays the seat of room message 41 by itself (the default), or leaves it to the test.
    void SetAutoPlay(bool on);
    // Creates the game link now: a player for entry 1-4, a spectator for 254.
    void StartLink(int entry);
    // Deletes the game link (the client leaves the game without telling the service).
    void DropLink();
    // From the given number of game packets on, the link gets none (its seat goes quiet and the
    // game waits for it); Resume hands it what was held back, in order, and the rest as before.
    void PauseAfter(size_t packets);
    // The same from the first game packet of that framework type on (that packet included).
    void PauseAtType(uint8_t type);
    void Resume();
    // Game packets received so far.
    size_t GetPacketCount();

    // Waits until the link's client has seen the game's end; false on time-out.
    bool WaitGameEnd(int timeoutMs = 120000);
    // The final points of entries 1-4 as the link's client mirrors them.
    std::vector<int> GetPoints();
    // Room messages 99 the link received.
    std::vector<Bytes> TakeGamePackets();

    // Waits for a record of that code (room messages are 201 records: see WaitRoom); its data.
    bool WaitRecord(int32_t code, Bytes* data, int timeoutMs = 20000);
    // Waits for room message code of the current table; its data.
    bool WaitRoom(uint16_t code, Bytes* data, int timeoutMs = 20000);
    std::vector<Bytes> TakeRecords(int32_t code);

private:
    class CImpl;
    std::unique_ptr<CImpl> m;
};
