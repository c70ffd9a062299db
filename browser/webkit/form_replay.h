#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browser/webkit/script_text.h"

// A POST replayed in a view. The engine offers no way to load a request with a body, but it
// posts forms: the browser loads a page that builds the form from the body's fields and
// submits it at once. The form encodes in x-user-defined, whose characters stand one for one for
// the bytes 0-255, so each name and value goes out as exactly the bytes it came in as; only a
// lone CR or LF becomes CRLF, as it does in every form a page submits. A multipart body gets
// the engine's own boundary.
namespace browser::webkit {

struct PostField {
    std::string name;   // bytes
    std::string value;  // bytes; a file's contents
    bool file = false;
    std::string filename;
    std::string type;
};

struct PostForm {
    std::string enctype;  // as a form's enctype attribute takes it
    std::vector<PostField> fields;
};

namespace detail {

inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded decoding: "+" is a space, "%XX" a byte.
inline std::string FormDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The value of parameter `name` in a header value such as `form-data; name="a"`. Quoted values
// end at the next quote: the engine writes quotes inside them as %22.
inline std::string HeaderParameter(std::string_view header, std::string_view name) {
    const std::string lower = Lower(header);
    for (std::size_t at = lower.find(';'); at != std::string::npos; at = lower.find(';', at + 1)) {
        std::size_t start = lower.find_first_not_of(" \t", at + 1);
        if (start == std::string::npos || lower.compare(start, name.size(), name) != 0) continue;
        std::size_t equals = lower.find_first_not_of(" \t", start + name.size());
        if (equals == std::string::npos || lower[equals] != '=') continue;
        std::size_t value = lower.find_first_not_of(" \t", equals + 1);
        if (value == std::string::npos) return "";
        if (header[value] == '"') {
            const std::size_t end = header.find('"', value + 1);
            return std::string(header.substr(
                value + 1, end == std::string::npos ? std::string_view::npos : end - value - 1));
        }
        const std::size_t end = header.find_first_of("; \t", value);
        return std::string(
            header.substr(value, end == std::string::npos ? std::string_view::npos : end - value));
    }
    return "";
}

// Undoes the escapes the engine puts into names and file names in a multipart body.
inline std::string UnescapeMultipartName(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i, 3);
        if (rest == "%22" || rest == "%0D" || rest == "%0A") {
            out += rest == "%22" ? '"' : rest == "%0D" ? '\r' : '\n';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::vector<PostField> ParseUrlencoded(std::string_view body) {
    std::vector<PostField> fields;
    for (std::size_t at = 0; at <= body.size();) {
        std::size_t end = body.find('&', at);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(at, end - at);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            PostField field;
            field.name = FormDecode(pair.substr(0, equals));
            if (equals != std::string_view::npos) field.value = FormDecode(pair.substr(equals + 1));
            fields.push_back(std::move(field));
        }
        at = end + 1;
    }
    return fields;
}

inline std::vector<PostField> ParseTextPlain(std::string_view body) {
    std::vector<PostField> fields;
    for (std::size_t at = 0; at < body.size();) {
        std::size_t end = body.find("\r\n", at);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view line = body.substr(at, end - at);
        const std::size_t equals = line.find('=');
        PostField field;
        field.name = std::string(line.substr(0, equals));
        if (equals != std::string_view::npos) field.value = std::string(line.substr(equals + 1));
        fields.push_back(std::move(field));
        at = end + 2;
    }
    return fields;
}

inline std::vector<PostField> ParseMultipart(std::string_view body, std::string_view boundary) {
    std::vector<PostField> fields;
    if (boundary.empty()) return fields;
    const std::string delimiter = "--" + std::string(boundary);
    std::size_t at = body.find(delimiter);
    while (at != std::string_view::npos) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--") break;  // the closing delimiter
        const std::size_t headersStart = body.find("\r\n", at);
        if (headersStart == std::string_view::npos) break;
        const std::size_t headersEnd = body.find("\r\n\r\n", headersStart);
        if (headersEnd == std::string_view::npos) break;
        const std::size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string_view::npos) break;
        PostField field;
        field.value = std::string(body.substr(headersEnd + 4, next - headersEnd - 4));
        const std::string_view headers =
            body.substr(headersStart + 2, headersEnd - headersStart - 2);
        for (std::size_t line = 0; line <= headers.size();) {
            std::size_t lineEnd = headers.find("\r\n", line);
            if (lineEnd == std::string_view::npos) lineEnd = headers.size();
            const std::string_view header = headers.substr(line, lineEnd - line);
            const std::string name = Lower(header.substr(0, header.find(':')));
            if (name == "content-disposition") {
                field.name = UnescapeMultipartName(HeaderParameter(header, "name"));
                const std::string lower = Lower(header);
                field.file = lower.find("filename=") != std::string::npos;
                if (field.file) {
                    field.filename = UnescapeMultipartName(HeaderParameter(header, "filename"));
                }
            } else if (name == "content-type") {
                const std::size_t colon = header.find(':');
                const std::size_t value = header.find_first_not_of(" \t", colon + 1);
                if (value != std::string_view::npos) field.type = std::string(header.substr(value));
            }
            line = lineEnd + 2;
        }
        fields.push_back(std::move(field));
        at = next + 2;
    }
    return fields;
}

