#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/navigation/post_body.h"

namespace browser::navigation {

// A page that posts `form` to `url` as soon as it is parsed, by the replay script
// (post_replay.js) given as `script`. Nothing when the script has lost a placeholder.
std::optional<std::string> PostReplayPage(std::string_view script, std::string_view url,
                                          const PostForm& form);

// The fields as the replay script takes them: a script array of arrays of base64 strings, the
// name and value of each and, for a file, its name and type.
std::string ReplayFields(const PostForm& form);

}  // namespace browser::navigation
