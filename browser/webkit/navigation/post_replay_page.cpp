#include "browser/webkit/navigation/post_replay_page.h"

#include <glib.h>

#include "browser/navigation/header_lines.h"
#include "browser/navigation/referrer_policy.h"
#include "browser/page_script.h"
#include "browser/webkit/navigation/address_origin.h"
#include "browser/webkit/navigation/script_template.h"
#include "glib/gobject_ptr.h"

namespace browser::navigation {

namespace {

// Base64 keeps every byte as it is, whatever the charset the form sent it in, and needs no
// escaping in a script.
std::string QuotedBase64(std::string_view bytes) {
    const glib::GUniquePtr<gchar> encoded(
        g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return '"' + std::string(encoded.get()) + '"';
}

}  // namespace

std::string ReplayFields(const PostForm& form) {
    std::string fields = "[";
    for (const auto& field : form.fields) {
        if (fields.size() > 1) fields += ',';
        fields += '[' + QuotedBase64(field.name) + ',' + QuotedBase64(field.value);
        if (field.file)
            fields += ',' + QuotedBase64(field.filename) + ',' + QuotedBase64(field.type);
        fields += ']';
    }
    fields += ']';
    return fields;
}

ReplayStand ReplayStandFor(std::string_view headerLines) {
    std::string referer;
    std::string origin;
    std::string policy;
    for (const auto& [name, value] : ParseHeaderLines(headerLines)) {
        if (g_ascii_strcasecmp(name.c_str(), "Referer") == 0) referer = value;
        if (g_ascii_strcasecmp(name.c_str(), "Origin") == 0) origin = value;
        if (g_ascii_strcasecmp(name.c_str(), "Referrer-Policy") == 0)
            policy = ReadReferrerPolicy(value, PolicySource::Header);
    }
    // An origin of "null" is no site's: neither is the replay page's.
    if (origin != "null") {
        // A Referer names no fragment.
        referer = referer.substr(0, referer.find('#'));
        if (!AddressOrigin(referer).empty() && (origin.empty() || AddressOrigin(referer) == origin))
            return {referer, true, policy};
        if (AddressOrigin(origin) == origin && !origin.empty()) return {origin + "/", false};
    }
    return {"about:blank", false};
}

std::optional<std::string> PostReplayPage(std::string_view script, std::string_view url,
                                          const PostForm& form, const ReplayStand& stand) {
    const auto filled = FillScript(script, {{"action", ScriptStringLiteral(url)},
                                            {"enctype", ScriptStringLiteral(form.enctype)},
                                            {"fields", ReplayFields(form)}});
    if (!filled) return std::nullopt;
    // The page's rule, or the engine's own where it states none, makes the Referer of the
    // address the page stands at, as it does for the page's own form.
    const std::string rule = stand.sendsReferer ? stand.referrerPolicy : "no-referrer";
    const std::string referrer =
        rule.empty() ? "" : "<meta name=\"referrer\" content=\"" + rule + "\">";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + referrer +
           "</head><body><script>\n" + *filled + "</script></body></html>";
}

}  // namespace browser::navigation
