// The cache purge against a store with many sites: opens a page of every site (one loopback
// address each, on the port given on the command line) to seed the engine's store, then times
// the purge the game menu runs and the window's first repaint after it. Prints one line of JSON
// per run.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/webkit/webkit_website_data.h"
#include "cache/cache_purge.h"
#include "glib/gobject_ptr.h"
#include "platform/gtk/held_input.h"

namespace {

using Clock = std::chrono::steady_clock;
using glib::GRef;

// Views that load the sites side by side.
constexpr int Loaders = 6;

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

// Opens every site's page as a top-level page, a few views at a time.
class Seeder {
  public:
    Seeder(WebKitWebContext* context, GtkWidget* box, int port, int sites)
        : port_(port), sites_(sites) {
        for (int i = 0; i < Loaders; ++i) {
            GtkWidget* view = webkit_web_view_new_with_context(context);
            gtk_widget_set_size_request(view, 40, 40);
            gtk_box_pack_start(GTK_BOX(box), view, FALSE, FALSE, 0);
            g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
            g_signal_connect(view, "load-failed", G_CALLBACK(load_failed_cb), this);
            views_.push_back(WEBKIT_WEB_VIEW(view));
        }
    }

    // Loads every site once; true when every page has loaded.
    bool Seed(int run) {
        run_ = run;
        next_ = 0;
        done_ = 0;
        failed_ = 0;
        for (auto* view : views_) LoadNext(view);
        RunUntil([this] { return done_ == sites_; }, 300);
        for (auto* view : views_) webkit_web_view_load_uri(view, "about:blank");
        return done_ == sites_ && failed_ == 0;
    }
    int Failed() const { return failed_; }

  private:
    void LoadNext(WebKitWebView* view) {
        if (next_ >= sites_) return;
        const int i = next_++;
        const std::string url = "http://127.0." + std::to_string(1 + i / 250) + "." +
                                std::to_string(1 + i % 250) + ":" + std::to_string(port_) +
                                "/site.html?run=" + std::to_string(run_);
        webkit_web_view_load_uri(view, url.c_str());
    }
    void Loaded(WebKitWebView* view) {
        if (webkit_web_view_get_uri(view) == nullptr ||
            std::string(webkit_web_view_get_uri(view)) == "about:blank")
            return;
        ++done_;
        LoadNext(view);
    }
    static void load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
        if (event == WEBKIT_LOAD_FINISHED) static_cast<Seeder*>(self)->Loaded(view);
    }
    static gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                   gpointer self) {
        ++static_cast<Seeder*>(self)->failed_;
        return FALSE;
    }

    int port_;
    int sites_;
    std::vector<WebKitWebView*> views_;
    int run_ = 0;
    int next_ = 0;
    int done_ = 0;
    int failed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s PORT DATA-DIR SITES RUNS\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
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
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    Seeder seeder(context.get(), box, port, sites);
    gtk_widget_show_all(window);
    Draw draw;
    g_signal_connect(window, "draw", G_CALLBACK(draw_cb), &draw);

    platform::gtk::HeldInput input;
    // No script route here, and no wait for the engine's disk writes after the pages' responses
    // (its views are not the program's): the engine's store alone.
    browser::webkit::WebKitSiteStore store(manager.get(), input, nullptr, nullptr);
    for (int run = 0; run < runs; ++run) {
        // Seed: every site's page once, so that each site has its cache, cookie and storage.
        if (!seeder.Seed(run)) {
            std::fprintf(stderr, "%d of %d sites failed to load\n", seeder.Failed(), sites);
            return 1;
        }
        RunUntil([] { return false; }, 0.5);
        // Where the time goes: the walk alone, then the whole purge (a walk and its removals).
        const auto walkStart = Clock::now();
        const auto records = store.Records();
        const auto walkTime = Clock::now() - walkStart;
        if (!records || records->size() < static_cast<std::size_t>(sites)) {
            std::fprintf(stderr, "only %zu of %d sites in the store\n",
                         records ? records->size() : 0, sites);
            return 1;
        }
        const auto plan = cache::PlanCachePurge(*records);
        std::size_t withCache = 0;
        for (const auto& step : plan.steps) withCache += step.records.size();

        const auto start = Clock::now();
        const auto walked = cache::PurgeCache(store);
        const auto purged = Clock::now();
        draw.drawn = false;
        gtk_widget_queue_draw(window);
        RunUntil([&] { return draw.drawn; }, 5);
        const auto repainted = Clock::now();
        std::printf(
            "{\"run\": %d, \"walked\": %d, \"with_cache\": %zu, \"steps\": %zu, "
            "\"walk_ms\": %.1f, \"purge_ms\": %.1f, \"repaint_ms\": %.1f}\n",
            run, walked.value_or(-1), withCache, plan.steps.size(), Millis(walkTime),
            Millis(purged - start), Millis(repainted - purged));
        std::fflush(stdout);
    }
    gtk_widget_destroy(window);
    return 0;
}
