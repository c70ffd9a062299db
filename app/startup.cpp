#include "app/startup.h"

#include <exception>

#include "core/channel_rules.h"
#include "launcher/program_state.h"
#include "platform/application.h"

ProgramForms CreateProgramForms(forms::Services services, std::int32_t channelId,
                                std::string_view addressBoxText) {
    // The build's channel, its row and its switches, worked out once for the whole program.
    const core::BuildChannel channel = core::ResolveBuildChannel(channelId, addressBoxText);
    ProgramForms forms;
    forms.launcher = std::make_unique<TForm1>(services, channel);
    Form1 = forms.launcher.get();
    services.application.SetMainForm(forms.launcher->Form());
    forms.launcher->FormCreate();

    forms.cleanCache = std::make_unique<TForm3>(services);
    Form3 = forms.cleanCache.get();
    forms.cleanCache->FormCreate();

    forms.game = std::make_unique<TForm2>(services, channel);
    Form2 = forms.game.get();
    forms.game->FormCreate();
    forms.launcher->SetGameWindow(*forms.game);
    return forms;
}

int RunProgram(forms::Services services, std::int32_t channelId, std::string_view addressBoxText) {
    auto& application = services.application;
    try {
        ProgramForms forms = CreateProgramForms(services, channelId, addressBoxText);
        application.Run();
        // The windows are still there, and so are their pages: their processes end with the
        // program, busy or not.
        services.browsers.ShutDown();
    } catch (const std::exception& error) {
        application.ShowException(error.what());
    } catch (...) {
        application.ShowException("");
    }
    // The windows are gone: nothing may filter messages for them or reach them any more.
    application.SetMessageFilter(nullptr);
    Form1 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    return 0;
}
