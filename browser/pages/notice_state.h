#pragma once

#include <string>

namespace browser::pages {

// Where a browser is with a notice of the program's in place of its page: asked for, while the
// load that carries it has not come yet; shown, until the view goes elsewhere. Meanwhile the
// view's loads and title are the notice's, not a page's, and the program hears nothing of them,
// and the browser stands for the address the notice replaces, so that a reload asks for the
// page again.
class NoticeState {
  public:
    // A notice is asked for, standing for `address`.
    void Ask(std::string address) {
        stage_ = Stage::Asked;
        address_ = std::move(address);
    }
    // The load that carries the asked notice has come: the notice shows.
    void Show() {
        if (stage_ == Stage::Asked) stage_ = Stage::Shown;
    }
    // The program navigates, or the view begins a load that is not the notice's: the notice,
    // shown or not, is over.
    void End() { stage_ = Stage::None; }

    bool Asked() const { return stage_ == Stage::Asked; }
    // Whether the view is the notice's, asked for or shown: no page event is the program's.
    bool Active() const { return stage_ != Stage::None; }
    // The address the notice stands for, while it is active.
    const std::string& Address() const { return address_; }

  private:
    enum class Stage { None, Asked, Shown };
    Stage stage_ = Stage::None;
    std::string address_;
};

}  // namespace browser::pages
