#include "CmnDataThread.h"

CCmnDataThread::~CCmnDataThread() {
    StopThread(-1);
}

std::shared_ptr<CCmnDataThread::SDataRun> CCmnDataThread::Current() {
    std::lock_guard<std::mutex> guard(m_runLock);
    return m_run;
}

bool CCmnDataThread::StartThread(CmnDataFunc fn, void* user) {
    // One consumer at a time keeps the blocks in queue order.
    if (const auto old = Current()) old->running = false;
    Wait(-1);
    std::shared_ptr<SDataRun> run;
    try {
        run = std::make_shared<SDataRun>();
    } catch (...) {
        return false;
    }
    m_callback = fn;
    m_user = user;
    run->running = true;
    {
        std::lock_guard<std::mutex> guard(m_runLock);
        m_run = run;
    }
    if (!Launch([this, run] { Body(run); })) run->running = false;
    return run->running;
}

void CCmnDataThread::Body(const std::shared_ptr<SDataRun>& run) {
    CCmnData block;
    // A block that owns storage accepts empty entries too, so every entry reads as taken.
    block.Alloc(1);
    while (run->running) {
        if (!m_queue.Get(&block, 10)) continue;
        // A stop during the wait drops the block with the rest of the queue.
        if (!run->running) return;
        OnDataEvent(m_user, block.Data(0), block.Size());
    }
}

bool CCmnDataThread::SetData(const void* p, int len) {
    const auto run = Current();
    if (!run || !run->running) return false;
    return m_queue.Put(p, len);
}

bool CCmnDataThread::StopThread(int ms) {
    if (const auto run = Current()) run->running = false;
    m_queue.RemoveAll();
    return Wait(ms);
}

void CCmnDataThread::Clear() {
    m_queue.RemoveAll();
}

void CCmnDataThread::OnDataEvent(void* user, const void* data, int len) {
    if (m_callback) m_callback(user, data, len);
}
