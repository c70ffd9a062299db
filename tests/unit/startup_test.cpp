#include "app/startup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "headless_fixture.h"
#include "launcher/program_state.h"

namespace {

TEST(Startup, CreatesTheLauncherFirstThenTheDialogThenTheGameWindow) {
    HeadlessWorld world;
    ProgramForms forms = CreateProgramForms(world.services(), 67);
    ASSERT_EQ(world.toolkit.forms.size(), 3u);
    EXPECT_EQ(&forms.launcher->Form(), world.toolkit.forms[0]);
    EXPECT_EQ(&forms.cleanCache->Form(), world.toolkit.forms[1]);
    EXPECT_EQ(&forms.game->Form(), world.toolkit.forms[2]);
    EXPECT_EQ(world.application.MainForm(), world.toolkit.forms[0]);
    EXPECT_EQ(Form1, forms.launcher.get());
    EXPECT_EQ(Form2, forms.game.get());
    EXPECT_EQ(Form3, forms.cleanCache.get());
    // The launcher's create handler ran inside its creation: it had started loading before the
    // other windows existed, and nothing is shown before the loop runs.
    EXPECT_FALSE(world.browsers.browsers.at(0)->navigations.empty());
    for (auto* form : world.toolkit.forms) EXPECT_FALSE(form->Visible());
}

TEST(Startup, RunShowsOnlyTheLauncherAndClosingItEndsTheProgram) {
    HeadlessWorld world;
    bool checked = false;
    world.application.onRun = [&] {
        auto& forms = world.toolkit.forms;
        EXPECT_TRUE(forms[0]->Visible());
        EXPECT_FALSE(forms[1]->Visible());
        EXPECT_FALSE(forms[2]->Visible());
        forms[0]->Close();
        // The hidden game window does not keep the program alive.
        EXPECT_TRUE(world.application.Terminated());
        // The pages' processes end once the loop is over, not before.
        EXPECT_EQ(world.browsers.shutDowns, 0);
        checked = true;
    };
    EXPECT_EQ(RunProgram(world.services(), 67), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(world.browsers.shutDowns, 1);
    EXPECT_TRUE(world.application.exceptions.empty());
}

// A toolkit whose third form cannot be made.
struct FailingToolkit : platform::headless::HeadlessToolkit {
    using HeadlessToolkit::HeadlessToolkit;
    bool throwPlainObject = false;
    std::unique_ptr<platform::Form> CreateForm(const platform::Rect& bounds) override {
        if (forms.size() == 2) {
            if (throwPlainObject) throw 42;
            throw std::runtime_error("no more windows");
        }
        return HeadlessToolkit::CreateForm(bounds);
    }
};

TEST(Startup, AnEscapingExceptionIsShownAndTheExitCodeIsStillZero) {
    for (bool plain : {false, true}) {
        platform::headless::HeadlessApplication application;
        FailingToolkit toolkit(application);
        toolkit.throwPlainObject = plain;
        browser::fake::FakeBrowserFactory browsers(application.tree);
        platform::headless::HeadlessShell shell;
        EXPECT_EQ(RunProgram({application, toolkit, browsers, shell}, 67), 0);
        EXPECT_EQ(application.exceptions, std::vector<std::string>{plain ? "" : "no more windows"});
        EXPECT_FALSE(application.ran());
        EXPECT_EQ(Form1, nullptr);
    }
}

}  // namespace
