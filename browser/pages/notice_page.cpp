#include "browser/pages/notice_page.h"

namespace browser::pages {

std::string EscapedMarkupText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f) {
            // Shown as the replacement character, as a browser shows what it cannot read.
            escaped += "\xEF\xBF\xBD";
            continue;
        }
        switch (c) {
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
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

std::string NoticePage(std::string_view text) {
    // The centring is a table's, which every document mode lays out, and its fixed layout lets
    // a long address wrap instead of widening the page.
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"><style>"
           "html,body{margin:0;height:100%;background:#000;color:#e8dcc4;"
           "font:15px/1.7 sans-serif;overflow:hidden}"
           "table{width:100%;height:100%;border-collapse:collapse;table-layout:fixed}"
           "td{text-align:center;vertical-align:middle;padding:0 7.5%;"
           "word-wrap:break-word;overflow-wrap:anywhere}"
           "</style></head><body scroll=\"no\"><table><tr><td>" +
           EscapedMarkupText(text) + "</td></tr></table></body></html>";
}

}  // namespace browser::pages