// The characters x-user-defined decodes the bytes to.
inline std::u32string UserDefinedText(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x80 ? char32_t(byte) : char32_t(0xF780 + byte - 0x80));
    }
    return out;
}

// Bytes as the characters U+0000-U+00FF, for a file's contents.
inline std::u32string ByteText(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (const char c : bytes) out.push_back(char32_t(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace detail

// The fields of a body of the given content type. A body of no or another type is taken as
// urlencoded, as a POST without a type is sent as one.
inline PostForm ParsePostBody(std::string_view contentType, std::string_view body) {
    const std::string type = detail::Lower(contentType.substr(0, contentType.find(';')));
    const auto trimmed = type.substr(0, type.find_last_not_of(" \t") + 1);
    if (trimmed == "multipart/form-data") {
        return {"multipart/form-data",
                detail::ParseMultipart(body, detail::HeaderParameter(contentType, "boundary"))};
    }
    if (trimmed == "text/plain") return {"text/plain", detail::ParseTextPlain(body)};
    return {"application/x-www-form-urlencoded", detail::ParseUrlencoded(body)};
}

// A page that posts `form` to `url` as soon as it is parsed. The submission happens before the
// page has finished loading, so it takes the page's place in the history.
inline std::string PostReplayPage(std::string_view url, const PostForm& form) {
    std::string fields = "[";
    for (const auto& field : form.fields) {
        if (fields.size() > 1) fields += ',';
        fields += '[' + JsonString(detail::UserDefinedText(field.name)) + ',';
        if (field.file) {
            fields += JsonString(detail::ByteText(field.value)) + ',' +
                      JsonString(detail::UserDefinedText(field.filename)) + ',' +
                      JsonString(field.type);
        } else {
            fields += JsonString(detail::UserDefinedText(field.value));
        }
        fields += ']';
    }
    fields += ']';
    return R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
(function () {
    var form = document.createElement('form');
    form.method = 'post';
    form.enctype = )" +
           JsonString(form.enctype) + R"(;
    form.acceptCharset = 'x-user-defined';
    form.action = )" +
           JsonString(url) + R"(;
    )" + fields +
           R"(.forEach(function (field) {
        var control;
        if (field.length > 2) {
            control = document.createElement('input');
            control.type = 'file';
            var bytes = new Uint8Array(field[1].length);
            for (var i = 0; i < bytes.length; i++) bytes[i] = field[1].charCodeAt(i);
            var transfer = new DataTransfer();
            transfer.items.add(new File([bytes], field[2], {type: field[3]}));
            control.files = transfer.files;
        } else {
            control = document.createElement('textarea');
            control.value = field[1];
        }
        control.name = field[0];
        form.appendChild(control);
    });
    document.body.appendChild(form);
    HTMLFormElement.prototype.submit.call(form);
})();
</script></body></html>)";
}

}  // namespace browser::webkit
