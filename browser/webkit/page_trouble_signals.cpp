/*
 * Puts the codes that the engine and GLib give for page trouble into the program's own terms, by
 * three mappings that share no state: why a web process ended, what is wrong with a certificate
 * and why a load failed. They differ in how they treat a code they do not list. The first two fall
 * back to a general answer, while the load mapping returns nothing.
 */
#include "browser/webkit/page_trouble_signals.h"

#include <utility>

namespace browser::webkit {

ProcessEnd ProcessEndFor(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return ProcessEnd::OverMemoryLimit;
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return ProcessEnd::EndedByProgram;
        // A reason not listed here, such as one a later engine adds, counts as a crash too.
        case WEBKIT_WEB_PROCESS_CRASHED:
        default:
            return ProcessEnd::Crashed;
    }
}

CertificateProblems CertificateProblemsFor(GTlsCertificateFlags errors) {
    static constexpr std::pair<GTlsCertificateFlags, CertificateProblem> Known[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::UnknownIssuer},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::WrongHost},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::NotYetValid},
        {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::Expired},
        {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::Revoked},
        {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::Insecure},
    };
    CertificateProblems problems;
    // The flags that no table entry has accounted for yet; each match clears its own bit.
    unsigned rest = errors;
    for (const auto& [flag, problem] : Known) {
        if (!(errors & flag)) continue;
        problems = problems | problem;
        rest &= ~static_cast<unsigned>(flag);
    }
    // Expired together with a generic error gives Expired and Other, since the generic bit stays
    // in `rest`. No flags at all gives Other alone, so the caller does not get an empty set.
    if (rest || problems.Empty()) problems = problems | CertificateProblem::Other;
    return problems;
}

std::optional<LoadFailure> LoadFailureFor(const GError* error) {
    if (!error) return std::nullopt;
    // Codes are numbered separately in each domain, so a code may be compared only once its domain
    // is known.
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED:
                return LoadFailure::Refused;
            case G_IO_ERROR_HOST_NOT_FOUND:
                return LoadFailure::NameNotFound;
            case G_IO_ERROR_TIMED_OUT:
                return LoadFailure::TimedOut;
            case G_IO_ERROR_NETWORK_UNREACHABLE:
            case G_IO_ERROR_HOST_UNREACHABLE:
                return LoadFailure::Offline;
            case G_IO_ERROR_CONNECTION_CLOSED:  // the same code as a broken pipe
            case G_IO_ERROR_NOT_CONNECTED:
            case G_IO_ERROR_PARTIAL_INPUT:
            case G_IO_ERROR_PROXY_FAILED:
            case G_IO_ERROR_PROXY_NOT_ALLOWED:
                return LoadFailure::Other;
            default:
                return std::nullopt;
        }
    }
    // Only the resolver's internal error becomes Other; a temporary failure counts as
    // NameNotFound, just like a name that does not exist.
    if (error->domain == G_RESOLVER_ERROR) {
        // A name that does not resolve now may well resolve once the network is back.
        return error->code == G_RESOLVER_ERROR_INTERNAL ? LoadFailure::Other
                                                        : LoadFailure::NameNotFound;
    }
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
            case WEBKIT_NETWORK_ERROR_FAILED:
            case WEBKIT_NETWORK_ERROR_TRANSPORT:
                return LoadFailure::Other;
            // A cancelled load ends here, for one, and so yields no failure.
            default:
                return std::nullopt;
        }
    }
    // Errors of other domains, such as the engine's policy errors, are not reported as load
    // failures.
    return std::nullopt;
}

}  // namespace browser::webkit
