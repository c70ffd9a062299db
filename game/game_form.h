#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/services.h"

// The game window. It is made hidden at start and takes over from the launcher once the game
// starts.
// FIXME: only the hidden window so far; its frame and page come with the game window work.
class TForm2 {
  public:
    explicit TForm2(platform::Services services);
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    void FormCreate() {}

    platform::Form& Form() { return *form_; }

  private:
    std::unique_ptr<platform::Form> form_;
};
