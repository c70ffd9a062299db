#pragma once

#include <cstdint>

#include "browser/page_trouble.h"

namespace browser::win32 {

// What the control's NavigateError status code says went wrong with a page's load.
struct NavigateTrouble {
    enum class Kind {
        // Not the network's doing: an HTTP status (the server's own error page is a page), a
        // load cancelled, an address of no protocol the control knows. The control shows it.
        None,
        // The server was not reached, or did not answer.
        LoadFailed,
        // The server's certificate did not verify.
        CertificateRefused,
    };
    Kind kind = Kind::None;
    LoadFailure failure = LoadFailure::Other;
    CertificateProblems problems;
};

// `status`: an HTTP status, a URL moniker error (INET_E_...) or a WinINet error (12xxx), as
// NavigateError gives them.
NavigateTrouble TroubleOfNavigateError(std::int32_t status);

}  // namespace browser::win32
