#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace platform::gtk {

// Input to the program's windows while a command runs to its end inside a nested loop (the
// engine answers only through the main loop): held back while the command runs and handed on,
// in order, once it is over. The windows do not respond meanwhile, and nothing the player typed
// or clicked is lost. Painting and every other event go on as usual.
class HeldInput {
  public:
    HeldInput() = default;
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;
    ~HeldInput();

    // Keeps the event when input is held; true when it did.
    bool Take(const GdkEvent* event);

    // Holds input until the scope ends; scopes nest.
    class Scope {
      public:
        explicit Scope(HeldInput& input) : input_(input) { ++input_.depth_; }
        ~Scope() { input_.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        HeldInput& input_;
    };

  private:
    void Leave();

    int depth_ = 0;
    std::vector<GdkEvent*> held_;
};

}  // namespace platform::gtk
