#pragma once

#include <oleidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <utility>

#include "platform/win32/key_translation.h"

namespace browser::win32 {

// The keys of a page in the control: each key-down the program lets through is offered to the
// control's in-place active object, whose TranslateAccelerator moves the focus with Tab, copies
// and pastes, and submits forms, as in a browser. The control asks its host first
// (HostRefusesKey): the program's own keys never reach the page's accelerators.
class PageKeys final : public platform::win32::KeyTranslator {
  public:
    explicit PageKeys(Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> object)
        : object_(std::move(object)) {}

    bool TranslateKey(MSG& msg) override {
        return object_ && object_->TranslateAccelerator(&msg) == S_OK;
    }

  private:
    Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> object_;
};

// Whether the host keeps a key from the control's own accelerators: F5, which the program's
// windows take for themselves (the game page is requested afresh, not reloaded by the control),
// and Ctrl+N, which would open a browser window of the control's own.
bool HostRefusesKey(const MSG& msg, bool controlDown);

}  // namespace browser::win32
