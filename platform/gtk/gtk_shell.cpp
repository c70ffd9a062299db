#include "platform/gtk/gtk_shell.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "glib/gobject_ptr.h"
#include "platform/gtk/desktop_entry_file.h"
#include "platform/xdg/desktop_entry_text.h"

namespace platform::gtk {

namespace {

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

struct MallocDeleter {
    void operator()(char* memory) const { std::free(memory); }
};

// The path with every link resolved; none when it does not exist.
std::optional<std::string> RealPath(const char* path) {
    std::unique_ptr<char, MallocDeleter> resolved(realpath(path, nullptr));
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::string BuildPath(const char* folder, const char* name) {
    glib::GUniquePtr<char> path(g_build_filename(folder, name, nullptr));
    return path.get();
}

// The folder two levels above the program file: the prefix of an installed program
// ("/usr" for "/usr/bin/tessarin").
std::string InstallPrefix(const std::string& programPath) {
    glib::GUniquePtr<char> bin(g_path_get_dirname(programPath.c_str()));
    glib::GUniquePtr<char> prefix(g_path_get_dirname(bin.get()));
    return prefix.get();
}

}  // namespace

GtkShell::GtkShell(std::string iconName) : iconName_(std::move(iconName)) {}

void GtkShell::OpenAddress(WindowHandle parent, const std::string& address) {
    GtkWindow* window = nullptr;
    if (parent) {
        GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(const_cast<void*>(parent)));
        if (GTK_IS_WINDOW(toplevel)) window = GTK_WINDOW(toplevel);
    }
    // The handler is started with the address as one argument of its own, never through a
    // command line that a shell would read.
    GError* error = nullptr;
    gtk_show_uri_on_window(window, address.c_str(), gtk_get_current_event_time(), &error);
    std::unique_ptr<GError, GErrorDeleter> ignored(error);
}

std::string GtkShell::ProgramPath() const {
    glib::GUniquePtr<char> target(g_file_read_link("/proc/self/exe", nullptr));
    // A program file replaced or removed while it runs has no path to point a shortcut at.
    if (!target || !g_file_test(target.get(), G_FILE_TEST_IS_REGULAR)) return {};
    return target.get();
}

std::string GtkShell::ProgramIcon() const {
    const std::string program = ProgramPath();
    if (program.empty()) return iconName_;
    const auto share = RealPath(BuildPath(InstallPrefix(program).c_str(), "share").c_str());
    if (!share) return iconName_;
    // Under a prefix the desktop searches (/usr, /usr/local) the theme finds the icon by name,
    // at every size; under any other prefix the entry names the picture itself.
    for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
        if (RealPath(*dir) == share) return iconName_;
    }
    const std::string picture = *share + "/icons/hicolor/256x256/apps/" + iconName_ + ".png";
    return g_file_test(picture.c_str(), G_FILE_TEST_IS_REGULAR) ? picture : iconName_;
}

UserFolders GtkShell::Folders() const {
    UserFolders folders;
    folders.programs = BuildPath(g_get_user_data_dir(), "applications");
    folders.startup = BuildPath(g_get_user_config_dir(), "autostart");
    // GLib reads XDG_DESKTOP_DIR from user-dirs.dirs and falls back to ~/Desktop. The path is
    // resolved so that it compares with the program's own, which has no links in it either.
    const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    if (!desktop) return folders;
    auto resolved = RealPath(desktop);
    if (!resolved || !g_file_test(resolved->c_str(), G_FILE_TEST_IS_DIR)) return folders;
    // A desktop directory set to the home folder means the user has none.
    if (resolved == RealPath(g_get_home_dir())) return folders;
    folders.desktop = std::move(resolved);
    return folders;
}

bool GtkShell::CreateShortcut(const std::string& directory, const std::string& name,
                              const ShortcutFields& fields) {
    const std::string icon = ProgramIcon();
    const auto text = xdg::DesktopEntryText(
        {.name = name, .comment = fields.description, .program = fields.target, .icon = icon});
    // A path that no desktop entry can carry gets no shortcut rather than a wrong one.
    if (!text) return false;
    return CreateDesktopEntryFile(directory, xdg::DesktopEntryFileName(name), *text);
}

}  // namespace platform::gtk
