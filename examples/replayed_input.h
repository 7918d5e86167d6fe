// The examples' input system: the "replay" one playing a trace, made as a game makes any input system.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include <vesk/input/input.h>
#include <vesk/input/replay.h>

namespace example {

/// The "replay" input system from the registry, initialised, playing the trace at `path`; null,
/// with what went wrong on stderr, when the trace cannot be read or no such system is registered.
/// A shipped game makes the platform's own system the same way, by its name.
inline vesk::SharedPtr<vesk::input::IInputSystem> replayedInput(const char* path) {
    using namespace vesk::input;
    replay::Trace trace;
    std::string error;
    if (!trace.load(path, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return {};
    }
    const auto creator = IInputSystem::getRegistry().get(replay::kInputSystemName);
    if (!creator) {
        std::fprintf(stderr, "no \"%s\" input system\n", replay::kInputSystemName);
        return {};
    }
    const vesk::SharedPtr<IInputSystem> system = creator->create();
    static_cast<replay::ReplayInputSystem&>(*system).setTrace(std::move(trace));
    system->initialise();
    return system;
}

}  // namespace example
