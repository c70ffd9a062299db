#pragma once

// The IP helper's headers need the socket types, which come before windows.h.
#include <winsock2.h>
// clang-format off
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include <cstdint>

#include "platform/application.h"

namespace platform::win32 {

class Win32Application;

// A one-shot timer of the loop's window; dropping it before it fires cancels it.
class LoopTimer : public Subscription {
  public:
    LoopTimer(Win32Application& application, std::uintptr_t id, std::uint32_t ms);
    ~LoopTimer() override;

  private:
    Win32Application& application_;
    std::uintptr_t id_;
};

// Changes of the machine's interfaces and routes, reported by the IP helper on a thread of its
// own and posted to the loop's window, where the watch's callback runs.
class NetworkWatch : public Subscription {
  public:
    NetworkWatch(Win32Application& application, std::uintptr_t id);
    ~NetworkWatch() override;

    // Whether the machine has a default route: a way out beyond its own networks.
    static bool HasWayOut();

  private:
    static void CALLBACK interface_changed_cb(void* self, MIB_IPINTERFACE_ROW*,
                                              MIB_NOTIFICATION_TYPE type);
    static void CALLBACK route_changed_cb(void* self, MIB_IPFORWARD_ROW2*,
                                          MIB_NOTIFICATION_TYPE type);
    void Changed(MIB_NOTIFICATION_TYPE type) const;

    Win32Application& application_;
    std::uintptr_t id_;
    HWND loopWindow_;
    HANDLE interfaces_ = nullptr;
    HANDLE routes_ = nullptr;
};

// The message that carries a network change to the loop's window; wParam is the watch's number.
inline constexpr UINT NetworkChangedMessage = WM_APP + 1;

}  // namespace platform::win32
