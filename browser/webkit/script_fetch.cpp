/*
 * Runs GET requests over libsoup and follows redirects by hand, one request per address. Fetch
 * creates the shared session at first use and starts a Fetching, which asks for cookies, sends,
 * stores the cookies that came back and then either finishes or adjusts its headers and starts
 * again at the next address. Between these steps the object is held only by the pending callback,
 * so each path must end in Finish, which calls the caller's function and deletes the object.
 */
#include "browser/webkit/script_fetch.h"

#include <memory>
#include <utility>

#include "browser/webkit/engine_cookies.h"
#include "browser/webkit/navigation/address_origin.h"

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;

namespace {

// As many as a browser follows.
constexpr int MostRedirects = 20;
// As many connections to one server as a browser opens, so that a page's files come as fast.
constexpr int ConnectionsPerHost = 6;

// A 304 is not in the list, so it reaches the caller as a final answer, and the caller can then
// reuse the copy it holds.
bool IsRedirect(guint status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsWebAddress(const std::string& address) {
    return g_str_has_prefix(address.c_str(), "http://") ||
           g_str_has_prefix(address.c_str(), "https://");
}

// One fetch on its way, from one address to the next.
class Fetching {
  public:
    Fetching(GRef<SoupSession> session, std::string url,
             std::vector<navigation::HeaderField> headers, FetchCookies cookies,
             std::function<void(FetchAnswer)> done)
        : session_(std::move(session)),
          url_(std::move(url)),
          firstOrigin_(navigation::AddressOrigin(url_)),
          headers_(std::move(headers)),
          cookies_(std::move(cookies)),
          done_(std::move(done)) {}

    // Starts the fetch of the current address; the fetch owns itself until it is done.
    static void Start(std::unique_ptr<Fetching> fetch) {
        // From here on a callback holds the bare pointer. Send may end in Finish, so the object
        // may be gone when it returns, and headerFor has to call back exactly once.
        Fetching* self = fetch.release();
        if (!self->cookies_.headerFor) {
            self->Send("");
            return;
        }
        self->cookies_.headerFor(self->url_, [self](std::string header) { self->Send(header); });
    }

  private:
    void Send(const std::string& cookieHeader);
    static void sent_cb(GObject* source, GAsyncResult* result, gpointer data);
    void Arrived(FetchAnswer answer);
    void Finish(FetchAnswer answer) {
        // Deletes the object once done_ has returned, so callers touch no member after Finish.
        const std::unique_ptr<Fetching> owned(this);
        done_(std::move(answer));
    }
    FetchAnswer Failure(const char* message) const {
        FetchAnswer answer;
        answer.error.reset(
            g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s: %s", url_.c_str(), message));
        return answer;
    }
    void FollowTo(const std::string& next);

    GRef<SoupSession> session_;
    std::string url_;
    // Declared after url_, since the constructor computes it from url_ and members are initialized
    // in order of declaration.
    std::string firstOrigin_;
    std::vector<navigation::HeaderField> headers_;
    FetchCookies cookies_;
    std::function<void(FetchAnswer)> done_;
    GRef<SoupMessage> message_;
    int redirects_ = 0;
};

void Fetching::Send(const std::string& cookieHeader) {
    message_ = GRef<SoupMessage>::Adopt(soup_message_new("GET", url_.c_str()));
    if (!message_) {
        Finish(Failure("not an address that can be fetched"));
        return;
    }
    // Without this flag libsoup would follow redirects within one request, and the cookie and
    // header changes made for each address would be passed over.
    soup_message_add_flags(message_.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* request = soup_message_get_request_headers(message_.get());
    for (const auto& [name, value] : headers_) {
        soup_message_headers_replace(request, name.c_str(), value.c_str());
    }
    if (!cookieHeader.empty())
        soup_message_headers_replace(request, "Cookie", cookieHeader.c_str());
    soup_session_send_and_read_async(session_.get(), message_.get(), G_PRIORITY_DEFAULT, nullptr,
                                     sent_cb, this);
}

void Fetching::sent_cb(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Fetching*>(data);
    FetchAnswer answer;
    GError* error = nullptr;
    const GOwnedPtr<GBytes, g_bytes_unref> bytes(
        soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error));
    if (error) {
        // A certificate the system does not trust ends here too, as it ends the engine's load.
        answer.error.reset(error);
        self->Finish(std::move(answer));
        return;
    }
    answer.url = self->url_;
    answer.status = soup_message_get_status(self->message_.get());
    answer.headers.reset(
        soup_message_headers_ref(soup_message_get_response_headers(self->message_.get())));
    if (bytes) {
        gsize size = 0;
        const auto* body = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        if (body) answer.body.assign(body, size);
    }
    // What the answer sets is stored before anything else happens, as a browser does.
    if (self->cookies_.store && SetsCookies(answer.headers.get())) {
        // std::function needs a callable that can be copied, and the answer can only be moved, so
        // it is shared. Sharing it also keeps the headers alive while store reads them.
        auto held = std::make_shared<FetchAnswer>(std::move(answer));
        self->cookies_.store(self->url_, held->headers.get(),
                             [self, held] { self->Arrived(std::move(*held)); });
        return;
    }
    self->Arrived(std::move(answer));
}

void Fetching::Arrived(FetchAnswer answer) {
    const char* location = IsRedirect(answer.status)
                               ? soup_message_headers_get_one(answer.headers.get(), "Location")
                               : nullptr;
    // A redirect status without a Location header has nowhere to go and is handed on as it is.
    if (!location) {
        Finish(std::move(answer));
        return;
    }
    // Location may be relative: "/b.js" in answer to a file at "/x/a.js" gives "/b.js" on the same
    // host.
    GOwnedPtr<char, g_free> next(g_uri_resolve_relative(
        url_.c_str(), location, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
    if (!next || !IsWebAddress(next.get())) {
        Finish(Failure("redirected to an address that cannot be fetched"));
        return;
    }
    // Twenty redirects are followed; the twenty-first makes the count 21 and fails.
    if (++redirects_ > MostRedirects) {
        Finish(Failure("redirected too many times"));
        return;
    }
    FollowTo(next.get());
}

void Fetching::FollowTo(const std::string& next) {
    const std::string nextOrigin = navigation::AddressOrigin(next);
    for (auto field = headers_.begin(); field != headers_.end();) {
        auto& [name, value] = *field;
        if (g_ascii_strcasecmp(name.c_str(), "Referer") == 0) {
            // A page's address goes no further than its own origin; nothing goes from https to
            // http.
            const std::string refererOrigin = navigation::AddressOrigin(value);
            if (g_str_has_prefix(value.c_str(), "https:") &&
                g_str_has_prefix(next.c_str(), "http:")) {
                // erase returns the field that follows, so the loop goes on without the increment,
                // which would skip one.
                field = headers_.erase(field);
                continue;
            }
            // A value cut to its origin stays so, even if a later redirect leads back to that
            // origin.
            if (refererOrigin != nextOrigin) value = refererOrigin + "/";
        } else if (g_ascii_strcasecmp(name.c_str(), "Sec-Fetch-Site") == 0 &&
                   value == "same-origin" && nextOrigin != firstOrigin_) {
            // Later redirects leave this value alone, since it no longer equals "same-origin",
            // even when one returns to the first origin.
            value = "cross-site";
        } else if (g_ascii_strcasecmp(name.c_str(), "If-None-Match") == 0 ||
                   g_ascii_strcasecmp(name.c_str(), "If-Modified-Since") == 0) {
            // What the program holds is a copy of the first address's answer.
            field = headers_.erase(field);
            continue;
        }
        ++field;
    }
    // Set before Start, which asks for the cookies of url_.
    url_ = next;
    // The same object goes round again, so the redirect count and the changed headers carry over.
    Start(std::unique_ptr<Fetching>(this));
}

}  // namespace

void ScriptFetcher::Fetch(const std::string& url, std::vector<navigation::HeaderField> headers,
                          FetchCookies cookies, std::function<void(FetchAnswer)> done) {
    if (!session_) {
        // The system's proxy, as the engine's default network settings. The languages are the
        // locale's by libsoup's rule: the engine does not tell the form it gives them.
        session_ = GRef<SoupSession>::Adopt(soup_session_new_with_options(
            "max-conns-per-host", ConnectionsPerHost, "accept-language-auto", TRUE, nullptr));
        // With no file the https-only sites are held in memory and last only as long as the
        // session.
        const GRef<SoupHSTSEnforcer> hsts = GRef<SoupHSTSEnforcer>::Adopt(
            hstsFile_.empty() ? soup_hsts_enforcer_new()
                              : soup_hsts_enforcer_db_new(hstsFile_.c_str()));
        soup_session_add_feature(session_.get(), SOUP_SESSION_FEATURE(hsts.get()));
    }
    // Each fetch holds its own reference to the session, so one under way does not depend on this
    // ScriptFetcher still existing.
    Fetching::Start(std::make_unique<Fetching>(GRef<SoupSession>::Share(session_.get()), url,
                                               std::move(headers), std::move(cookies),
                                               std::move(done)));
}

}  // namespace browser::webkit
