/*
 * Builds MorvikAudioProcessor on in-memory ports after writing a ports file that names the rig's
 * input and output into its settings folder. HostRecorder is attached as a listener and logs every
 * parameter notification in order. sent() and events() drain what the processor produced since the
 * previous call.
 */
#include "support/ProcessorRig.h"

namespace devtest
{
int HostRecorder::count (char kind) const
{
    int n = 0;
    for (const auto& c : calls)
        n += c.kind == kind;
    return n;
}

std::set<int> HostRecorder::toldInGestures() const
{
    std::set<int> begun, told;
    for (const auto& c : calls)
    {
        // A value counts when any earlier begin exists for its index, even if an end came between.
        if (c.kind == 'b')
            begun.insert (c.index);
        else if (c.kind == 'v' && begun.count (c.index) != 0)
            told.insert (c.index);
    }
    return told;
}

ProcessorRig::ProcessorRig (BuildVariant variant)
{
    ports->addOutput (rigOutput, rigOutput);
    ports->addInput (rigInput, rigInput);
    // The ports file must exist before the processor is constructed.
    writeFile (settings.file ("Take5plports.dat"), portsFile (rigInput, rigOutput, "NONE", "0"));

    processor = std::make_unique<MorvikAudioProcessor> (variant, ports, clock);
    processor->addListener (&host);
}

ProcessorRig::~ProcessorRig()
{
    // Detached before the reset, so the processor never calls a listener that is being torn down.
    if (processor != nullptr)
        processor->removeListener (&host);

    processor.reset();
}

std::vector<std::string> ProcessorRig::sent()
{
    std::vector<std::string> out;

    for (const auto& entry : ports->sentMessages (rigOutput))
        out.push_back (hex (entry.bytes));

    // The log is cleared, so the next call returns only newer messages.
    ports->clearOutputLog (rigOutput);
    return out;
}

std::vector<int> ProcessorRig::events()
{
    std::vector<int> codes;
    processor->getDeviceLink().takeEvents (codes);
    return codes;
}
}
