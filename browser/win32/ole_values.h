#pragma once

// Declares the OLE automation types and windows.h with them.
#include <ole2.h>

#include <string>
#include <string_view>

// Owners of the OLE values the browser control takes and gives: BSTR texts, VARIANTs and the
// byte SAFEARRAYs of post data. UTF-8 inside, UTF-16 at the control.
namespace browser::win32 {

class Bstr {
  public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8);
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return value_; }
    // For a call that gives a BSTR: what the value held is freed first.
    BSTR* Out();
    std::string Utf8() const;

  private:
    BSTR value_ = nullptr;
};

class Variant {
  public:
    Variant() { VariantInit(&value_); }
    ~Variant() { VariantClear(&value_); }
    Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant& operator=(Variant&&) = delete;

    static Variant Text(std::string_view utf8);
    static Variant Int(LONG number);
    // Post data as the control takes it: VT_ARRAY | VT_UI1, the bytes as they are sent.
    static Variant Bytes(std::string_view bytes);

    VARIANT* Get() { return &value_; }
    // For a call that gives a VARIANT: what the value held is cleared first.
    VARIANT* Out();

  private:
    VARIANT value_;
};

// What a VARIANT an event hands over holds, through any VT_BYREF | VT_VARIANT in between: the
// text of a BSTR (empty for anything else), the bytes of a VT_ARRAY | VT_UI1 (empty for
// anything else), a number.
const VARIANT& Referenced(const VARIANT& value);
std::string TextOf(const VARIANT& value);
std::string BytesOf(const VARIANT& value);
LONG IntOf(const VARIANT& value);

}  // namespace browser::win32
