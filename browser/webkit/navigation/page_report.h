#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the navigation script (navigation_script.js) reports from the page.
namespace browser::navigation {

// A form the page submits, as it goes out.
struct FormReport {
    std::string action;  // as the form states it, before the engine adds a query to it
    std::string method;  // "get" or "post"
    std::string contentType;
    std::string body;  // the POST body, or the query of a GET
    // The address and origin of the page that submits it; empty where the report names none.
    std::string page = {};
    std::string origin = {};
    // The page's own rules for its Referer (its meta tags', the form's), one a line, in order.
    std::string referrerRules = {};
    friend bool operator==(const FormReport&, const FormReport&) = default;
};

struct PageReport {
    enum class Kind { Form };
    Kind kind = Kind::Form;
    FormReport form;
    friend bool operator==(const PageReport&, const PageReport&) = default;
};

// A string property of a message by name; nothing when it is missing or not a string.
using MessageProperty = std::function<std::optional<std::string>(const char* name)>;

// The report a message carries. Nothing for a message without the script's key, of another
// shape, or with a body that is not base64, whoever sent it: a report is taken whole or not at
// all.
std::optional<PageReport> ParsePageReport(const MessageProperty& property, std::string_view key);

}  // namespace browser::navigation
