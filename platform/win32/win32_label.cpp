#include "platform/win32/win32_label.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

Win32Label::Win32Label(Container& parent, const Rect& bounds)
    : Win32Control(RegisterControlClass(L"TessarinLabel"), 0, 0, parent, bounds) {
    Attach();
}

void Win32Label::SetCaption(const std::string& caption) {
    caption_ = caption;
    wideCaption_ = ToWide(caption);
    // The window text too, for what reads windows (accessibility tools, tests).
    SetWindowTextW(Window(), wideCaption_.c_str());
    Repaint();
}

void Win32Label::SetFontColor(Color color) {
    color_ = RGB(color.red, color.green, color.blue);
    Repaint();
}

void Win32Label::SetWordWrap(bool wrap) {
    wrap_ = wrap;
    Repaint();
}

void Win32Label::Paint(HWND window, HDC dc) const {
    PaintParentBackground(window, dc);
    RECT client{};
    GetClientRect(window, &client);
    const HGDIOBJ previousFont = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    // Wrapping breaks at spaces where there are any, and anywhere in a word (or Chinese text,
    // which has none) that is wider than the label.
    const UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS |
                        (wrap_ ? DT_WORDBREAK | DT_EDITCONTROL : 0);
    DrawTextW(dc, wideCaption_.c_str(), static_cast<int>(wideCaption_.size()), &client, format);
    if (previousFont != nullptr) SelectObject(dc, previousFont);
}

std::optional<LRESULT> Win32Label::OnMessage(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam) != 0) InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        default:
            return SeeThroughControlMessages(window, message, wParam,
                                             [this, window](HDC dc) { Paint(window, dc); });
    }
}

}  // namespace platform::win32
