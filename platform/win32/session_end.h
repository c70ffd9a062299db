#pragma once

#include <functional>

namespace platform::win32 {

// What the program gives back to the system before the session ends under it. Once a window has
// been told that the session ends (WM_ENDSESSION), Windows may end the process at any moment,
// without unwinding it: no destructor runs, and nothing that waits for the loop happens. A task
// runs then, once, while it is held.
class SessionEndTask {
  public:
    explicit SessionEndTask(std::function<void()> task);
    ~SessionEndTask();
    SessionEndTask(const SessionEndTask&) = delete;
    SessionEndTask& operator=(const SessionEndTask&) = delete;

    // Runs the task, unless it has run already.
    void Run();

  private:
    std::function<void()> task_;
};

// Runs every task held, each once, in the order they were made; every top-level window of the
// program that is told the session ends calls it. A task must not let go of another.
void RunSessionEndTasks();

}  // namespace platform::win32
