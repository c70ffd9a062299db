#include "browser/webkit/webkit_engine.h"

#include <cstdint>

#include "browser/webkit/engine/graphics_device.h"
#include "browser/webkit/engine/memory_limits.h"

namespace browser::webkit {

using glib::GRef;

namespace {

using MemoryPressurePtr =
    glib::GOwnedPtr<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// The limits for this machine, for the web and the network processes alike; only how often
// they are measured differs.
MemoryPressurePtr MemoryPressureSettings(const engine::MemoryLimits& limits, double pollSeconds) {
    MemoryPressurePtr settings(webkit_memory_pressure_settings_new());
    webkit_memory_pressure_settings_set_memory_limit(settings.get(), limits.limitMiB);
    webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                               limits.conservativeThreshold);
    webkit_memory_pressure_settings_set_strict_threshold(settings.get(), limits.strictThreshold);
    webkit_memory_pressure_settings_set_kill_threshold(settings.get(), limits.killThreshold);
    webkit_memory_pressure_settings_set_poll_interval(settings.get(), pollSeconds);
    return settings;
}

using SharedResponses = std::shared_ptr<WebKitEngine::Responses>;

void forget_responses_cb(gpointer responses, GClosure*) {
    delete static_cast<SharedResponses*>(responses);
}

void resource_finished_cb(WebKitWebResource*, gpointer responses) {
    (*static_cast<SharedResponses*>(responses))->lastUs = g_get_monotonic_time();
}

void resource_load_started_cb(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                              gpointer responses) {
    g_signal_connect_data(resource, "finished", G_CALLBACK(resource_finished_cb),
                          new SharedResponses(*static_cast<SharedResponses*>(responses)),
                          forget_responses_cb, GConnectFlags(0));
}

}  // namespace

WebKitEngine::WebKitEngine(const std::string& programName)
    : storage_(PrepareWebsiteStorage(programName)), composites_(engine::HasRenderingGpu()) {
    const auto limits = engine::MemoryLimitsFor(engine::MachineMemoryMiB());
    // Before the first data manager: the network process starts with them.
    webkit_website_data_manager_set_memory_pressure_settings(
        MemoryPressureSettings(limits, limits.pollSeconds).get());
    const auto pageLimits = MemoryPressureSettings(limits, limits.pagePollSeconds);

    auto manager = GRef<WebKitWebsiteDataManager>::Adopt(
        storage_.dataDir
            ? webkit_website_data_manager_new(
                  "base-data-directory", storage_.dataDir->c_str(), "base-cache-directory",
                  storage_.cacheDir ? storage_.cacheDir->c_str() : nullptr, nullptr)
            : webkit_website_data_manager_new_ephemeral());
    // A certificate the engine cannot trust ends the load; nothing offers to go on anyway.
    webkit_website_data_manager_set_tls_errors_policy(manager.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);

    context_ = GRef<WebKitWebContext>::Adopt(WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                     "memory-pressure-settings", pageLimits.get(), nullptr)));
    webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);

    // Logins must survive a restart: cookies live in the program's data directory.
    if (const auto cookies = storage_.CookieFile()) {
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(manager.get()), cookies->c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
}

WebKitEngine::~WebKitEngine() {
    if (storage_.cacheDirIsTemporary) RemoveTemporaryFolder(*storage_.cacheDir);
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
    // On a machine without a GPU the engine would composite with Mesa's software renderer: the
    // same pages, drawn later, with more memory and CPU than its own software drawing.
    if (!composites_) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // The purge waits for what the engine stores of the latest responses to reach its disk.
    g_signal_connect_data(view, "resource-load-started", G_CALLBACK(resource_load_started_cb),
                          new SharedResponses(responses_), forget_responses_cb, GConnectFlags(0));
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
