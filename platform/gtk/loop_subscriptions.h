#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>

#include "glib/gobject_ptr.h"
#include "platform/application.h"

namespace platform::gtk {

// A one-shot timeout of the main loop.
class LoopTimer : public Subscription {
  public:
    LoopTimer(std::uint32_t ms, std::function<void()> fired);
    LoopTimer(const LoopTimer&) = delete;
    LoopTimer& operator=(const LoopTimer&) = delete;

  private:
    static gboolean fired_cb(gpointer self);

    std::function<void()> fired_;
    glib::SourceId source_;
};

// GIO's network monitor, as far as it says the network can be used again.
class NetworkWatch : public Subscription {
  public:
    explicit NetworkWatch(std::function<void()> usable);
    ~NetworkWatch() override;
    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;

  private:
    static void network_changed_cb(GNetworkMonitor*, gboolean available, gpointer self);

    std::function<void()> usable_;
    // The monitor is GIO's, shared by the whole process and kept for its life.
    GNetworkMonitor* monitor_;
};

}  // namespace platform::gtk
