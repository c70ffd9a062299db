/*
 * Turns an engine download into a single callback that carries the response and the whole body in
 * memory. The download owns its state and the state holds a reference back to the download, a
 * cycle that keeps both alive until the finishing handler breaks it. A failure is only recorded
 * when it is signalled; the finishing handler, which runs after it too, makes the one report.
 */
#include "browser/webkit/engine_fetch.h"

#include <glib/gstdio.h>

#include <atomic>
#include <memory>
#include <utility>

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;
using glib::GUniquePtr;

namespace {

// One download on its way; owned by the download, so that it goes with it.
struct Fetch {
    std::string file;
    std::function<void(FetchedFile)> done;
    GOwnedPtr<GError, g_error_free> error;
    // The download, kept until it has finished (the engine drops it then).
    GRef<WebKitDownload> download;
};

Fetch& FetchOf(gpointer data) {
    return *static_cast<Fetch*>(data);
}

// The count goes up before use, so a run's first file is "fetch-1", the next "fetch-2"; another
// run starts over with the same names.
std::string NewFileIn(const std::string& directory) {
    static std::atomic<unsigned> count{0};
    const std::string name = "fetch-" + std::to_string(++count);
    const GUniquePtr<char> path(g_build_filename(directory.c_str(), name.c_str(), nullptr));
    return path.get();
}

gboolean decide_destination_cb(WebKitDownload* download, gchar*, gpointer data) {
    // Needs an absolute path: for a relative one GLib gives no URI.
    const GUniquePtr<char> uri(g_filename_to_uri(FetchOf(data).file.c_str(), nullptr, nullptr));
    webkit_download_set_destination(download, uri.get());
    // A file left under the same name by an earlier run must not stop the download.
    webkit_download_set_allow_overwrite(download, TRUE);
    return TRUE;
}

void failed_cb(WebKitDownload*, GError* error, gpointer data) {
    // Copied, because the signal's error lasts only as long as the emission.
    FetchOf(data).error.reset(g_error_copy(error));
}

void finished_cb(WebKitDownload* download, gpointer data) {
    Fetch& fetch = FetchOf(data);
    FetchedFile result;
    result.response = GRef<WebKitURIResponse>::Share(webkit_download_get_response(download));
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (fetch.error) {
        result.error = std::move(fetch.error);
    } else if (g_file_get_contents(fetch.file.c_str(), &contents, &length, &error)) {
        const GUniquePtr<char> owned(contents);
        // Taken by length, so that zero bytes in the body survive.
        result.body.assign(contents, length);
    } else {
        result.error.reset(error);
    }
    g_remove(fetch.file.c_str());
    g_signal_handlers_disconnect_by_data(download, data);
    auto done = std::exchange(fetch.done, nullptr);
    // Last: it may take the fetch with it.
    const auto keep = std::move(fetch.download);
    if (done) done(std::move(result));
}

}  // namespace

void FetchThroughEngine(GRef<WebKitDownload> download, const std::string& directory,
                        std::function<void(FetchedFile)> done) {
    auto fetch = std::make_unique<Fetch>(Fetch{NewFileIn(directory), std::move(done), {}, {}});
    gpointer data = fetch.get();
    g_object_set_data_full(G_OBJECT(download.get()), "tessarin-fetch", fetch.release(),
                           [](gpointer p) { std::unique_ptr<Fetch>(static_cast<Fetch*>(p)); });
    g_signal_connect(download.get(), "decide-destination", G_CALLBACK(decide_destination_cb), data);
    g_signal_connect(download.get(), "failed", G_CALLBACK(failed_cb), data);
    g_signal_connect(download.get(), "finished", G_CALLBACK(finished_cb), data);
    // Moved only now, as the calls above still use `download`.
    static_cast<Fetch*>(data)->download = std::move(download);
}

}  // namespace browser::webkit
