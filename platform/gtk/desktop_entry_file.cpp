#include "platform/gtk/desktop_entry_file.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "glib/gobject_ptr.h"

namespace platform::gtk {

namespace {

// Owns one file descriptor.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now and says whether the data reached the file system.
    bool Close() { return close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool CreateDesktopEntryFile(const std::string& directory, const std::string& fileName,
                            const std::string& text) {
    // The directory itself may be a link (a desktop kept on another disk); only the entry's
    // own name must not be one.
    FileDescriptor folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return false;
    FileDescriptor file(openat(folder.get(), fileName.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755));
    if (!file) return false;

    bool written = WriteAll(file.get(), text);
    // A desktop only starts an entry that is executable; the user's umask may have taken that
    // away from the owner.
    struct stat status {};
    if (written && fstat(file.get(), &status) == 0 && !(status.st_mode & S_IXUSR)) {
        written = fchmod(file.get(), (status.st_mode & 07777) | S_IXUSR) == 0;
    }
    written = file.Close() && written;
    if (!written) {
        unlinkat(folder.get(), fileName.c_str(), 0);
        return false;
    }
    MarkDesktopEntryTrusted(directory + "/" + fileName);
    return true;
}

bool MarkDesktopEntryTrusted(const std::string& path) {
    auto file = glib::GRef<GFile>::Adopt(g_file_new_for_path(path.c_str()));
    GError* error = nullptr;
    const bool kept =
        g_file_set_attribute_string(file.get(), "metadata::trusted", "true",
                                    G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error);
    std::unique_ptr<GError, GErrorDeleter> owned(error);
    return kept;
}

}  // namespace platform::gtk
