#include "browser/win32/navigate_error.h"

namespace browser::win32 {

namespace {

using Kind = NavigateTrouble::Kind;

NavigateTrouble Failed(LoadFailure why) {
    return {Kind::LoadFailed, why, {}};
}
NavigateTrouble Refused(CertificateProblems problems) {
    return {Kind::CertificateRefused, LoadFailure::Other, problems};
}

constexpr std::uint32_t Bits(std::int32_t status) {
    return static_cast<std::uint32_t>(status);
}

}  // namespace

NavigateTrouble TroubleOfNavigateError(std::int32_t status) {
    // HTTP statuses: the server answered, and what it sent is shown.
    if (status >= 100 && status <= 999) return {};
    switch (Bits(status)) {
        // URL moniker errors.
        case 0x800C0003u:  // INET_E_NO_SESSION
            return Failed(LoadFailure::Offline);
        case 0x800C0004u:  // INET_E_CANNOT_CONNECT
            return Failed(LoadFailure::Refused);
        case 0x800C0005u:  // INET_E_RESOURCE_NOT_FOUND: the name did not resolve
            return Failed(LoadFailure::NameNotFound);
        case 0x800C000Bu:  // INET_E_CONNECTION_TIMEOUT
            return Failed(LoadFailure::TimedOut);
        case 0x800C0019u:  // INET_E_INVALID_CERTIFICATE
        case 0x800C000Eu:  // INET_E_SECURITY_PROBLEM
            return Refused(CertificateProblem::Other);
        case 0x80004004u:  // E_ABORT: stopped by the program or by another load
        case 0x800C0018u:  // INET_E_TERMINATED_BIND
        case 0x800C0014u:  // INET_E_REDIRECT_FAILED: a redirection the control refused
        case 0x800C000Du:  // INET_E_UNKNOWN_PROTOCOL
            return {};
        default:
            break;
    }
    switch (status) {
        // WinINet errors.
        case 12002:  // ERROR_INTERNET_TIMEOUT
            return Failed(LoadFailure::TimedOut);
        case 12007:  // ERROR_INTERNET_NAME_NOT_RESOLVED
            return Failed(LoadFailure::NameNotFound);
        case 12029:  // ERROR_INTERNET_CANNOT_CONNECT
            return Failed(LoadFailure::Refused);
        case 12037:  // ERROR_INTERNET_SEC_CERT_DATE_INVALID
            return Refused(CertificateProblem::Expired);
        case 12038:  // ERROR_INTERNET_SEC_CERT_CN_INVALID
            return Refused(CertificateProblem::WrongHost);
        case 12045:  // ERROR_INTERNET_INVALID_CA
            return Refused(CertificateProblem::UnknownIssuer);
        case 12170:  // ERROR_INTERNET_SEC_CERT_REVOKED
            return Refused(CertificateProblem::Revoked);
        case 12057:  // ERROR_INTERNET_SEC_CERT_REV_FAILED
        case 12169:  // ERROR_INTERNET_SEC_INVALID_CERT
            return Refused(CertificateProblem::Other);
        default:
            break;
    }
    // Any other error of the connection.
    return status < 0 || (status >= 12000 && status < 13000) ? Failed(LoadFailure::Other)
                                                             : NavigateTrouble{};
}

}  // namespace browser::win32
