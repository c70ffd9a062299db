#include "browser/webkit/extension/memory_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include "browser/engine/resident_memory.h"

namespace browser::webkit {

namespace {

std::optional<std::uint64_t> OwnMemoryMiB(int statm, std::uint64_t pageBytes) {
    char text[128];
    const ssize_t read = pread(statm, text, sizeof text - 1, 0);
    if (read <= 0) return std::nullopt;
    return engine::PrivateResidentMiB({text, static_cast<std::size_t>(read)}, pageBytes);
}

[[noreturn]] void Watch(int statm, std::uint64_t limitMiB, std::uint64_t pageBytes) {
    // Named for whoever lists the process's threads.
    pthread_setname_np(pthread_self(), "memory-watch");
    for (;;) {
        const auto use = OwnMemoryMiB(statm, pageBytes);
        if (use && *use > limitMiB) {
            std::fprintf(stderr,
                         "tessarin: a page's process uses %llu MiB, past its limit of %llu MiB: "
                         "ending it\n",
                         static_cast<unsigned long long>(*use),
                         static_cast<unsigned long long>(limitMiB));
            // At once: whatever else runs in the process would only grow it further.
            std::raise(SIGKILL);
        }
        std::this_thread::sleep_for(engine::NextLookAfter(use.value_or(0), limitMiB));
    }
}

}  // namespace

void WatchMemory(std::uint64_t limitMiB) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0 || pageSize <= 0 || limitMiB == 0) {
        std::fprintf(stderr, "tessarin: the memory of a page's process cannot be watched\n");
        if (statm >= 0) close(statm);
        return;
    }
    // The file and the thread last as long as the process.
    std::thread(Watch, statm, limitMiB, static_cast<std::uint64_t>(pageSize)).detach();
}

}  // namespace browser::webkit
