#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"

// The controls of small dialogs.
namespace platform {

class CheckBox : public Control {
  public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual bool Checked() const = 0;
};

// A list of text lines, one item per line, each `itemHeight` pixels high.
class ListBox : public Control {
  public:
    virtual void SetItemHeight(int itemHeight) = 0;
    virtual void AddItem(const std::string& text) = 0;
    virtual std::vector<std::string> Items() const = 0;
};

}  // namespace platform
