#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "browser/webkit/route/script_route.h"

namespace browser::webkit {

// The pages whose script files the program's web extension routes through the program's
// schemes, and what the extension needs to do so: the schemes and the run's route key. Only a
// page whose navigations the program watches is routed; every other page loads its files as
// the engine does. A web process learns the pages as it starts, and those that change while it
// runs by a message of the program's, which pages cannot send.
class RoutedPages {
  public:
    RoutedPages(WebKitWebContext* context, const std::string& programName);
    ~RoutedPages();
    RoutedPages(const RoutedPages&) = delete;
    RoutedPages& operator=(const RoutedPages&) = delete;

    void Route(WebKitWebView* view);
    void StopRouting(WebKitWebView* view);
    bool Routes(WebKitWebView* view) const;

    // Script files of `origin` ("http://host:port") have been routed for the view's page. Its
    // requests of the program's scheme for that origin are served from then on: a module's
    // imports resolve against its routed address.
    void NoteOrigin(WebKitWebView* view, const std::string& origin);
    bool HasOrigin(WebKitWebView* view, const std::string& origin) const;

    const route::ScriptSchemes& Schemes() const { return schemes_; }
    const std::string& Key() const { return key_; }

  private:
    static void initialize_web_extensions_cb(WebKitWebContext* context, gpointer self);
    void Tell(std::uint64_t page, bool routed);

    WebKitWebContext* context_;  // the engine's, which outlives this
    route::ScriptSchemes schemes_;
    std::string key_;
    // A page has few origins of script files; one that makes up ever new ones stops growing.
    static constexpr std::size_t MaxOriginsPerPage = 256;
    // The routed pages by id, with the origins routed for each.
    std::map<std::uint64_t, std::set<std::string>> pages_;
};

}  // namespace browser::webkit
