#include "CmnParaThreads.h"

CCmnParaThreads::~CCmnParaThreads() {
    Stop();
}

bool CCmnParaThreads::Start(int count, CmnDataFunc fn, void* user) {
    Stop();
    if (count < 1) return false;
    try {
        std::lock_guard<std::mutex> guard(m_lock);
        auto run = std::make_shared<SPoolRun>();
        std::vector<std::unique_ptr<CCmnEventThread>> threads;
        for (int i = 0; i < count; ++i)
            threads.push_back(std::make_unique<CCmnEventThread>());
        m_callback = fn;
        m_user = user;
        m_count = count;
        m_next = 0;
        m_run = run;
        m_threads = std::move(threads);
        m_stopped = false;
        bool started = true;
        for (auto& thread : m_threads)
            started = thread->StartThread([this, run] { Drain(run); }, false) && started;
        if (started) return true;
    } catch (...) {
    }
    // A pool short of workers would leave blocks unhandled: undo the whole start.
    Stop();
    return false;
}

void CCmnParaThreads::Drain(const std::shared_ptr<SPoolRun>& run) {
    CCmnData block;
    // A block that owns storage accepts empty entries too, so only an empty queue ends the run.
    block.Alloc(1);
    while (!run->stopped) {
        if (!m_queue.Get(&block)) return;
        try {
            OnDataEvent(m_user, block.Data(0), block.Size());
        } catch (...) {
            // Ignored here rather than by the worker, so this run still drains the rest.
        }
    }
}

bool CCmnParaThreads::SetData(const void* p, int len) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped || m_threads.empty() || !m_queue.Put(p, len)) return false;
    m_threads[static_cast<size_t>(m_next)]->SetEvent();
    m_next = m_next + 1 >= m_count ? 0 : m_next + 1;
    return true;
}

void CCmnParaThreads::Stop() {
    std::vector<std::unique_ptr<CCmnEventThread>> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopped = true;
        if (m_run) m_run->stopped = true;
        threads.swap(m_threads);
    }
    // Unlocked: a worker's consumer may call SetData or Stop meanwhile. A worker stopping the
    // pool from its own consumer is detached by its StopThread instead of joining itself.
    for (auto& thread : threads)
        thread->StopThread(-1);
}

void CCmnParaThreads::Clear() {
    m_queue.RemoveAll();
}

void CCmnParaThreads::OnDataEvent(void* user, const void* data, int len) {
    if (m_callback) m_callback(user, data, len);
}
