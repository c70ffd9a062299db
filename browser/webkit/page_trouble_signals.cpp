#include "browser/webkit/page_trouble_signals.h"

#include <utility>

namespace browser::webkit {

ProcessEnd ProcessEndFor(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return ProcessEnd::OverMemoryLimit;
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return ProcessEnd::EndedByProgram;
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
    unsigned rest = errors;
    for (const auto& [flag, problem] : Known) {
        if (!(errors & flag)) continue;
        problems = problems | problem;
        rest &= ~static_cast<unsigned>(flag);
    }
    if (rest || problems.Empty()) problems = problems | CertificateProblem::Other;
    return problems;
}

}  // namespace browser::webkit
