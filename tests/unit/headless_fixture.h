#pragma once

#include "browser/fake/fake_browser.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_shell.h"
#include "platform/services.h"

// A whole platform in memory: the application, the control factory, the browsers and the
// desktop shell.
struct HeadlessWorld {
    platform::headless::HeadlessApplication application;
    platform::headless::HeadlessToolkit toolkit{application};
    browser::fake::FakeBrowserFactory browsers{application.tree};
    platform::headless::HeadlessShell shell;

    platform::Services services() { return {application, toolkit, browsers, shell}; }
};
