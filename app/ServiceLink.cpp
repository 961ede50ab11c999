/*
 * Holds the process's single service link, created as the offline link on first use. Install swaps
 * it out and returns the old one.
 */
#include "ServiceLink.h"

#include "OfflineServiceLink.h"

namespace {

std::unique_ptr<CServiceLink>& Slot() {
    static std::unique_ptr<CServiceLink> link = std::make_unique<COfflineServiceLink>();
    return link;
}

}  // namespace

CServiceLink& CServiceLink::Instance() {
    return *Slot();
}

std::unique_ptr<CServiceLink> CServiceLink::Install(std::unique_ptr<CServiceLink> link) {
    std::unique_ptr<CServiceLink> previous = std::move(Slot());
    // Installing nothing puts a fresh offline link back, so Instance never dereferences an empty
    // slot.
    Slot() = link ? std::move(link) : std::make_unique<COfflineServiceLink>();
    return previous;
}
