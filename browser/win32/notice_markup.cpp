/*
 * Builds a complete HTML page around one plain text: the head, style and table are fixed, and the
 * text goes through an escaping pass before it lands in the table's only cell.
 */
#include "browser/win32/notice_markup.h"

namespace browser::win32 {

namespace {

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // Each input character is looked at once and the output is not scanned again, so the
            // ampersand that starts an entity is not escaped a second time.
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            // The bytes of a multi-byte UTF-8 character match no ASCII case and pass unchanged,
            // which fits the charset the page declares.
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

}  // namespace

std::string NoticeMarkup(std::string_view text) {
    // The document mode may be old, so the centring is a table's, which every mode lays out.
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"><style>"
           "html,body{margin:0;height:100%;background:#000;color:#e8dcc4;"
           "font:15px/1.7 sans-serif;overflow:hidden}"
           "table{width:100%;height:100%;border-collapse:collapse}"
           "td{text-align:center;vertical-align:middle;padding:0 7.5%;word-wrap:break-word}"
           "</style></head><body scroll=\"no\"><table><tr><td>" +
           Escaped(text) + "</td></tr></table></body></html>";
}

}  // namespace browser::win32
