/*
 * Reads the bytes of a submitted form back into fields. ParsePostBody picks one of three parsers
 * by the content type; the urlencoded one decodes names and values, the plain text one takes them
 * as they stand, and the multipart one walks from delimiter to delimiter and reads each part's
 * headers through HeaderParameter. Fields keep the order they have in the body, and repeated names
 * stay separate fields.
 */
#include "browser/webkit/navigation/post_body.h"

#include <glib.h>

#include <algorithm>

#include "glib/gobject_ptr.h"
#include "text/ascii_text.h"

namespace browser::navigation {

namespace {

using Bytes = glib::GOwnedPtr<GBytes, g_bytes_unref>;

constexpr std::string_view Blank = " \t";

std::string_view Trim(std::string_view text) {
    const auto start = text.find_first_not_of(Blank);
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(Blank) - start + 1);
}

// application/x-www-form-urlencoded decoding: "+" is a space, "%XX" a byte, and a "%" that
// starts no escape stands for itself.
std::string FormDecode(std::string_view text) {
    // The text is first rewritten so that GLib can decode all of it. "+" becomes a space before
    // the escapes are undone, so a "%2B" still ends up as a plus sign.
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            escaped += ' ';
        } else if (c == '%' && !(i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
                                 g_ascii_isxdigit(text[i + 2]))) {
            // A stray "%" is escaped itself, since GLib would refuse the whole text over it:
            // "100%" becomes "100%25" and decodes to "100%" again.
            escaped += "%25";
        } else {
            escaped += c;
        }
    }
    // Decoded as bytes with a length, not as a C string, because "%00" is a valid escape and must
    // not cut the value short.
    const Bytes bytes(g_uri_unescape_bytes(escaped.data(), static_cast<gssize>(escaped.size()),
                                           nullptr, nullptr));
    if (!bytes) return escaped;  // every escape is whole by now
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // GLib may give a null pointer for empty data, and a std::string must not be built from one.
    return std::string(data ? data : "", size);
}

