#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "cache/clean_cache.h"
#include "forms/services.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"

// The three windows of a running program, in the order start-up creates them.
struct ProgramForms {
    std::unique_ptr<TForm1> launcher;
    std::unique_ptr<TForm3> cleanCache;
    std::unique_ptr<TForm2> game;
};

// Creates the launcher (the main form), the clear-cache dialog and the game window, in that
// order; the launcher's create handler runs before the other two exist.
// `addressBoxText` is what the launcher's address box starts with, where the channel shows it.
ProgramForms CreateProgramForms(forms::Services services, std::int32_t channelId,
                                std::string_view addressBoxText = {});

// The whole program: creates the forms, runs the message loop until the application ends and
// returns the exit code, 0. An exception that escapes is shown in the standard error box.
int RunProgram(forms::Services services, std::int32_t channelId,
               std::string_view addressBoxText = {});
