/*
 * Checks that a load the program asked for survives a page process that hangs. HeldLoad keeps the
 * load from Make until Taken; if StoppedAnswering comes in between, it ends the process through
 * its callback and makes the load again. The tests feed it sequences of such events and compare a
 * written journal of ends and loads.
 */
#include "browser/webkit/navigation/held_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browser::navigation::HeldLoad;

// What happens to the page's process and its loads, as the engine and the program tell it.
enum class Step {
    LoadToAnsweringProcess,
    LoadToSilentProcess,
    Taken,
    ProcessEnded,
    StoppedAnswering,
};

// The process's part: what was ended and loaded, in order ("end", "load 1", ...). Like the
// engine's, the end of the process is told at once, from inside the call that ends it.
struct Journal {
    std::string text;
    int loads = 0;
    // The callback reports ProcessEnded while HeldLoad is still inside the call that ended the
    // process. On its own that report drops the waiting load, so HeldLoad has to keep the load
    // across this nested one. The lambda holds this, so a Journal must stay where it was made.
    HeldLoad held{[this] {
        text += "end ";
        held.ProcessEnded();
    }};

    void Run(Step step) {
        switch (step) {
            case Step::LoadToAnsweringProcess:
            case Step::LoadToSilentProcess: {
                // The number is captured by value, so a load made again writes its old number:
                // "load 1 end load 1" is one load made twice, "load 1 load 2" are two.
                const int number = ++loads;
                held.Make([this, number] { text += "load " + std::to_string(number) + " "; },
                          step == Step::LoadToAnsweringProcess);
                break;
            }
            case Step::Taken:
                held.Taken();
                break;
            case Step::ProcessEnded:
                held.ProcessEnded();
                break;
            case Step::StoppedAnswering:
                held.StoppedAnswering();
                break;
        }
    }
};

TEST(HeldLoad, TheProgramsLoadHappensWhateverThePageDoes) {
    using enum Step;
    // stillWaiting is checked apart from the journal because equal journals can end differently:
    // "end load 1" alone does not tell whether the fresh process has taken the load.
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* journal;
        bool stillWaiting;
    } cases[] = {
        {"a process that answers takes the load",
         {LoadToAnsweringProcess, Taken},
         "load 1 ",
         false},
        {"a process known to hang is ended before the load",
         {LoadToSilentProcess},
         "end load 1 ",
         true},
        {"a load that waits when the process stops answering is made again in a fresh one",
         {LoadToAnsweringProcess, StoppedAnswering},
         "load 1 end load 1 ",
         true},
        {"the fresh process hangs as well: ended again",
         {LoadToAnsweringProcess, StoppedAnswering, StoppedAnswering},
         "load 1 end load 1 end load 1 ",
         true},
        {"after the silent process was ended, the load waits on the fresh one",
         {LoadToSilentProcess, StoppedAnswering},
         "end load 1 end load 1 ",
         true},
        {"a page that hangs after taking the load is the page's affair",
         {LoadToAnsweringProcess, Taken, StoppedAnswering},
         "load 1 ",
         false},
        {"a crash takes the waiting load with it: the window decides what comes next",
         {LoadToAnsweringProcess, ProcessEnded, StoppedAnswering},
         "load 1 ",
         false},
        {"nothing asked for, nothing ended", {StoppedAnswering}, "", false},
        {"only the latest load is made again",
         {LoadToAnsweringProcess, LoadToAnsweringProcess, StoppedAnswering},
         "load 1 load 2 end load 2 ",
         true},
        {"a taken load is not made again by a later hang",
         {LoadToAnsweringProcess, StoppedAnswering, Taken, StoppedAnswering},
         "load 1 end load 1 ",
         false},
    };
    for (const auto& c : cases) {
        Journal journal;
        for (const Step step : c.steps) journal.Run(step);
        EXPECT_EQ(journal.text, c.journal) << c.what;
        EXPECT_EQ(journal.held.Waiting(), c.stillWaiting) << c.what;
    }
}

TEST(HeldLoad, ALoadTakenWhileItIsMadeWaitsNoMore) {
    // The engine may start a load from inside the call that asks for it.
    HeldLoad held{[] {}};
    // Make has to count the load as waiting before it runs it. Marked afterwards, the load would
    // wait on although Taken had already come, and a later hang would make it a second time.
    held.Make([&held] { held.Taken(); }, true);
    EXPECT_FALSE(held.Waiting());
}

}  // namespace
