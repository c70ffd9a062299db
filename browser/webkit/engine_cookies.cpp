#include "browser/webkit/engine_cookies.h"

#include <memory>
#include <utility>

#include "glib/gobject_ptr.h"

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;

namespace {

using Uri = GOwnedPtr<GUri, g_uri_unref>;
void FreeCookies(GList* list) {
    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
}
using CookieList = GOwnedPtr<GList, FreeCookies>;

Uri Parsed(const std::string& address) {
    return Uri(g_uri_parse(address.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
}

// A jar of the program's own, in memory, holding what the engine has for one address: libsoup's
// own rules then decide what goes and what is kept, as they do in the engine's network process.
GRef<SoupCookieJar> JarOf(GList* cookies) {
    auto jar = GRef<SoupCookieJar>::Adopt(soup_cookie_jar_new());
    for (GList* item = cookies; item; item = item->next) {
        soup_cookie_jar_add_cookie(jar.get(),
                                   soup_cookie_copy(static_cast<SoupCookie*>(item->data)));
    }
    return jar;
}

struct HeaderAsked {
    std::string url;
    std::string page;
    std::function<void(std::string)> done;
};

void cookies_for_header_cb(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<HeaderAsked> asked(static_cast<HeaderAsked*>(data));
    const CookieList cookies(
        webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr));
    const Uri url = Parsed(asked->url);
    const Uri page = Parsed(asked->page);
    std::string header;
    if (cookies && url) {
        const auto jar = JarOf(cookies.get());
        // A script file is no top-level navigation, and GET is a safe method: a cookie that keeps
        // to its own site (SameSite Lax or Strict) goes only to a page of that site.
        GSList* sent = soup_cookie_jar_get_cookie_list_with_same_site_info(
            jar.get(), url.get(), page.get(), page.get(), TRUE, TRUE, FALSE);
        if (sent) {
            const GOwnedPtr<char, g_free> text(soup_cookies_to_cookie_header(sent));
            header = text ? text.get() : "";
            soup_cookies_free(sent);
        }
    }
    asked->done(std::move(header));
}

struct StoreAsked {
    WebKitCookieManager* manager;
    std::string url;
    std::string page;
    GOwnedPtr<SoupMessageHeaders, soup_message_headers_unref> response;
    std::function<void()> done;
    SoupCookieJarAcceptPolicy policy = SOUP_COOKIE_JAR_ACCEPT_NO_THIRD_PARTY;
    // Stores still on their way to the engine; `done` goes when the last one is through.
    int pending = 0;
};

void Finish(StoreAsked* asked) {
    if (asked->pending > 0) return;
    const std::unique_ptr<StoreAsked> owned(asked);
    owned->done();
}

void stored_cb(GObject* source, GAsyncResult* result, gpointer data) {
    auto* asked = static_cast<StoreAsked*>(data);
    // A cookie the engine would not take is left out, as it would have been.
    webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
    --asked->pending;
    Finish(asked);
}

void deleted_cb(GObject* source, GAsyncResult* result, gpointer data) {
    auto* asked = static_cast<StoreAsked*>(data);
    webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
    --asked->pending;
    Finish(asked);
}

// What the jar took of the response, passed on to the engine: a new or replaced cookie, or one
// that the response expired.
void jar_changed_cb(SoupCookieJar*, SoupCookie* old, SoupCookie* changed, gpointer data) {
    auto* asked = static_cast<StoreAsked*>(data);
    ++asked->pending;
    if (changed) {
        webkit_cookie_manager_add_cookie(asked->manager, changed, nullptr, stored_cb, asked);
    } else {
        webkit_cookie_manager_delete_cookie(asked->manager, old, nullptr, deleted_cb, asked);
    }
}

void cookies_for_store_cb(GObject* source, GAsyncResult* result, gpointer data) {
    auto* asked = static_cast<StoreAsked*>(data);
    const CookieList cookies(
        webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr));
    const Uri url = Parsed(asked->url);
    const Uri page = Parsed(asked->page);
    if (url) {
        // The cookies the address has already, so that a replaced or expired one is seen as such,
        // and the policy that keeps only a site's own or those of sites that have some already.
        const auto jar = JarOf(cookies.get());
        soup_cookie_jar_set_accept_policy(jar.get(), asked->policy);
        g_signal_connect(jar.get(), "changed", G_CALLBACK(jar_changed_cb), asked);
        ++asked->pending;
        SoupMessageHeadersIter iter;
        const char* name = nullptr;
        const char* value = nullptr;
        soup_message_headers_iter_init(&iter, asked->response.get());
        while (soup_message_headers_iter_next(&iter, &name, &value)) {
            if (g_ascii_strcasecmp(name, "Set-Cookie") != 0) continue;
            // Parsed against the address that set it: a Domain it may not set is refused here.
            if (SoupCookie* cookie = soup_cookie_parse(value, url.get())) {
                soup_cookie_jar_add_cookie_full(jar.get(), cookie, url.get(), page.get());
            }
        }
        g_signal_handlers_disconnect_by_data(jar.get(), asked);
        --asked->pending;
    }
    Finish(asked);
}

void policy_cb(GObject* source, GAsyncResult* result, gpointer data) {
    auto* asked = static_cast<StoreAsked*>(data);
    GError* error = nullptr;
    const WebKitCookieAcceptPolicy policy = webkit_cookie_manager_get_accept_policy_finish(
        WEBKIT_COOKIE_MANAGER(source), result, &error);
    if (error) {
        g_error_free(error);
        // Nothing the engine would take can be told: nothing is stored.
        asked->policy = SOUP_COOKIE_JAR_ACCEPT_NEVER;
    } else if (policy == WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS) {
        asked->policy = SOUP_COOKIE_JAR_ACCEPT_ALWAYS;
    } else if (policy == WEBKIT_COOKIE_POLICY_ACCEPT_NEVER) {
        asked->policy = SOUP_COOKIE_JAR_ACCEPT_NEVER;
    } else {
        asked->policy = SOUP_COOKIE_JAR_ACCEPT_NO_THIRD_PARTY;
    }
    webkit_cookie_manager_get_cookies(asked->manager, asked->url.c_str(), nullptr,
                                      cookies_for_store_cb, asked);
}

}  // namespace

void CookieHeaderFor(WebKitCookieManager* cookies, const std::string& url, const std::string& page,
                     std::function<void(std::string)> done) {
    auto asked = std::make_unique<HeaderAsked>(HeaderAsked{url, page, std::move(done)});
    webkit_cookie_manager_get_cookies(cookies, url.c_str(), nullptr, cookies_for_header_cb,
                                      asked.release());
}

bool SetsCookies(SoupMessageHeaders* response) {
    return response && soup_message_headers_get_one(response, "Set-Cookie");
}

void StoreResponseCookies(WebKitCookieManager* cookies, const std::string& url,
                          const std::string& page, SoupMessageHeaders* response,
                          std::function<void()> done) {
    auto asked = std::make_unique<StoreAsked>(
        StoreAsked{cookies, url, page,
                   GOwnedPtr<SoupMessageHeaders, soup_message_headers_unref>(
                       soup_message_headers_ref(response)),
                   std::move(done)});
    webkit_cookie_manager_get_accept_policy(cookies, nullptr, policy_cb, asked.release());
}

}  // namespace browser::webkit
