#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "browser/page_trouble.h"

// The engine's words for what went wrong with a page, in the browser's.
namespace browser::webkit {

ProcessEnd ProcessEndFor(WebKitWebProcessTerminationReason reason);
CertificateProblems CertificateProblemsFor(GTlsCertificateFlags errors);
// Why a load failed, when it failed for a reason of the network; nothing for a load that was
// cancelled, or that failed for a reason the engine's own error page tells better.
std::optional<LoadFailure> LoadFailureFor(const GError* error);

}  // namespace browser::webkit
