// The reports the navigation script sends from the page, as any page could forge them. Input:
// the script's key, then up to six properties (key, kind, action, method, type, body),
// NUL between them; a property that starts with byte 0x01 is missing, one that starts with 0x02
// is not a string.

#include <glib.h>

#include <array>
#include <map>

#include "browser/webkit/navigation/page_report.h"
#include "fuzz/fuzz_check.h"

namespace nav = browser::navigation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::Text(data, size);
    const std::string_view key = fuzz::TakeField(rest);
    static constexpr std::array<const char*, 6> Names = {"key",    "kind", "action",
                                                         "method", "type", "body"};
    std::map<std::string, std::optional<std::string>> properties;
    for (const char* name : Names) {
        const std::string_view value = fuzz::TakeField(rest);
        if (value.starts_with('\x01')) continue;
        properties[name] =
            value.starts_with('\x02') ? std::nullopt : std::optional<std::string>(value);
    }
    const nav::MessageProperty property = [&](const char* name) -> std::optional<std::string> {
        const auto found = properties.find(name);
        return found == properties.end() ? std::nullopt : found->second;
    };

    const std::optional<nav::PageReport> report = nav::ParsePageReport(property, key);
    if (!report) return 0;
    // Only a message with the script's own key is ever taken, and never without a key.
    FUZZ_CHECK(!key.empty());
    FUZZ_CHECK(property("key") == std::string(key));
    FUZZ_CHECK(property("kind") == std::string("form"));
    FUZZ_CHECK(report->form.method == "get" || report->form.method == "post");
    FUZZ_CHECK(property("action") == report->form.action);
    FUZZ_CHECK(property("type") == report->form.contentType);
    // The body came as base64 in whole groups of four: written out again it is as long.
    const std::string encoded = *property("body");
    FUZZ_CHECK(encoded.size() % 4 == 0);
    gchar* again = g_base64_encode(reinterpret_cast<const guchar*>(report->form.body.data()),
                                   report->form.body.size());
    const bool sameLength = std::string_view(again).size() == encoded.size();
    const bool samePadding = std::string_view(again).ends_with("=") == encoded.ends_with("=");
    g_free(again);
    FUZZ_CHECK(sameLength && samePadding);
    return 0;
}
