#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What every fuzz target shares: the entry point libFuzzer calls, and a check that stops the run
// with a message when a parser breaks one of its own promises. A broken promise is a finding just
// like a crash, so it aborts (libFuzzer then saves the input) in every build, optimised or not.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at the first `separator` byte: the part before it, and the rest after it
// (empty when there is none). Targets that take several strings read them this way, so that a
// saved input stays readable in a hex dump.
inline std::string_view TakeField(std::string_view& rest, char separator = '\0') {
    const auto at = rest.find(separator);
    const std::string_view field = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return field;
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::Broken(#condition, __FILE__, __LINE__))
