/*
 * Builds a page whose script carries a form's target, encoding type and fields. The target and
 * type go in as script string literals and the fields as an array of base64 strings, all through
 * the placeholders of the script passed in.
 */
#include "browser/navigation/post_replay_page.h"

#include <glib.h>

#include "browser/navigation/script_template.h"
#include "browser/page_script.h"
#include "platform/gtk/gobject_ptr.h"

namespace browser::navigation {

namespace {

// Base64 keeps every byte as it is, whatever the charset the form sent it in, and needs no
// escaping in a script.
std::string QuotedBase64(std::string_view bytes) {
    // GLib returns newly allocated text, which is held here while it is copied into the result.
    const platform::gtk::GUniquePtr<gchar> encoded(
        g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return '"' + std::string(encoded.get()) + '"';
}

}  // namespace

std::string ReplayFields(const PostForm& form) {
    std::string fields = "[";
    for (const auto& field : form.fields) {
        // Before the first field only the opening bracket is there, so a longer text means a comma
        // is due.
        if (fields.size() > 1) fields += ',';
        fields += '[' + QuotedBase64(field.name) + ',' + QuotedBase64(field.value);
        // A plain field a=b becomes ["YQ==","Yg=="]; a file has four items, even when its name or
        // type is empty.
        if (field.file)
            fields += ',' + QuotedBase64(field.filename) + ',' + QuotedBase64(field.type);
        fields += ']';
    }
    fields += ']';
    return fields;
}

std::optional<std::string> PostReplayPage(std::string_view script, std::string_view url,
                                          const PostForm& form) {
    const auto filled = FillScript(script, {{"action", ScriptStringLiteral(url)},
                                            {"enctype", ScriptStringLiteral(form.enctype)},
                                            {"fields", ReplayFields(form)}});
    if (!filled) return std::nullopt;
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>\n" + *filled +
           "</script></body></html>";
}

}  // namespace browser::navigation
