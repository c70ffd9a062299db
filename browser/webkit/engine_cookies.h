#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

// The engine's cookies for the files the program fetches itself on a page's behalf: sent and
// stored as the engine would for that page's own request.
namespace browser::webkit {

// Calls `done` with the Cookie header (empty for none) that the engine would send with a
// request for `url` made by a page whose top-level document is at `page`: the engine's cookies
// for that address, less those whose SameSite rule keeps them from a request of another site.
void CookieHeaderFor(WebKitCookieManager* cookies, const std::string& url, const std::string& page,
                     std::function<void(std::string)> done);

// Stores in the engine the cookies that `response`, the answer to a request for `url` made by a
// page at `page`, sets, as the engine would store them under its accept policy (a cookie for
// another domain, or one of another site where the policy takes no third-party cookies, is
// left out). `done` is called once they are stored, so that what the page does next sees them.
void StoreResponseCookies(WebKitCookieManager* cookies, const std::string& url,
                          const std::string& page, SoupMessageHeaders* response,
                          std::function<void()> done);

// Whether `response` sets any cookie.
bool SetsCookies(SoupMessageHeaders* response);

}  // namespace browser::webkit
