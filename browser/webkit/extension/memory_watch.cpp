#include "browser/webkit/extension/memory_watch.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>

#include "browser/webkit/engine/resident_memory.h"

namespace browser::webkit {

namespace {

// A source of the main loop that never dispatches: its prepare step, which the loop runs at
// every turn before it waits, is the look, and its timeout makes the loop turn once in a while
// when nothing else does.
struct Watch {
    GSource source;
    int statm;
    std::uint64_t limitMiB;
    std::uint64_t pageBytes;
    gint64 lastLookUs;  // of the monotonic clock
    gint64 nextLookUs;
};

std::optional<std::uint64_t> OwnMemoryMiB(const Watch& watch) {
    char text[128];
    const ssize_t read = pread(watch.statm, text, sizeof text - 1, 0);
    if (read <= 0) return std::nullopt;
    return engine::PrivateResidentMiB({text, static_cast<std::size_t>(read)}, watch.pageBytes);
}

gint MillisecondsUntil(gint64 nowUs, gint64 atUs) {
    return atUs <= nowUs ? 0 : static_cast<gint>((atUs - nowUs + 999) / 1000);
}

gboolean prepare_cb(GSource* source, gint* timeout) {
    auto& watch = *reinterpret_cast<Watch*>(source);
    const gint64 now = g_get_monotonic_time();
    const gint64 longest = std::chrono::microseconds(engine::LongestWithoutLook).count();
    if (now >= watch.nextLookUs) {
        const auto use = OwnMemoryMiB(watch);
        if (use && *use > watch.limitMiB) {
            g_printerr("tessarin: a page's process uses %" G_GUINT64_FORMAT
                       " MiB, past its limit of %" G_GUINT64_FORMAT " MiB: ending it\n",
                       static_cast<guint64>(*use), static_cast<guint64>(watch.limitMiB));
            // At once: whatever else runs in the process would only grow it further.
            std::raise(SIGKILL);
        }
        const auto pause = engine::NextLookAfter(use.value_or(0), watch.limitMiB);
        watch.lastLookUs = now;
        watch.nextLookUs = now + std::chrono::microseconds(pause).count();
    }
    // A busy loop turns sooner; an idle one is woken this seldom, for a read of a few bytes.
    *timeout = MillisecondsUntil(now, watch.lastLookUs + longest);
    return FALSE;
}

gboolean check_cb(GSource*) {
    return FALSE;
}

GSourceFuncs WatchFuncs = {prepare_cb, check_cb, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void WatchMemory(std::uint64_t limitMiB) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0 || pageSize <= 0 || limitMiB == 0) {
        g_printerr("tessarin: the memory of a page's process cannot be watched\n");
        if (statm >= 0) close(statm);
        return;
    }
    GSource* source = g_source_new(&WatchFuncs, sizeof(Watch));
    auto& watch = *reinterpret_cast<Watch*>(source);
    watch.statm = statm;
    watch.limitMiB = limitMiB;
    watch.pageBytes = static_cast<std::uint64_t>(pageSize);
    watch.lastLookUs = 0;
    watch.nextLookUs = 0;
    g_source_set_name(source, "memory watch");
    // The file and the source last as long as the process.
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

}  // namespace browser::webkit
