#pragma once

#include <functional>
#include <string_view>

namespace browser::navigation {

// A blank page commits at once in the browser control the program was written for: the page it
// replaces is gone the moment the program asks for it, and a load that follows it comes after
// it. Here a blank page takes a trip to the page's process, so until it has come the gate holds
// what would overtake it: the program's next navigation waits, and the old page navigates
// nowhere. A blank page that replaces a page may also leave only once the program's turn is
// over (the old page's teardown would hold up what the program's other browsers load in that
// turn); until it is on its way, nothing that commits is its.
class BlankPageGate {
  public:
    using Navigation = std::function<void()>;

    // A blank page is on its way now, or (`afterThisTurn`) once the program's turn is over.
    void BlankPageComing(bool afterThisTurn);
    // The blank page that waited for the program's turn to end is on its way now.
    void BlankPageLeaves() { waitsForTurn_ = false; }

    // Holds `next` until the blank page has come; false when none is coming, and then the
    // caller makes it at once. A later navigation replaces an earlier one.
    bool Hold(Navigation next);
    // Forgets the navigation held; the blank page still comes (Stop does not stop it).
    void DropHeld() { held_ = nullptr; }

    // Whether a navigation of the page's own to `address` is refused: the page being replaced
    // is gone, and nothing it does navigates any more.
    bool RefusesPageNavigation(std::string_view address) const;

    // A load of the view's committed or failed: the blank page's, once it is on its way. Then
    // the gate opens and the navigation held goes.
    void LoadEnded();

    bool BlankPageComing() const { return coming_; }

  private:
    bool coming_ = false;
    bool waitsForTurn_ = false;
    Navigation held_;
};

}  // namespace browser::navigation
