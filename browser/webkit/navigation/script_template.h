#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The page scripts are script files with placeholders ("$name") where a value goes in when the
// browser loads them. A placeholder is a plain identifier, so the file parses as it stands.
namespace browser::navigation {

// A placeholder's name, without the "$", and the script text that takes its place: a literal
// made by ScriptStringLiteral or another expression.
using ScriptValue = std::pair<std::string_view, std::string>;

// `script` with each placeholder of `values` replaced. Nothing when one of them does not stand
// in the script exactly once: the script and the code that fills it no longer agree.
std::optional<std::string> FillScript(std::string_view script,
                                      const std::vector<ScriptValue>& values);

}  // namespace browser::navigation
