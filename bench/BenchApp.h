#pragma once

#include "BenchSupport.h"
#include "app/App.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Runtime.h"

#include <cstdio>
#include <exception>

namespace Bench {
// Runs body(app) with the program's application object, its storage set up in
// a temporary home, on the offscreen platform unless the caller chose another
// and without beeps. A failure is printed and ends with 1.
template <typename Body>
int WithApplication(int argc, char **argv, Body &&body)
{
    StartLikeTheProgram();
    try {
        const auto home = TemporaryHome();
        Runtime runtime(argc, argv);
        Beep::SetHandlerForTesting([] {});
        App app;
        app.InitStorage();
        body(app);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
}
