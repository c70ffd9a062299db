#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <string>

// A folder of its own under the temporary directory, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        gchar* made = g_dir_make_tmp("tessarin-test-XXXXXX", nullptr);
        path_ = made ? made : "";
        g_free(made);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
