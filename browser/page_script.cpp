/*
 * Builds script text for a page out of small pieces. The larger scripts are put together from the
 * page root expression and the property setter, and the texts set there become literals through
 * ScriptStringLiteral. Object expressions and whole scripts are pasted in as they are, so they
 * must be script already.
 */
#include "browser/page_script.h"

#include <cstdio>

#include "text/utf8_text.h"

namespace browser {

std::string GetPageRoot() {
    return "(String(document.compatMode).toLowerCase() === 'css1compat'"
           " ? document.documentElement : document.body)";
}

// The parentheses let any expression stand for the object: "root.style", "overflow" and "hidden"
// give (root.style)['overflow'] = 'hidden';
std::string SetPageProperty(std::string_view objectExpression, std::string_view name,
                            std::string_view text) {
    std::string script;
    script += "(";
    script += objectExpression;
    script += ")[";
    script += ScriptStringLiteral(name);
    script += "] = ";
    script += ScriptStringLiteral(text);
    script += ";";
    return script;
}

std::string HideScrollBarsScript() {
    return "(function () { var root = " + GetPageRoot() + "; if (!root) return; " +
           SetPageProperty("root.style", "overflow", "hidden") + " })();";
}

// The script becomes the body of run, so its variables stay local and a return ends it early. It
// must not end in a line comment, which would swallow the closing brace.
std::string WhenBodyReady(std::string_view script) {
    std::string out = "(function () { function run() { ";
    out += script;
    out +=
        " } if (document.body) run(); "
        "else document.addEventListener('DOMContentLoaded', run, { once: true }); })();";
    return out;
}

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\'':
                out += "\\'";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '<':
                out += "\\x3c";
                break;  // keeps "</script>" inert if the text lands in markup
            default:
                if (byte < 0x20) {
                    // A \x escape takes exactly two digits, hence the padding: byte 1 becomes
                    // \x01. Four characters and the terminator fit the buffer.
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace

std::string ScriptStringLiteral(std::string_view text) {
    std::string out = "'";
    // Scripts are UTF-8: a byte that starts no character stands for U+FFFD, as the engine
    // would read it, and the script stays well formed.
    while (!text.empty()) {
        // The valid stretch before the first bad byte is escaped as a whole; with no bad byte that
        // is all the text.
        const std::size_t invalid = text::FindInvalidUtf8(text).value_or(text.size());
        AppendEscaped(out, text.substr(0, invalid));
        // Going on would add a stray U+FFFD and remove more than is left.
        if (invalid == text.size()) break;
        out += "\xEF\xBF\xBD";
        // Drops just the one bad byte, so the search resumes at the byte after it.
        text.remove_prefix(invalid + 1);
    }
    out += "'";
    return out;
}

}  // namespace browser
