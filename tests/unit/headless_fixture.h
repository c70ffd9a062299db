#pragma once

#include "browser/fake/fake_browser.h"
#include "platform/headless/headless_platform.h"
#include "forms/services.h"

// A whole platform in memory: the application, the control factory and the browsers.
struct HeadlessWorld {
    platform::headless::HeadlessApplication application;
    platform::headless::HeadlessToolkit toolkit{application};
    browser::fake::FakeBrowserFactory browsers{application.tree};

    forms::Services services() { return {application, toolkit, browsers}; }
};
