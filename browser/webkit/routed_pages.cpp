/*
 * Keeps the set of routed pages by page id and brings the web processes into line with it by two
 * paths. A process that starts gets the key, both schemes and the current ids as its
 * initialization data; running ones get a message when an id is added or removed. The origins
 * noted for a page live in its map entry and go with it.
 */
#include "browser/webkit/routed_pages.h"

#include "browser/webkit/random_key.h"

namespace browser::webkit {

RoutedPages::RoutedPages(WebKitWebContext* context, const std::string& programName)
    : context_(context), schemes_(route::ScriptSchemesOf(programName)), key_(RandomKey()) {
    g_signal_connect(context_, "initialize-web-extensions",
                     G_CALLBACK(initialize_web_extensions_cb), this);
}

RoutedPages::~RoutedPages() {
    // The signal holds a bare pointer to this object, and the context outlives it.
    g_signal_handlers_disconnect_by_data(context_, this);
}

void RoutedPages::initialize_web_extensions_cb(WebKitWebContext* context, gpointer self) {
    const auto& route = *static_cast<RoutedPages*>(self);
    GVariantBuilder pages;
    g_variant_builder_init(&pages, G_VARIANT_TYPE("at"));
    // With no routed page the array is empty yet still typed, since the builder was given "at".
    for (const auto& [page, origins] : route.pages_) g_variant_builder_add(&pages, "t", page);
    // Floating: the context takes it.
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new("(sssat)", route.key_.c_str(), route.schemes_.http.c_str(),
                               route.schemes_.https.c_str(), &pages));
}

void RoutedPages::Route(WebKitWebView* view) {
    const std::uint64_t page = webkit_web_view_get_page_id(view);
    // A page routed already keeps its noted origins and sends no second message.
    if (pages_.try_emplace(page).second) Tell(page, true);
}

void RoutedPages::StopRouting(WebKitWebView* view) {
    const std::uint64_t page = webkit_web_view_get_page_id(view);
    if (pages_.erase(page)) Tell(page, false);
}

bool RoutedPages::Routes(WebKitWebView* view) const {
    return pages_.contains(webkit_web_view_get_page_id(view));
}

void RoutedPages::NoteOrigin(WebKitWebView* view, const std::string& origin) {
    const auto page = pages_.find(webkit_web_view_get_page_id(view));
    // With 256 origins held, a new one is dropped, while those noted before still count.
    if (page == pages_.end() || page->second.size() >= MaxOriginsPerPage) return;
    page->second.insert(origin);
}

bool RoutedPages::HasOrigin(WebKitWebView* view, const std::string& origin) const {
    const auto page = pages_.find(webkit_web_view_get_page_id(view));
    return page != pages_.end() && page->second.contains(origin);
}

void RoutedPages::Tell(std::uint64_t page, bool routed) {
    // Processes that start later learn it as they start; the message reaches those running, in
    // order with the loads the program asks of them after it.
    webkit_web_context_send_message_to_all_extensions(
        context_, webkit_user_message_new(route::RouteMessage,
                                          g_variant_new("(tb)", page, routed ? TRUE : FALSE)));
}

}  // namespace browser::webkit
