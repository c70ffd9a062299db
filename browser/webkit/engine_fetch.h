#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "glib/gobject_ptr.h"

namespace browser::webkit {

// What a fetch brought: the server's answer and its body, or the error that ended it.
struct FetchedFile {
    glib::GRef<WebKitURIResponse> response;
    std::string body;
    glib::GOwnedPtr<GError, g_error_free> error;
};

// Fetches a file through the engine's own network stack: the engine's proxy settings and its
// rule that a certificate it cannot trust ends the load, and the cookies of the session that
// made `download` (webkit_web_view_download_uri: the page's, with its User-Agent). The engine
// hands a page's loads only to the page, so the fetch is a download, just begun, into
// `directory` (private to the program), read back and removed. `done` is called once, on the
// main loop.
void FetchThroughEngine(glib::GRef<WebKitDownload> download, const std::string& directory,
                        std::function<void(FetchedFile)> done);

}  // namespace browser::webkit
