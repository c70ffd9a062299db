#include "browser/webkit/webkit_engine.h"

namespace browser::webkit {

using platform::gtk::GRef;
using platform::gtk::GUniquePtr;

namespace {

std::string BuildPath(const char* base, const std::string& programName, const char* leaf) {
    GUniquePtr<char> path(g_build_filename(base, programName.c_str(), leaf, nullptr));
    return path.get();
}

}  // namespace

WebKitEngine::WebKitEngine(const std::string& programName) {
    const std::string dataDir = BuildPath(g_get_user_data_dir(), programName, nullptr);
    const std::string cacheDir = BuildPath(g_get_user_cache_dir(), programName, nullptr);
    auto manager = GRef<WebKitWebsiteDataManager>::Adopt(webkit_website_data_manager_new(
        "base-data-directory", dataDir.c_str(), "base-cache-directory", cacheDir.c_str(), nullptr));
    // A certificate the engine cannot trust ends the load; nothing offers to go on anyway.
    webkit_website_data_manager_set_tls_errors_policy(manager.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);

    context_ = GRef<WebKitWebContext>::Adopt(
        webkit_web_context_new_with_website_data_manager(manager.get()));
    webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);

    // Logins must survive a restart: cookies live in the program's data directory.
    const std::string cookies = BuildPath(g_get_user_data_dir(), programName, "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

WebKitWebView* WebKitEngine::NewView() {
    WebKitWebView* view = nullptr;
    if (const auto firstView = firstView_.Get()) {
        // Its own settings and content: only the process is shared.
        auto settings = GRef<WebKitSettings>::Adopt(webkit_settings_new());
        auto content = GRef<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new());
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", firstView.get(),
                                            "settings", settings.get(), "user-content-manager",
                                            content.get(), nullptr));
    } else {
        view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
        firstView_.Set(view);
    }
    std::erase_if(views_, [](const auto& known) { return !known.Get(); });
    views_.emplace_back().Set(view);
    return view;
}

void WebKitEngine::EndWebProcesses() {
    // A web process asked to quit finishes the script it is running first, and a page in an
    // endless loop never does: the engine's watchdog ends it only seconds later. Ending the
    // processes outright loses nothing: cookies live in the network process, which writes each
    // one as it comes and quits on its own once the program is gone.
    for (const auto& known : views_) {
        if (const auto view = known.Get()) webkit_web_view_terminate_web_process(view.get());
    }
}

}  // namespace browser::webkit
