#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"

// What the navigation script (navigation_script.h) reports from the page.
namespace browser::webkit {

// A form the page submits, as it goes out.
struct FormReport {
    std::string action;  // as the form states it, before the engine adds a query to it
    std::string method;  // "get" or "post"
    std::string contentType;
    std::string body;  // the POST body, or the query of a GET
};

struct PageReport {
    enum class Kind { Open, Form };
    Kind kind = Kind::Open;
    std::string url;  // what window.open was given
    FormReport form;
};

namespace detail {

inline std::optional<std::string> StringProperty(JSCValue* object, const char* name) {
    auto value = platform::gtk::GRef<JSCValue>::Adopt(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    platform::gtk::GUniquePtr<char> text(jsc_value_to_string(value.get()));
    if (!text) return std::nullopt;
    return std::string(text.get());
}

}  // namespace detail

// The report a message carries; nothing for a message without the script's key or of another
// shape, whoever sent it.
inline std::optional<PageReport> ReadPageReport(JSCValue* message, std::string_view key) {
    if (!message || !jsc_value_is_object(message)) return std::nullopt;
    using detail::StringProperty;
    const auto givenKey = StringProperty(message, "key");
    const auto kind = StringProperty(message, "kind");
    if (!givenKey || *givenKey != key || !kind) return std::nullopt;
    PageReport report;
    if (*kind == "open") {
        auto url = StringProperty(message, "url");
        if (!url) return std::nullopt;
        report.kind = PageReport::Kind::Open;
        report.url = std::move(*url);
        return report;
    }
    if (*kind == "form") {
        auto action = StringProperty(message, "action");
        auto method = StringProperty(message, "method");
        auto type = StringProperty(message, "type");
        auto body = StringProperty(message, "body");
        if (!action || !method || !type || !body) return std::nullopt;
        if (*method != "get" && *method != "post") return std::nullopt;
        gsize length = 0;
        platform::gtk::GUniquePtr<guchar> bytes(g_base64_decode(body->c_str(), &length));
        report.kind = PageReport::Kind::Form;
        report.form = {std::move(*action), std::move(*method), std::move(*type),
                       bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), length)
                             : std::string()};
        return report;
    }
    return std::nullopt;
}

}  // namespace browser::webkit
