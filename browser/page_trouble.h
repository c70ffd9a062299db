#pragma once

#include <cstdint>

// What can go wrong with a page that is no fault of the program's, as the browser tells it.
namespace browser {

// Why the process behind a page ended.
enum class ProcessEnd {
    // A fault, or a kill from outside (the out-of-memory killer, the player).
    Crashed,
    // The page went over the engine's memory limit and the engine ended it.
    OverMemoryLimit,
    // The program itself ended it, on its way out: nothing to recover from.
    EndedByProgram,
};

// Why the page at an address could not be loaded at all, for a reason of the network: the
// server was never reached, or never answered.
enum class LoadFailure {
    // Nothing listens at the server's address and port.
    Refused,
    // The server's name did not resolve.
    NameNotFound,
    // The server did not answer in time.
    TimedOut,
    // This machine has no way to the server: no network, or no route there.
    Offline,
    // Any other trouble of the connection.
    Other,
};

// Why a server's certificate did not verify; any number of them at once.
enum class CertificateProblem : std::uint32_t {
    UnknownIssuer = 1u << 0,
    WrongHost = 1u << 1,
    NotYetValid = 1u << 2,
    Expired = 1u << 3,
    Revoked = 1u << 4,
    Insecure = 1u << 5,
    // Anything else the engine found wrong.
    Other = 1u << 6,
};

// A set of certificate problems.
class CertificateProblems {
  public:
    constexpr CertificateProblems() = default;
    constexpr CertificateProblems(CertificateProblem problem)
        : bits_(static_cast<std::uint32_t>(problem)) {}
    constexpr CertificateProblems operator|(CertificateProblems other) const {
        CertificateProblems both;
        both.bits_ = bits_ | other.bits_;
        return both;
    }
    constexpr bool Has(CertificateProblem problem) const {
        return (bits_ & static_cast<std::uint32_t>(problem)) != 0;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(CertificateProblems, CertificateProblems) = default;

  private:
    std::uint32_t bits_ = 0;
};

}  // namespace browser
