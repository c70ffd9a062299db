/*
 * Converts between the program's UTF-8 strings and byte strings and the BSTR, VARIANT and
 * SAFEARRAY values of OLE automation. Values made here are owned by their wrapper, which frees
 * them on destruction. Those read from an event stay the event's: the readers first follow
 * references through Referenced, then copy the content out, and give an empty string or 0 for a
 * type they do not handle.
 */
#include "browser/win32/ole_values.h"

#include <cstring>
#include <limits>

#include "platform/win32/wide_text.h"

namespace browser::win32 {

using platform::win32::ToUtf8;
using platform::win32::ToWide;

Bstr::Bstr(std::string_view utf8) {
    const std::wstring wide = ToWide(utf8);
    value_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

BSTR* Bstr::Out() {
    // Freed and nulled before the call, so a call that fails without writing leaves null rather
    // than a pointer the destructor would free again.
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
}

std::string Bstr::Utf8() const {
    // A null BSTR counts as an empty string. The length comes from SysStringLen, so embedded nulls
    // are kept.
    return value_ ? ToUtf8({value_, SysStringLen(value_)}) : std::string();
}

Variant Variant::Text(std::string_view utf8) {
    Variant variant;
    const std::wstring wide = ToWide(utf8);
    variant.value_.vt = VT_BSTR;
    variant.value_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return variant;
}

Variant Variant::Int(LONG number) {
    Variant variant;
    variant.value_.vt = VT_I4;
    variant.value_.lVal = number;
    return variant;
}

Variant Variant::Bytes(std::string_view bytes) {
    Variant variant;
    // Too many bytes for the array's count, or a failed allocation, gives back an empty variant
    // (VT_EMPTY).
    if (bytes.size() > std::numeric_limits<ULONG>::max()) return variant;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array) return variant;
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
    }
    variant.value_.vt = VT_ARRAY | VT_UI1;
    variant.value_.parray = array;
    return variant;
}

VARIANT* Variant::Out() {
    VariantClear(&value_);
    return &value_;
}

const VARIANT& Referenced(const VARIANT& value) {
    const VARIANT* at = &value;
    // Events pass their in-out arguments by reference, sometimes twice over.
    for (int depth = 0; depth < 4 && at->vt == (VT_BYREF | VT_VARIANT) && at->pvarVal; ++depth)
        at = at->pvarVal;
    return *at;
}

std::string TextOf(const VARIANT& value) {
    const VARIANT& held = Referenced(value);
    if (held.vt == VT_BSTR && held.bstrVal)
        return ToUtf8({held.bstrVal, SysStringLen(held.bstrVal)});
    if (held.vt == (VT_BYREF | VT_BSTR) && held.pbstrVal && *held.pbstrVal)
        return ToUtf8({*held.pbstrVal, SysStringLen(*held.pbstrVal)});
    return {};
}

std::string BytesOf(const VARIANT& value) {
    const VARIANT& held = Referenced(value);
    SAFEARRAY* array = nullptr;
    if (held.vt == (VT_ARRAY | VT_UI1)) array = held.parray;
    if (held.vt == (VT_BYREF | VT_ARRAY | VT_UI1) && held.pparray) array = *held.pparray;
    if (!array || SafeArrayGetDim(array) != 1) return {};
    // These starting bounds describe an empty array, so a failed bounds call yields no bytes.
    // Bounds are inclusive: 0 and 4 mean five bytes, hence the + 1 below.
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    if (upper < lower) return {};
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return {};
    std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(upper - lower) + 1);
    SafeArrayUnaccessData(array);
    return bytes;
}

LONG IntOf(const VARIANT& value) {
    const VARIANT& held = Referenced(value);
    switch (held.vt) {
        case VT_I4:
        case VT_INT:
            return held.lVal;
        case VT_UI4:
        case VT_UINT:
            // Values above the LONG range wrap: 0xFFFFFFFF comes out as -1.
            return static_cast<LONG>(held.ulVal);
        case VT_I2:
            return held.iVal;
        case VT_BYREF | VT_I4:
            return held.plVal ? *held.plVal : 0;
        default:
            return 0;
    }
}

}  // namespace browser::win32
