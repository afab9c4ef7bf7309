// Times processBlock per block at 64, 512 and 2048 samples with the clock on, 32 host events
// and queued device notes, beside the same host calls on a processor doing nothing; the
// control build's block with an empty device queue beside the instrument's; a host parameter
// to NRPN at the port in each build; and getStateInformation, which hosts call for undo and
// autosave.
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "core/PluginProcessor.h"
#include "support/PlayingHead.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MillisecondClock.h"

#include <cstdio>

namespace
{
struct EmptyProcessor : juce::AudioProcessor
{
    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "empty"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

double microsPerBlock (juce::AudioProcessor& p, MidiCntrState* link, int blockSize, int blocks = 2000)
{
    PlayingHead head;
    p.setPlayHead (&head);
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    double total = 0;

    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        for (int e = 0; e < 32; ++e)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 70 + e % 8, (b + e) % 128), (e * blockSize) / 32);

        if (link != nullptr)
        {
            const juce::ScopedLock sl (link->deviceLock);
            for (int n = 0; n < 4; ++n)
                link->deviceNoteQueue.addEvent (juce::MidiMessage::noteOn (1, 48 + n, (juce::uint8) 90), 1000 + b * 4 + n);
        }

        const double start = bench::now();
        p.processBlock (audio, midi);
        total += (bench::now() - start) * 1000.0;
        head.beats += blockSize * 2.0 / 48000.0;
    }

    p.setPlayHead (nullptr);
    return total / blocks;
}

// The same host events, nothing queued by the device: what each build does per block.
double microsPerQuietBlock (juce::AudioProcessor& p, int blockSize)
{
    return microsPerBlock (p, nullptr, blockSize, 5000);
}

// Host automation of CUTOFF (an NRPN) with a new value each call, until the port.
double microsPerSetParameter (juce::AudioProcessor& p)
{
    constexpr int calls = 20000;
    const double start = bench::now();

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < calls; ++i)
        p.setParameter (15, (float) (i % 1000) / 999.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    return (bench::now() - start) * 1000.0 / calls;
}
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const BenchSettingsFolder settings;

    // An output that takes every message at once, so the plug-in's own work is what is timed.
    auto ports = std::make_shared<InMemoryMidiPorts>();
    ports->addOutput ("OUT", "OUT");
    settings.folder.getChildFile ("Take5plports.dat").replaceWithText (juce::String ("NONE\x0f" "OUT\x10" "NONE\x11" "0\x12"));

    {
        MorvikAudioProcessor processor (BuildVariant::instrument, ports, getDefaultMillisecondClock());
        processor.getDeviceLink().clockEnabled = true;
        EmptyProcessor empty;

        for (int size : { 64, 512, 2048 })
        {
            const double ours = microsPerBlock (processor, &processor.getDeviceLink(), size);
            const double none = microsPerBlock (empty, nullptr, size);
            ports->clearOutputLog ("OUT");
            std::printf ("processBlock %4d samples: %8.2f us (empty processor %6.2f us)\n", size, ours, none);
        }

        constexpr int saves = 50;
        const double ms = bench::msEach (saves, [&] (int)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
        });
        std::printf ("getStateInformation: %.3f ms per call (528,409 bytes)\n", ms);
    }

    {
        MorvikAudioProcessor instrument (BuildVariant::instrument, ports, getDefaultMillisecondClock());
        instrument.getDeviceLink().clockEnabled = true;
        MorvikAudioProcessor control (BuildVariant::control, ports, getDefaultMillisecondClock());

        for (int size : { 64, 512 })
        {
            const double i = microsPerQuietBlock (instrument, size);
            const double c = microsPerQuietBlock (control, size);
            ports->clearOutputLog ("OUT");
            std::printf ("processBlock %4d samples, empty device queue: control %6.2f us, instrument %6.2f us\n", size, c, i);
        }

        ports->setOutputLogging ("OUT", false);
        const double i = microsPerSetParameter (instrument);
        const double c = microsPerSetParameter (control);
        ports->setOutputLogging ("OUT", true);
        std::printf ("host setParameter to NRPN at the port: control %6.2f us, instrument %6.2f us\n", c, i);
    }

    return 0;
}
