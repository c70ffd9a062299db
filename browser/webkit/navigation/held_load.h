#pragma once

#include <functional>
#include <utility>

namespace browser::navigation {

// Makes sure that a load the program asks for happens even when the page's process no longer
// answers. The engine sends every load to the page's process, and a process stuck in a page's
// script (an endless loop, an alert after alert) never reads it: the player's F5 would never
// reach the server. So a load goes to a process that answers, and a load that a process stops
// answering before it has taken it is made again in a fresh one. Ending the process is the
// program's own doing, never a crash to recover from.
class HeldLoad {
  public:
    using Load = std::function<void()>;

    // `endProcess` ends the page's process at once; the next load starts a fresh one.
    explicit HeldLoad(std::function<void()> endProcess) : endProcess_(std::move(endProcess)) {}

    // Makes the program's load; a process known not to answer is ended first.
    void Make(Load load, bool processAnswers);
    // The process has taken the load: it began, was decided on or failed. What the page does
    // from here on is the page's affair.
    void Taken() { waiting_ = nullptr; }
    // The process ended, whoever ended it: a load that waited on it went with it.
    void ProcessEnded() { waiting_ = nullptr; }
    // The engine found that the process no longer answers.
    void StoppedAnswering();

    bool Waiting() const { return static_cast<bool>(waiting_); }

  private:
    std::function<void()> endProcess_;
    // The load the process has not taken yet.
    Load waiting_;
};

}  // namespace browser::navigation
