#include "browser/pages/notice_page.h"

#include <glib.h>

#include <memory>

namespace browser::pages {

std::string NoticePage(std::string_view text) {
    const std::unique_ptr<char, decltype(&g_free)> escaped(
        g_markup_escape_text(text.data(), static_cast<gssize>(text.size())), &g_free);
    // No script and no title: the notice is inert, and the window's own title stays.
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><style>"
           "html,body{margin:0;height:100%;background:#000;color:#e8dcc4;"
           "font:15px/1.7 sans-serif;overflow:hidden}"
           "body{display:flex;align-items:center;justify-content:center}"
           "p{max-width:85%;margin:0;text-align:center;overflow-wrap:anywhere}"
           "</style></head><body><p>" +
           std::string(escaped.get()) + "</p></body></html>";
}

}  // namespace browser::pages
