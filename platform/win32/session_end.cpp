#include "platform/win32/session_end.h"

#include <utility>
#include <vector>

namespace platform::win32 {

namespace {

std::vector<SessionEndTask*>& HeldTasks() {
    static std::vector<SessionEndTask*> tasks;
    return tasks;
}

}  // namespace

SessionEndTask::SessionEndTask(std::function<void()> task) : task_(std::move(task)) {
    HeldTasks().push_back(this);
}

SessionEndTask::~SessionEndTask() {
    std::erase(HeldTasks(), this);
}

void SessionEndTask::Run() {
    if (task_) std::exchange(task_, nullptr)();
}

void RunSessionEndTasks() {
    // Those run are held no more: a second window told of the same end runs nothing again.
    for (SessionEndTask* task : std::exchange(HeldTasks(), {})) task->Run();
}

}  // namespace platform::win32
