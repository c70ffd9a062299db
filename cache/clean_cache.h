#pragma once

// The clear-cache dialog's designer names, and what they are:
//   form_                the dialog itself, public like the controls it holds
//   CheckBox1            clean the browser's cache; CheckBox2 (to its right, yet first in the tab
//                        order) the Flash cache, of which only the line in the list is left
//   Label1, Label2       the warning and the prompt to type YES
//   Edit1, Button1       where YES is typed, and the button it enables
//   ListBox1             one line for each part cleaned

#include <memory>

#include "platform/controls.h"
#include "platform/dialog_controls.h"
#include "forms/services.h"

// The clear-cache dialog: the player ticks what to clean, types "yes" to unlock the button,
// presses it and reads the results in the list. Start-up makes it hidden; nothing in the
// program shows it (the game menu's clear-cache item purges at once, without asking).
class TForm3 {
  public:
    static constexpr const char* BrowserCleaned = "浏览器缓存清理成功！";
    static constexpr const char* FlashCleaned = "Flash缓存清理成功！";

    explicit TForm3(forms::Services services);
    TForm3(const TForm3&) = delete;
    TForm3& operator=(const TForm3&) = delete;

    void FormCreate() {}

    void Edit1Change();
    void Button1Click();

    platform::Form& Form() { return *form_; }

    // Controls, in tab order after the form.
    std::unique_ptr<platform::Form> form_;
    std::unique_ptr<platform::CheckBox> CheckBox2;
    std::unique_ptr<platform::CheckBox> CheckBox1;
    std::unique_ptr<platform::Label> Label1;
    std::unique_ptr<platform::Label> Label2;
    std::unique_ptr<platform::Edit> Edit1;
    std::unique_ptr<platform::PushButton> Button1;
    std::unique_ptr<platform::ListBox> ListBox1;

  private:
    forms::Services services_;
};
