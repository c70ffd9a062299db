#include "browser/webkit/engine/resident_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

using browser::engine::NextLookAfter;
using browser::engine::PrivateResidentMiB;
using std::chrono::milliseconds;

TEST(ResidentMemory, ReadsTheProcessOwnResidentMemoryFromStatm) {
    const struct {
        const char* statm;
        std::optional<std::uint64_t> mib;
    } cases[] = {
        // size resident shared text lib data dt, in 4 KiB pages: (70000 - 6000) pages.
        {"18368974 70000 6000 1 0 18117257 0\n", 250},
        {"100 0 0 1 0 10 0", 0},
        {"100 300 300 1 0 10 0", 0},
        {"100 256", std::nullopt},               // cut short
        {"100 200 300 1 0 10 0", std::nullopt},  // more shared than resident
        {"", std::nullopt},
        {"size resident shared", std::nullopt},
        {"-1 5 1 1 0 1 0", std::nullopt},
        {"99999999999999999999999 5 1", std::nullopt},  // no such number
    };
    for (const auto& c : cases) EXPECT_EQ(PrivateResidentMiB(c.statm, 4096), c.mib) << c.statm;
    EXPECT_EQ(PrivateResidentMiB("1 512 0 1 0 1 0", 65536), 32u);
    EXPECT_EQ(PrivateResidentMiB("1 512 0 1 0 1 0", 0), std::nullopt);
}

TEST(ResidentMemory, LooksSoonerTheNearerTheLimit) {
    const struct {
        std::uint64_t use, limit;
        milliseconds next;
    } cases[] = {
        {200, 2048, milliseconds(225)},  // 1848 MiB at 8 GiB a second
        {0, 512, milliseconds(62)},
        {1900, 2048, milliseconds(20)},  // never more often than this
        {2048, 2048, milliseconds(20)},
        {4000, 2048, milliseconds(20)},   // past it (and not ended yet)
        {0, 100000, milliseconds(1000)},  // at least once a second
    };
    for (const auto& c : cases) EXPECT_EQ(NextLookAfter(c.use, c.limit), c.next) << c.use;
}

// The watch reads the same open file again and again: each read must give the counts of now.
TEST(ResidentMemory, AReadOfTheSameOpenFileSeesTheProcessGrow) {
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(statm, 0);
    const auto read = [&] {
        char text[128] = {};
        const ssize_t length = pread(statm, text, sizeof text - 1, 0);
        return PrivateResidentMiB({text, length > 0 ? static_cast<std::size_t>(length) : 0},
                                  static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
    };
    const auto before = read();
    ASSERT_TRUE(before);
    constexpr std::size_t Size = 64u << 20;
    void* block = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    std::memset(block, 1, Size);
    const auto after = read();
    munmap(block, Size);
    close(statm);
    ASSERT_TRUE(after);
    EXPECT_GE(*after, *before + 60);
}

}  // namespace
