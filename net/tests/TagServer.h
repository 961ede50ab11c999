#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_ServerIF.h"

// A request/reply server for tests: answers every request with its tag, a colon and the
// request. A request starting "late:" is answered after 300 ms; "drop" makes the server drop
// the peer from inside its data notification instead of answering.
class CTagServer : public CZELNet_ServerIF {
public:
    explicit CTagServer(std::string tag) : m_tag(std::move(tag)) {}

    void SetCtrl(CZELNet_ChannelCtrl* ctrl) { m_ctrl = ctrl; }
    void OnConnect(int) override { ++connects; }
    void OnDataRecv(int no, const void* data, int len) override {
        const std::string request(static_cast<const char*>(data), static_cast<size_t>(len));
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_requests.push_back(request);
        }
        if (request == "drop") {
            if (CZELNet_ChannelCtrl* ctrl = m_ctrl) ctrl->RemoveChannel(no);
            return;
        }
        if (request.rfind("late:", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string reply = m_tag + ":" + request;
        SendData(no, reply.data(), static_cast<int>(reply.size()), true);
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_requests;
    }

    std::atomic<int> connects{0};

private:
    const std::string m_tag;
    std::atomic<CZELNet_ChannelCtrl*> m_ctrl{nullptr};
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};
