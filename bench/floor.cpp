// The benchmark's floor: the least a program on the same engine can do to show a page in a
// window of the launcher's size and place (or of the size and place given after the page, as
// the hand-off scenario gives the game window's). Anything the real program costs beyond this is
// its own. --sandbox and --blank-first add the two engine steps the client takes by design. Like
// the client, it keeps the engine's data and caches in the XDG folders (the engine's default for
// a program of this name), so a second start finds what the first left there.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// With --blank-first: the page once the blank page before it has come, as the client loads its
// login page after the blank page that carries its loading line.
const char* pageAfterBlank = nullptr;

void load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_COMMITTED || !pageAfterBlank) return;
    const char* page = pageAfterBlank;
    pageAfterBlank = nullptr;
    webkit_web_view_load_uri(view, page);
}

gboolean terminate_cb(gpointer) {
    gtk_main_quit();
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    // The engine steps the client cannot leave out, for a floor that takes them too: its web
    // process in the engine's sandbox, and a blank page before the page.
    bool sandbox = false;
    bool blankFirst = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "--sandbox") {
            sandbox = true;
        } else if (option == "--blank-first") {
            blankFirst = true;
        } else {
            g_printerr("%s: unknown option %s\n", argv[0], argv[first]);
            return 2;
        }
    }
    const int given = argc - first;
    if (given != 1 && given != 5) {
        g_printerr("usage: %s [--sandbox] [--blank-first] URL [WIDTH HEIGHT LEFT TOP]\n", argv[0]);
        return 2;
    }
    const char* url = argv[first];
    int width = 1134, height = 691, left = 360, top = 125;
    if (given == 5) {
        width = std::atoi(argv[first + 1]);
        height = std::atoi(argv[first + 2]);
        left = std::atoi(argv[first + 3]);
        top = std::atoi(argv[first + 4]);
    }
    if (sandbox) webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_move(GTK_WINDOW(window), left, top);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // Ended as a session ends a program, it leaves as when its window is closed, as the client
    // does: the warm-start scenario ends both that way before their second start.
    g_unix_signal_add(SIGTERM, terminate_cb, nullptr);

    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    if (blankFirst) {
        pageAfterBlank = url;
        g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), nullptr);
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), blankFirst ? "about:blank" : url);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
