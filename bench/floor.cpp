// The benchmark's floor: the least a program on the same engine can do to show a page in a
// window of the launcher's size and place (or of the size and place given after the page, as
// the hand-off scenario gives the game window's). Anything the real program costs beyond this is
// its own.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2 && argc != 6) {
        g_printerr("usage: %s URL [WIDTH HEIGHT LEFT TOP]\n", argv[0]);
        return 2;
    }
    int width = 1134, height = 691, left = 360, top = 125;
    if (argc == 6) {
        width = std::atoi(argv[2]);
        height = std::atoi(argv[3]);
        left = std::atoi(argv[4]);
        top = std::atoi(argv[5]);
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_move(GTK_WINDOW(window), left, top);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