// Undoes the escapes the engine puts into names and file names in a multipart body.
std::string UnescapeMultipartName(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Just these three escapes are undone, so any other "%" in a name stays as it is:
        // "a%22b%41" gives a"b%41.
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

std::vector<PostField> ParseUrlencoded(std::string_view body) {
    std::vector<PostField> fields;
    // Stepping past the last "&" or the end of the body ends the loop. Empty pairs are skipped:
    // "a=1&&b" gives "a" with value "1" and "b" with an empty value, and an empty body gives no
    // fields.
    for (std::size_t at = 0; at <= body.size();) {
        std::size_t end = body.find('&', at);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(at, end - at);
        if (!pair.empty()) {
            // The first "=" alone splits the pair, so "a=b=c" is the name "a" with the value
            // "b=c".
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

std::vector<PostField> ParseTextPlain(std::string_view body) {
    std::vector<PostField> fields;
    // A line break that ends the body adds no field after it. A line without "=" becomes a name
    // with an empty value.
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

// The next delimiter line at or after `from`: "\r\n--boundary" followed by the end of the line
// or by the closing "--". The same text inside a part is content.
std::size_t FindDelimiter(std::string_view body, std::string_view delimiter, std::size_t from) {
    for (auto at = body.find(delimiter, from); at != std::string_view::npos;
         at = body.find(delimiter, at + 1)) {
        // With boundary "X", the text "\r\n--XY" is passed over as content, since neither a line
        // end nor "--" follows the "X".
        const std::string_view after = body.substr(at + delimiter.size(), 2);
        if (after == "\r\n" || after == "--") return at;
    }
    return std::string_view::npos;
}

void ReadPartHeader(std::string_view header, PostField& field) {
    const std::size_t colon = header.find(':');
    // A line without a colon is no header and leaves the field as it was.
    if (colon == std::string_view::npos) return;
    const std::string name = text::AsciiLower(Trim(header.substr(0, colon)));
    const std::string_view value = Trim(header.substr(colon + 1));
    if (name == "content-disposition") {
        // A later disposition replaces an earlier one whole: a part is never a text field that
        // keeps the file name of a disposition it no longer has.
        field.name = UnescapeMultipartName(HeaderParameter(value, "name").value_or(""));
        const auto filename = HeaderParameter(value, "filename");
        field.file = filename.has_value();
        field.filename = filename ? UnescapeMultipartName(*filename) : std::string();
    } else if (name == "content-type") {
        field.type = std::string(value);
    }
}

std::vector<PostField> ParseMultipart(std::string_view body, std::string_view boundary) {
    std::vector<PostField> fields;
    // Without a boundary, every line break followed by "--" could pass for a delimiter, so no
    // fields are read.
    if (boundary.empty()) return fields;
    const std::string delimiter = "\r\n--" + std::string(boundary);
    // `at` stands just past a delimiter. The first one may open the body, without the line
    // break before it.
    std::size_t at = std::string_view::npos;
    const std::string_view opening = std::string_view(delimiter).substr(2);
    // The min keeps substr from throwing when the body is shorter than the opening delimiter.
    const std::string_view afterOpening = body.substr(std::min(opening.size(), body.size()), 2);
    if (body.starts_with(opening) && (afterOpening == "\r\n" || afterOpening == "--")) {
        at = opening.size();
    } else if (const auto first = FindDelimiter(body, delimiter, 0);
               first != std::string_view::npos) {
        at = first + delimiter.size();
    }
    // Each part: the end of its delimiter line, header lines, a blank line, the content, and
    // the next delimiter. A closing delimiter ends in "--".
    while (at != std::string_view::npos && body.substr(at, 2) == "\r\n") {
        // The search starts at the delimiter's own line break, so a part without headers is found
        // too: its blank line follows at once and `headersEnd` equals `at`.
        const std::size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos) break;
        const std::size_t contentStart = headersEnd + 4;
        const std::size_t next = FindDelimiter(body, delimiter, contentStart);
        // Content that no delimiter follows was cut short: this part is dropped and the ones
        // before it are kept.
        if (next == std::string_view::npos) break;
        PostField field;
        field.value = std::string(body.substr(contentStart, next - contentStart));
        // Without headers the subtraction would go below zero and wrap around, hence the check.
        const std::string_view headers =
            headersEnd > at ? body.substr(at + 2, headersEnd - at - 2) : std::string_view();
        for (std::size_t line = 0; line < headers.size();) {
            std::size_t lineEnd = headers.find("\r\n", line);
            if (lineEnd == std::string_view::npos) lineEnd = headers.size();
            ReadPartHeader(headers.substr(line, lineEnd - line), field);
            line = lineEnd + 2;
        }
        fields.push_back(std::move(field));
        at = next + delimiter.size();
    }
    return fields;
}

}  // namespace

// Walks the parameters with `at` on the ";" before the next one, or at npos when none is left. The
// first parameter whose lower-cased key equals `name` wins.
std::optional<std::string> HeaderParameter(std::string_view header, std::string_view name) {
    // The value before the first ";" is the header's own; parameters follow, each after a ";".
    std::size_t at = header.find(';');
    while (at != std::string_view::npos && at < header.size()) {
        const std::size_t start = at + 1;
        const std::size_t equals = header.find_first_of("=;", start);
        // A piece without "=" is no parameter; the walk goes on from the ";" that ends it.
        if (equals == std::string_view::npos || header[equals] == ';') {
            at = equals;
            continue;
        }
        const std::string key = text::AsciiLower(Trim(header.substr(start, equals - start)));
        std::size_t value = header.find_first_not_of(Blank, equals + 1);
        std::string text;
        if (value != std::string_view::npos && header[value] == '"') {
            const std::size_t close = header.find('"', value + 1);
            text = header.substr(value + 1, close == std::string_view::npos ? std::string_view::npos
                                                                            : close - value - 1);
            // The next ";" is looked for only after the closing quote, so name="a;b" keeps its
            // semicolon. A value whose quote never closes takes the rest of the header and ends
            // the walk.
            at = close == std::string_view::npos ? close : header.find(';', close);
        } else {
            // With nothing after the "=", the parameter is there but empty: the result is an empty
            // string, not nothing.
            at = value == std::string_view::npos ? value : header.find(';', value);
            if (value != std::string_view::npos) {
                text = Trim(header.substr(
                    value, at == std::string_view::npos ? std::string_view::npos : at - value));
            }
        }
        if (key == name) return text;
    }
    return std::nullopt;
}

PostForm ParsePostBody(std::string_view contentType, std::string_view body) {
    // Only the type itself is put in lower case. The boundary is read from the untouched header,
    // because it must match the body letter for letter.
    const std::string type = text::AsciiLower(Trim(contentType.substr(0, contentType.find(';'))));
    if (type == "multipart/form-data") {
        return {"multipart/form-data",
                ParseMultipart(body, HeaderParameter(contentType, "boundary").value_or(""))};
    }
    if (type == "text/plain") return {"text/plain", ParseTextPlain(body)};
    return {"application/x-www-form-urlencoded", ParseUrlencoded(body)};
}

}  // namespace browser::navigation
