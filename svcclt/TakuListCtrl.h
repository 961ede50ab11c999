#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "CmnTimer.h"
#include "SvcMsgAnswers.h"

class QObject;

// The table list of the selected salon (0 none, 255 the recruiting tables of all salons),
// keyed by salon x 65536 + table, and the one cached copy of a table's details. While a salon
// is selected, every list that arrives arms a one-shot timer that asks for the next list
// (request 11, not waited for), so the list is refreshed every 5000 ms.
class CTakuListCtrl : public CCmnTimer {
public:
    static constexpr int kPollMs = 5000;
    static constexpr std::chrono::milliseconds kInfoLife{60000};

    // send asks the service for a salon's table list without waiting; it is called on the
    // application's (interface) thread, from its event loop.
    explicit CTakuListCtrl(std::function<bool(uint8_t salonNo)> send);
    ~CTakuListCtrl() override;

    // Makes salonNo the polled salon: stops the timer, empties the list and the details cache.
    // The window receives an event of type `message` after every list (it must stay alive
    // until Cancel).
    void Select(uint8_t salonNo, QObject* wnd, int message);
    // Stops polling and forgets the list.
    void Cancel();
    uint8_t GetSalon() const;

    // A table list arrived (answer 12, asked or not): keeps the tables of the selected salon,
    // tells the window and arms the timer. Ignored when no salon is selected.
    void OnList(const SSvcTakuList& list);

    // The tables; order 0 by table number, 1 by state then member count ascending, 2 the same
    // descending.
    std::vector<stTakuListInfo> GetList(int order) const;
    std::optional<stTakuListInfo> Find(uint8_t salonNo, uint8_t takuNo) const;

    bool GetInfo(uint8_t salonNo, uint8_t takuNo, SSvcTakuInfoAns* out) const;
    void PutInfo(const SSvcTakuInfoAns& info);

    // Test seam: the polling interval (kPollMs unless set).
    void SetPollMs(int ms) { m_pollMs = ms; }

protected:
    void OnTimeout(int id) override;

private:
    using Clock = std::chrono::steady_clock;
    std::function<bool(uint8_t)> m_send;
    mutable std::mutex m_lock;
    uint8_t m_salon = 0;
    QObject* m_wnd = nullptr;
    int m_message = 0;
    std::map<int, stTakuListInfo> m_list;
    std::optional<std::pair<Clock::time_point, SSvcTakuInfoAns>> m_info;
    int m_pollMs = kPollMs;
};
