#pragma once

#include <memory>

#include "platform/controls.h"
#include "forms/services.h"

// The clear-cache dialog, made hidden at start; nothing shows it.
// FIXME: only the hidden window so far; its controls come with the cache work.
class TForm3 {
  public:
    explicit TForm3(forms::Services services);
    TForm3(const TForm3&) = delete;
    TForm3& operator=(const TForm3&) = delete;

    void FormCreate() {}

    platform::Form& Form() { return *form_; }

  private:
    std::unique_ptr<platform::Form> form_;
};
