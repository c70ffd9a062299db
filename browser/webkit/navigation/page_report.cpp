#include "browser/webkit/navigation/page_report.h"

#include <glib.h>

#include "glib/gobject_ptr.h"

namespace browser::navigation {

namespace {

// Whether `text` is base64 as the page's btoa writes it: whole groups of four, padded at the
// end. GLib decodes anything, so the check is ours.
bool IsBase64(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        if (!g_ascii_isalnum(c) && c != '+' && c != '/') return false;
    }
    return true;
}

std::optional<std::string> DecodeBase64(const std::string& text) {
    if (!IsBase64(text)) return std::nullopt;
    if (text.empty()) return std::string();
    gsize length = 0;
    const glib::GUniquePtr<guchar> bytes(g_base64_decode(text.c_str(), &length));
    if (!bytes) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

}  // namespace

std::optional<PageReport> ParsePageReport(const MessageProperty& property, std::string_view key) {
    // Without a key of its own the script could not tell its reports from the page's.
    if (key.empty()) return std::nullopt;
    const auto givenKey = property("key");
    const auto kind = property("kind");
    if (!givenKey || *givenKey != key || !kind) return std::nullopt;
    PageReport report;
    if (*kind == "form") {
        auto action = property("action");
        auto method = property("method");
        auto type = property("type");
        const auto encodedBody = property("body");
        if (!action || !method || !type || !encodedBody) return std::nullopt;
        if (*method != "get" && *method != "post") return std::nullopt;
        auto body = DecodeBase64(*encodedBody);
        if (!body) return std::nullopt;
        report.kind = PageReport::Kind::Form;
        report.form = {std::move(*action),
                       std::move(*method),
                       std::move(*type),
                       std::move(*body),
                       property("page").value_or(""),
                       property("origin").value_or(""),
                       property("referrerRules").value_or("")};
        return report;
    }
    return std::nullopt;
}

}  // namespace browser::navigation
