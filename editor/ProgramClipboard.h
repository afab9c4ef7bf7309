#pragma once

#include "core/DSI_Program.h"
#include <memory>

// One copied program. Empty until the first copy; a copy replaces it, a paste leaves it, and it
// goes with the main window.
struct ProgramClipboard
{
    std::unique_ptr<DSI_Program> program;
    bool valid = false;

    void store (const juce::MemoryBlock& record)
    {
        auto copied = std::make_unique<DSI_Program>();
        copied->setDataBlock (record);
        program = std::move (copied);
        valid = true;
    }

    juce::String name() const { return valid ? program->getName() : juce::String(); }
};
