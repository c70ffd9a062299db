#include "browser/win32/control_site.h"

#include "browser/win32/page_keys.h"

namespace browser::win32 {

HRESULT ControlSite::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
        *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
        *object = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == IID_IDocHostUIHandler) {
        *object = static_cast<IDocHostUIHandler*>(this);
    } else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
        *object = static_cast<DWebBrowserEvents2*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ControlSite::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG ControlSite::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT ControlSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT ControlSite::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = owner_ ? owner_->HostWindow() : nullptr;
    return *window ? S_OK : E_FAIL;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                      LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    HWND host = owner_ ? owner_->HostWindow() : nullptr;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *document = nullptr;
    GetClientRect(host, position);
    *clip = *position;
    info->cb = sizeof(OLEINPLACEFRAMEINFO);
    info->fMDIApp = FALSE;
    info->hwndFrame = host;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT ControlSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    // S_OK: the host has dealt with the menu, and the control shows none.
    return owner_ && owner_->RefuseContextMenu() ? S_OK : S_FALSE;
}

HRESULT ControlSite::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    // The page sits flush in the art's frame: no sunken border around it.
    info->cbSize = sizeof(DOCHOSTUIINFO);
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_DPI_AWARE;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT ControlSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
    if (key) *key = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::GetDropTarget(IDropTarget*, IDropTarget** target) {
    if (target) *target = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::GetExternal(IDispatch** external) {
    // Pages get no window.external of the program's.
    if (external) *external = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
    // Addresses go as the page wrote them.
    if (out) *out = nullptr;
    return S_FALSE;
}

HRESULT ControlSite::FilterDataObject(IDataObject*, IDataObject** out) {
    if (out) *out = nullptr;
    return S_FALSE;
}

HRESULT ControlSite::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

HRESULT ControlSite::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                            EXCEPINFO*, UINT*) {
    if (!params) return E_INVALIDARG;
    // The owner may go away inside its handler (a window closed by the event); the site stays
    // until the call returns.
    AddRef();
    if (owner_) owner_->BrowserEvent(member, *params);
    Release();
    return S_OK;
}

HRESULT ControlSite::TranslateAccelerator(LPMSG msg, const GUID*, DWORD) {
    // S_OK: the host has dealt with the key, and the control leaves it alone.
    return msg && HostRefusesKey(*msg, GetKeyState(VK_CONTROL) < 0) ? S_OK : S_FALSE;
}

}  // namespace browser::win32
