#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/webkit/navigation/post_body.h"

namespace browser::navigation {

// Where the page that replays a POST stands, so that the post leaves with the Origin and Referer
// that the page which sent it would have given it.
struct ReplayStand {
    // The page's address: the Referer the post names, else its origin (Origin), else
    // about:blank, whose origin is no site's.
    std::string address;
    // Whether the replayed post sends a Referer: then from `address`, by the page's rule.
    bool sendsReferer = false;
    // The page's rule for its Referer; empty for the engine's default.
    std::string referrerPolicy = {};
};

// Where the replay of a post with these request header lines stands. The lines name the page's
// Referer, its Origin, and its Referrer-Policy if it stated one.
ReplayStand ReplayStandFor(std::string_view headerLines);

// A page that posts `form` to `url` as soon as it is parsed, by the replay script
// (post_replay.js) given as `script`, with the Referer `stand` says. Nothing when the script
// has lost a placeholder.
std::optional<std::string> PostReplayPage(std::string_view script, std::string_view url,
                                          const PostForm& form, const ReplayStand& stand);

// The fields as the replay script takes them: a script array of arrays of base64 strings, the
// name and value of each and, for a file, its name and type.
std::string ReplayFields(const PostForm& form);

}  // namespace browser::navigation
