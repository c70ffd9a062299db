// The form body a page sends, read back into fields. Input: the content type, a newline, then the
// body. Reading is checked against writing: the fields, sent again the way the engine sends a
// form of that type, read back as the same fields.

#include <glib.h>

#include "browser/webkit/navigation/post_body.h"
#include "fuzz/fuzz_check.h"

namespace nav = browser::navigation;

namespace {

std::string PercentEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (g_ascii_isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
    }
    return out;
}

// The engine's escapes for a name or file name in a multipart body.
std::string MultipartName(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c == '"' ? "%22" : c == '\r' ? "%0D" : c == '\n' ? "%0A" : std::string(1, c);
    }
    return out;
}

std::string Written(const nav::PostForm& form, std::string_view boundary) {
    std::string body;
    if (form.enctype == "multipart/form-data") {
        for (const auto& field : form.fields) {
            body += "--" + std::string(boundary) + "\r\n";
            body += "Content-Disposition: form-data; name=\"" + MultipartName(field.name) + "\"";
            if (field.file) body += "; filename=\"" + MultipartName(field.filename) + "\"";
            body += "\r\n";
            if (!field.type.empty()) body += "Content-Type: " + field.type + "\r\n";
            body += "\r\n" + field.value + "\r\n";
        }
        body += "--" + std::string(boundary) + "--\r\n";
    } else if (form.enctype == "text/plain") {
        for (const auto& field : form.fields) {
            if (&field != &form.fields.front()) body += "\r\n";
            body += field.name + "=" + field.value;
        }
    } else {
        for (const auto& field : form.fields) {
            if (&field != &form.fields.front()) body += "&";
            body += PercentEncode(field.name) + "=" + PercentEncode(field.value);
        }
    }
    return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body = fuzz::Text(data, size);
    const std::string_view contentType = fuzz::TakeField(body, '\n');

    const nav::PostForm form = nav::ParsePostBody(contentType, body);
    for (const auto& field : form.fields) {
        FUZZ_CHECK(field.file || field.filename.empty());
        FUZZ_CHECK(field.type.find("\r\n") == std::string::npos);
    }
    if (form.enctype != "multipart/form-data") {
        for (const auto& field : form.fields) FUZZ_CHECK(!field.file && field.type.empty());
    }
    const auto boundary = nav::HeaderParameter(contentType, "boundary");
    // A text/plain field cannot carry a line break or, in its name, an "=": those are lost.
    bool writable = true;
    if (form.enctype == "text/plain") {
        for (const auto& field : form.fields) {
            writable = writable && field.name.find('=') == std::string::npos &&
                       (field.name + field.value).find("\r\n") == std::string::npos;
        }
    }
    if (writable && (form.enctype != "multipart/form-data" || (boundary && !boundary->empty()))) {
        const nav::PostForm again =
            nav::ParsePostBody(contentType, Written(form, boundary.value_or("")));
        FUZZ_CHECK(again == form);
    }
    return 0;
}
