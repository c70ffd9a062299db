#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/controls.h"

namespace platform::win32 {

class Win32Application;

// No caption and no border: the launcher is cut to its art and the game window draws its own
// title bar. The system menu and the minimise box let the taskbar button minimise the window.
inline constexpr DWORD BorderlessStyle = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
// A dialog's frame: the system's caption, no sizing border, no minimise or maximise box.
inline constexpr DWORD DialogStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// A top-level window without the system's caption and border (the forms that need them draw
// their own), or with a dialog's frame once asked. Its controls are child windows of it; sizes
// and positions are the forms' 96-dpi pixels, scaled to the display the window is on.
class Win32Form : public Form {
  public:
    Win32Form(Win32Application& application, const Rect& bounds);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    void SetBounds(const Rect& bounds) override;
    Rect Bounds() const override;
    void SetVisible(bool visible) override;
    bool Visible() const override;
    WindowHandle Handle() const override { return window_; }

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetColor(Color color) override;
    void SetTransparentColor(Color key) override;
    void SetIcon(const Bitmap& icon) override;
    void Close() override;
    void Minimize() override;
    void BringToFront() override;
    void SetMinimumSize(int width, int height) override;
    void BeginMoveDrag() override;
    void SetFont(const std::string& family, int pixels) override;
    void SetDialogFrame(const std::string& fontFamily, int fontPixels) override;
    void SetBusyCursor(bool busy) override;
    void SetTabOrder(const std::vector<Control*>& order) override;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HitTest(LPARAM lParam);
    void CloseRequested();
    void SizeChanged(WPARAM kind);
    void DpiChanged(UINT dpi, const RECT& suggested);
    // The window's outer size in device pixels for a client area of the given size.
    SIZE OuterSize(int clientWidth, int clientHeight, UINT dpi) const;
    SIZE MinimumOuterSize(UINT dpi) const;
    // Makes the form's font at the display's scale and gives it to every control.
    void ApplyFont(UINT dpi);

    Win32Application& application_;
    HWND window_ = nullptr;
    UINT dpi_;
    HBRUSH background_ = nullptr;
    HICON icon_ = nullptr;
    HFONT font_ = nullptr;
    struct FontRequest {
        std::wstring family;
        int pixels = 0;
        // Whether the pixels are the character cell's height rather than the glyphs' em.
        bool cell = false;
    };
    std::optional<FontRequest> fontRequest_;
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
    bool busy_ = false;
    bool minimized_ = false;
    SIZE clientSize_{};
};

// Makes a form: the Windows side of the toolkit's CreateForm.
std::unique_ptr<Form> CreateWin32Form(Win32Application& application, const Rect& bounds);

}  // namespace platform::win32
