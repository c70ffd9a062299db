// The cache purge against a store with many sites: seeds the engine's store from the page given
// on the command line (which draws in frames from many sites), then times the purge the game
// menu runs and the window's first repaint after it. Prints one line of JSON per run.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/webkit/webkit_website_data.h"
#include "cache/cache_purge.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/held_input.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::gtk::GRef;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the loop until the condition holds or the time is up.
template <typename Condition>
bool RunUntil(Condition condition, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

struct Draw {
    bool drawn = false;
};

gboolean draw_cb(GtkWidget*, cairo_t*, gpointer data) {
    static_cast<Draw*>(data)->drawn = true;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SEED-URL DATA-DIR SITES RUNS\n", argv[0]);
        return 2;
    }
    const std::string seed = argv[1];
    const std::string dir = argv[2];
    const int sites = std::atoi(argv[3]);
    const int runs = std::atoi(argv[4]);
    gtk_init(nullptr, nullptr);

    auto manager = GRef<WebKitWebsiteDataManager>::Adopt(webkit_website_data_manager_new(
        "base-data-directory", dir.c_str(), "base-cache-directory", dir.c_str(), nullptr));
    auto context = GRef<WebKitWebContext>::Adopt(
        webkit_web_context_new_with_website_data_manager(manager.get()));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = webkit_web_view_new_with_context(context.get());
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    Draw draw;
    g_signal_connect(window, "draw", G_CALLBACK(draw_cb), &draw);

    platform::gtk::HeldInput input;
    browser::webkit::WebKitSiteStore store(manager.get(), input);
    for (int run = 0; run < runs; ++run) {
        // Seed: the page draws every site in; wait until the store holds them all.
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view),
                                 (seed + "?run=" + std::to_string(run)).c_str());
        std::size_t held = 0;
        const bool seeded = RunUntil(
            [&] {
                static auto next = Clock::now();
                if (Clock::now() < next) return false;
                next = Clock::now() + std::chrono::milliseconds(500);
                auto records = store.Records();
                held = records ? records->size() : 0;
                return held >= static_cast<std::size_t>(sites);
            },
            120);
        if (!seeded) {
            std::fprintf(stderr, "only %zu of %d sites in the store\n", held, sites);
            return 1;
        }
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
        RunUntil([] { return false; }, 0.5);

        const auto start = Clock::now();
        const auto walked = cache::PurgeCache(store);
        const auto purged = Clock::now();
        draw.drawn = false;
        gtk_widget_queue_draw(window);
        RunUntil([&] { return draw.drawn; }, 5);
        const auto repainted = Clock::now();
        std::printf("{\"run\": %d, \"walked\": %d, \"purge_ms\": %.1f, \"repaint_ms\": %.1f}\n",
                    run, walked.value_or(-1), Millis(purged - start), Millis(repainted - purged));
        std::fflush(stdout);
    }
    gtk_widget_destroy(window);
    return 0;
}
