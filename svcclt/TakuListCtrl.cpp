/*
 * Keeps the table list of the selected salon and polls for the next one. Each list given to OnList
 * replaces the stored tables and arms the timer. On timeout, the request is posted to the
 * application thread, which sends it through the send callback if a salon is still selected.
 * Select and Cancel stop the timer before resetting state. All shared state sits under one mutex,
 * beside one cached table-detail answer stamped with its arrival time.
 */
#include "TakuListCtrl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <algorithm>

namespace {
constexpr int kTimerId = 1;

// Salon in the high part and table in the low: salon 3, table 7 gives 3 * 65536 + 7 = 196615, so
// the map iterates by salon, then by table.
int Key(uint8_t salonNo, uint8_t takuNo) {
    return salonNo * 65536 + takuNo;
}
}  // namespace

CTakuListCtrl::CTakuListCtrl(std::function<bool(uint8_t salonNo)> send) : m_send(std::move(send)) {
    Start(nullptr, 50, 4);
}

CTakuListCtrl::~CTakuListCtrl() {
    Stop();
}

void CTakuListCtrl::Select(uint8_t salonNo, QObject* wnd, int message) {
    KillTimer(kTimerId);
    const std::lock_guard<std::mutex> lock(m_lock);
    m_salon = salonNo;
    m_wnd = wnd;
    m_message = message;
    m_list.clear();
    m_info.reset();
}

void CTakuListCtrl::Cancel() {
    KillTimer(kTimerId);
    const std::lock_guard<std::mutex> lock(m_lock);
    m_salon = 0;
    m_wnd = nullptr;
    m_list.clear();
}

uint8_t CTakuListCtrl::GetSalon() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_salon;
}

void CTakuListCtrl::OnList(const SSvcTakuList& list) {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // With no salon selected the list is dropped and the timer is not armed, so polling stays
        // stopped.
        if (m_salon == 0) return;
        m_list.clear();
        for (const stTakuListInfo& taku : list.taku) {
            // With 255 selected, the tables of every salon are kept; otherwise only those of the
            // selected salon are kept.
            if (m_salon != 255 && taku.salonNo != m_salon) continue;
            m_list[Key(taku.salonNo, taku.takuNo)] = taku;
        }
        if (m_wnd && m_message > 0)
            QCoreApplication::postEvent(m_wnd, new QEvent(static_cast<QEvent::Type>(m_message)));
    }
    // Armed outside the lock after every accepted list, so the next request comes one interval
    // after this answer.
    SetTimer(kTimerId, m_pollMs);
}

std::vector<stTakuListInfo> CTakuListCtrl::GetList(int order) const {
    std::vector<stTakuListInfo> out;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& [key, taku] : m_list)
            out.push_back(taku);
    }
    // Any other order keeps the map's order, salon then table.
    if (order == 1 || order == 2) {
        // Stable, so tables alike stay in table order.
        std::stable_sort(out.begin(), out.end(), [order](const stTakuListInfo& a, const stTakuListInfo& b) {
            const auto ka = std::make_pair(a.state, a.memberCount);
            const auto kb = std::make_pair(b.state, b.memberCount);
            // State decides first and member count only breaks ties; order 2 swaps the operands to
            // sort descending.
            return order == 1 ? ka < kb : kb < ka;
        });
    }
    return out;
}

std::optional<stTakuListInfo> CTakuListCtrl::Find(uint8_t salonNo, uint8_t takuNo) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_list.find(Key(salonNo, takuNo));
    if (it == m_list.end()) return std::nullopt;
    return it->second;
}

bool CTakuListCtrl::GetInfo(uint8_t salonNo, uint8_t takuNo, SSvcTakuInfoAns* out) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Cached details older than kInfoLife, or for another table, count as missing.
    if (!m_info || Clock::now() - m_info->first >= kInfoLife) return false;
    const SSvcTakuInfoAns& info = m_info->second;
    if (info.taku.salonNo != salonNo || info.taku.takuNo != takuNo) return false;
    *out = info;
    return true;
}

void CTakuListCtrl::PutInfo(const SSvcTakuInfoAns& info) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_info = std::make_pair(Clock::now(), info);
}

void CTakuListCtrl::OnTimeout(int id) {
    if (id != kTimerId) return;
    // The request goes out on the interface thread: the connection's TLS keeps per-thread
    // state, which this timer thread would otherwise leave behind when the process ends.
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object nothing is sent, and only a later OnList rearms the timer.
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [this] {
            // The salon is read again at delivery, so a Cancel between the timeout and delivery
            // sends nothing.
            const uint8_t salon = GetSalon();
            if (salon != 0) m_send(salon);
        },
        Qt::QueuedConnection);
}
