#include "platform/gtk/loop_subscriptions.h"

#include <utility>

namespace platform::gtk {

LoopTimer::LoopTimer(std::uint32_t ms, std::function<void()> fired)
    : fired_(std::move(fired)), source_(g_timeout_add(ms, fired_cb, this)) {}

gboolean LoopTimer::fired_cb(gpointer self) {
    auto* timer = static_cast<LoopTimer*>(self);
    timer->source_.release();
    // What the timer calls may drop the timer itself, so it calls from a copy of its own.
    auto fired = std::move(timer->fired_);
    fired();
    return G_SOURCE_REMOVE;
}

NetworkWatch::NetworkWatch(std::function<void()> usable)
    : usable_(std::move(usable)), monitor_(g_network_monitor_get_default()) {
    g_signal_connect(monitor_, "network-changed", G_CALLBACK(network_changed_cb), this);
}

NetworkWatch::~NetworkWatch() {
    g_signal_handlers_disconnect_by_data(monitor_, this);
}

void NetworkWatch::network_changed_cb(GNetworkMonitor*, gboolean available, gpointer self) {
    // A change that leaves the machine without a way out is no reason to try again.
    if (!available) return;
    // What the watch calls may drop the watch itself.
    auto usable = static_cast<NetworkWatch*>(self)->usable_;
    usable();
}

}  // namespace platform::gtk
