#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/navigation/header_lines.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

// The server's answer to a fetch, or the error that ended it.
struct FetchAnswer {
    guint status = 0;
    glib::GOwnedPtr<SoupMessageHeaders, soup_message_headers_unref> headers;
    std::string body;
    glib::GOwnedPtr<GError, g_error_free> error;
    // Where the answer came from at last, after any redirects.
    std::string url;
};

// The cookies of a fetch: what goes to each address it reaches, and what becomes of those that
// each answer on its way sets. Without them it sends no cookie and keeps none.
struct FetchCookies {
    std::function<void(const std::string& url, std::function<void(std::string header)> done)>
        headerFor;
    std::function<void(const std::string& url, SoupMessageHeaders* answer,
                       std::function<void()> done)>
        store;
};

// Fetches files over the network as the engine fetches a page's: through the proxy the system
// names, which is the engine's own setting, and never past a certificate that the system does
// not trust, as the engine refuses one. The fetch follows redirects itself, so that each address
// gets its own cookies and no other's, and a Referer that names more than the origin of a page
// stops at a redirect to another origin. An http address of a site that asked for https only
// goes over https, as in the engine.
class ScriptFetcher {
  public:
    // `hstsFile`: the engine's store of the sites that asked to be reached over https only,
    // which the fetches keep to and add to as the engine does; empty for one of the run's own.
    explicit ScriptFetcher(std::string hstsFile) : hstsFile_(std::move(hstsFile)) {}

    // Fetches `url` with the request headers `headers` (as the engine sent them for the file) and
    // calls `done` once with the final answer, on the main loop.
    void Fetch(const std::string& url, std::vector<navigation::HeaderField> headers,
               FetchCookies cookies, std::function<void(FetchAnswer)> done);

  private:
    std::string hstsFile_;
    glib::GRef<SoupSession> session_;
};

}  // namespace browser::webkit
