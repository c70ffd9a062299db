#include "platform/win32/loop_subscriptions.h"

#include "platform/win32/win32_application.h"

namespace platform::win32 {

LoopTimer::LoopTimer(Win32Application& application, std::uintptr_t id, std::uint32_t ms)
    : application_(application), id_(id) {
    SetTimer(application_.LoopWindow(), id_, ms, nullptr);
}

LoopTimer::~LoopTimer() {
    KillTimer(application_.LoopWindow(), id_);
    application_.timers_.erase(id_);
}

NetworkWatch::NetworkWatch(Win32Application& application, std::uintptr_t id)
    : application_(application), id_(id), loopWindow_(application.LoopWindow()) {
    // A link that comes up and a route that is added are both reported; what is gone only
    // takes a way out away, which is no reason to try again.
    NotifyIpInterfaceChange(AF_UNSPEC, interface_changed_cb, this, FALSE, &interfaces_);
    NotifyRouteChange2(AF_UNSPEC, route_changed_cb, this, FALSE, &routes_);
}

NetworkWatch::~NetworkWatch() {
    // Returns once no callback of this watch runs any more.
    if (interfaces_) CancelMibChangeNotify2(interfaces_);
    if (routes_) CancelMibChangeNotify2(routes_);
    application_.watches_.erase(id_);
}

void CALLBACK NetworkWatch::interface_changed_cb(void* self, MIB_IPINTERFACE_ROW*,
                                                 MIB_NOTIFICATION_TYPE type) {
    static_cast<const NetworkWatch*>(self)->Changed(type);
}

void CALLBACK NetworkWatch::route_changed_cb(void* self, MIB_IPFORWARD_ROW2*,
                                             MIB_NOTIFICATION_TYPE type) {
    static_cast<const NetworkWatch*>(self)->Changed(type);
}

void NetworkWatch::Changed(MIB_NOTIFICATION_TYPE type) const {
    if (type == MibDeleteInstance) return;
    // On the IP helper's thread: only the number crosses to the loop.
    PostMessageW(loopWindow_, NetworkChangedMessage, id_, 0);
}

bool NetworkWatch::HasWayOut() {
    MIB_IPFORWARD_TABLE2* table = nullptr;
    if (GetIpForwardTable2(AF_UNSPEC, &table) != NO_ERROR || table == nullptr) return false;
    bool found = false;
    for (ULONG i = 0; i < table->NumEntries && !found; ++i)
        found = table->Table[i].DestinationPrefix.PrefixLength == 0;
    FreeMibTable(table);
    return found;
}

}  // namespace platform::win32
