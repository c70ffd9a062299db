#pragma once

#include "browser/fake/fake_browser.h"
#include "platform/headless/headless_platform.h"
#include "forms/services.h"
#include "platform/headless/headless_shell.h"

// A whole platform in memory: the application, the control factory, the browsers and the
// desktop shell.
struct HeadlessWorld {
    platform::headless::HeadlessApplication application;
    platform::headless::HeadlessToolkit toolkit{application};
    browser::fake::FakeBrowserFactory browsers{application.tree};
    platform::headless::HeadlessShell shell;

    forms::Services services() { return {application, toolkit, browsers, shell}; }
};
