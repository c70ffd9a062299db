#pragma once

#include <string>
#include <vector>

namespace browser::webkit {

// The engine's sandbox lends the web process some of the user's folders where they exist (the
// fonts under the data folder, fontconfig's cache). A base folder whose path runs through a
// regular file makes the sandbox fail at start, and the program with it. Such a folder is
// replaced for this run by an empty one of the run's own, which goes with the run; standard
// error says what that costs, in one line.
class UserFolderFallbacks {
  public:
    // Before anything asks GLib for the folders (it keeps the first answer), and before any
    // thread starts: the replacement goes into the environment.
    static UserFolderFallbacks Prepare(const std::string& programName);

    UserFolderFallbacks(UserFolderFallbacks&&) = default;
    UserFolderFallbacks& operator=(UserFolderFallbacks&&) = delete;
    ~UserFolderFallbacks();

  private:
    UserFolderFallbacks() = default;
    std::vector<std::string> made_;
};

}  // namespace browser::webkit
