#include "platform/win32/win32_panel.h"

namespace platform::win32 {

namespace {
COLORREF ColorRefOf(Color color) {
    return RGB(color.red, color.green, color.blue);
}
}  // namespace

Win32Panel::Win32Panel(Container& parent, const Rect& bounds)
    : Win32Control(RegisterControlClass(L"TessarinPanel", CS_DBLCLKS), WS_CLIPCHILDREN, 0, parent,
                   bounds),
      brush_(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
    Attach();
}

Win32Panel::~Win32Panel() {
    // The window goes first (the base class), but nothing paints with the brush after this.
    DeleteObject(brush_);
}

void Win32Panel::SetColor(Color color) {
    const HBRUSH previous = brush_;
    brush_ = CreateSolidBrush(ColorRefOf(color));
    DeleteObject(previous);
    Repaint();
}

void Win32Panel::Refresh() {
    if (Window() != nullptr)
        RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void Win32Panel::Fill(HWND window, HDC dc) const {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, brush_);
}

std::optional<LRESULT> Win32Panel::OnMessage(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills it all
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            Fill(window, dc);
            EndPaint(window, &paint);
            if (OnPaint) OnPaint();
            return 0;
        }
        case WM_PRINTCLIENT:
            // The controls that show the panel through ask for its colour (PaintParentBackground).
            Fill(window, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (OnMouseDown) OnMouseDown(*ButtonOfMessage(message), LogicalPointOf(window, lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            // The second press of a double click: the double click first, then the press, as the
            // forms' original toolkit reports them.
            if (message == WM_LBUTTONDBLCLK && OnDoubleClick) {
                OnDoubleClick();
                if (!IsWindow(window)) return 0;
            }
            if (OnMouseDown) OnMouseDown(*ButtonOfMessage(message), LogicalPointOf(window, lParam));
            return 0;
        case FocusEnteredMessage: {
            const auto previous = reinterpret_cast<HWND>(wParam);
            const bool fromInside =
                previous != nullptr && (previous == window || IsChild(window, previous));
            if (!fromInside && OnEnter) OnEnter();
            return 0;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace platform::win32
