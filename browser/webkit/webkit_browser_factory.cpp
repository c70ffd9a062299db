#include "browser/webkit/webkit_browser_factory.h"

#include "browser/webkit/script_scheme.h"
#include "browser/webkit/web_extension.h"
#include "browser/webkit/webkit_web_browser.h"

namespace browser::webkit {

namespace {

// Room for a login page's bundles; one file may take a quarter of it.
constexpr std::size_t ScriptCacheBytes = 64 * 1024 * 1024;
// Where the routed files are kept, next to the engine's own caches, which the purge empties too.
constexpr const char* ScriptCacheFolder = "routed-scripts";
// Where the engine keeps the sites that asked to be reached over https only.
constexpr const char* EngineHstsFile = "hsts-storage.sqlite";

// `name` in the caches' folder; nothing where they stay in memory.
std::string InCaches(const std::optional<std::string>& caches, const char* name) {
    if (!caches) return {};
    const glib::GUniquePtr<char> path(g_build_filename(caches->c_str(), name, nullptr));
    return path.get();
}

}  // namespace

WebKitBrowserFactory::WebKitBrowserFactory(platform::gtk::GtkPlatformApplication& application,
                                           std::string programName,
                                           const navigation::ProgramAddresses& addresses)
    : application_(application), programName_(std::move(programName)), spelling_(addresses) {}

std::unique_ptr<WebBrowser> WebKitBrowserFactory::CreateWebBrowser(platform::Container& parent,
                                                                   const platform::Rect& bounds) {
    WebKitEngine& engine = Engine();
    return std::make_unique<WebKitWebBrowser>(application_, engine, *routes_, spelling_, parent,
                                              bounds);
}

WebKitEngine& WebKitBrowserFactory::Engine() {
    // The engine starts with the first browser, so nothing of it is paid for before then.
    if (engine_) return *engine_;
    engine_ = std::make_unique<WebKitEngine>(programName_);
    // Script files of the pages whose navigations the program watches reach them through the
    // program's own schemes, so that the one way to start the game that never passes through a
    // page's markup reaches the program too.
    routes_ = std::make_shared<RoutedPages>(engine_->Context(), programName_);
    const auto& caches = engine_->CacheDirectory();
    scripts_ =
        std::make_shared<route::ScriptCache>(InCaches(caches, ScriptCacheFolder), ScriptCacheBytes);
    ServeScriptSchemes(engine_->Context(), routes_, spelling_, scripts_,
                       InCaches(caches, EngineHstsFile));
    LoadWebExtension(engine_->Context());
    return *engine_;
}

void WebKitBrowserFactory::ShutDown() {
    // An engine that never started has nothing to end.
    if (engine_) engine_->EndWebProcesses();
}

WebsiteData& WebKitBrowserFactory::SiteData() {
    if (!siteData_) {
        // The engine first: it makes the script cache.
        WebKitEngine& engine = Engine();
        siteData_ = std::make_unique<WebKitSiteStore>(engine.DataManager(), application_.Input(),
                                                      scripts_, engine.LastResponses());
    }
    return *siteData_;
}

}  // namespace browser::webkit
