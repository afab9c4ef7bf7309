#pragma once

// Which deliverable this processor belongs to; chosen by the plug-in's entry point.
enum class BuildVariant
{
    instrument,
    control
};
