#include "app/startup.h"

#include <exception>

#include "launcher/program_state.h"
#include "platform/application.h"

ProgramForms CreateProgramForms(platform::Services services, std::int32_t channelId) {
    ProgramForms forms;
    forms.launcher = std::make_unique<TForm1>(services, channelId);
    Form1 = forms.launcher.get();
    services.application.SetMainForm(forms.launcher->Form());
    forms.launcher->FormCreate();

    forms.cleanCache = std::make_unique<TForm3>(services);
    Form3 = forms.cleanCache.get();
    forms.cleanCache->FormCreate();

    forms.game = std::make_unique<TForm2>(services);
    Form2 = forms.game.get();
    forms.game->FormCreate();
    return forms;
}

int RunProgram(platform::Services services, std::int32_t channelId) {
    auto& application = services.application;
    try {
        ProgramForms forms = CreateProgramForms(services, channelId);
        application.Run();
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
