#pragma once

#include <webkit2/webkit2.h>

#include "browser/page_trouble.h"

// The engine's words for what went wrong with a page, in the browser's.
namespace browser::webkit {

ProcessEnd ProcessEndFor(WebKitWebProcessTerminationReason reason);
CertificateProblems CertificateProblemsFor(GTlsCertificateFlags errors);

}  // namespace browser::webkit
