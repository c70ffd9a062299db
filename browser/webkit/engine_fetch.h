#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace browser::webkit {

// What a fetch brought: the server's answer and its body, or the error that ended it.
struct FetchedFile {
    platform::gtk::GRef<WebKitURIResponse> response;
    std::string body;
    platform::gtk::GOwnedPtr<GError, g_error_free> error;
};

// Fetches `url` through the engine's own network stack, on behalf of the page in `view`: with
// the page's cookies and User-Agent, the engine's proxy settings and its rule that a certificate
// it cannot trust ends the load. The engine hands a page's loads only to the page, so the fetch
// is a download into `directory` (private to the program), read back and removed. `done` is
// called once, on the main loop.
void FetchThroughEngine(WebKitWebView* view, const std::string& url, const std::string& directory,
                        std::function<void(FetchedFile)> done);

}  // namespace browser::webkit
