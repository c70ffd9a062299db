/*
 * Gives tests a complete program for channel 67 running on headless fakes, with pointers to its
 * two browsers.
 */
#pragma once

#include <gtest/gtest.h>

#include "app/startup.h"
#include "headless_fixture.h"
#include "launcher/program_state.h"

// The whole program in memory, as start-up makes it, with the launcher shown.
struct WholeProgramTest : testing::Test {
    HeadlessWorld world;
    ProgramForms forms;
    browser::fake::FakeWebBrowser* launcherBrowser = nullptr;
    browser::fake::FakeWebBrowser* gameBrowser = nullptr;

    void SetUp() override {
        forms = CreateProgramForms(world.services(), 67);
        // Browsers are listed in order of creation: the launcher's first, then the game's. The
        // world owns the list, so the pointers need it alive.
        launcherBrowser = world.browsers.browsers.at(0);
        gameBrowser = world.browsers.browsers.at(1);
        forms.launcher->Form().Show();
    }
    void TearDown() override {
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
    }
};
