// Bank transmits on a paced wire: the output's own thread takes the wire time of every byte, as a
// 5-pin cable does, while the message thread steps the transmit. The progress, the end and
// CANCEL follow what has left; other sends made meanwhile leave between two dumps.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "support/RigSynth.h"
#include "core/DSI_Program.h"
#include "editor/MainComp.h"
#include "editor/PluginEditor.h"
#include "editor/ProgBar.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"

#include <chrono>
#include <thread>

namespace
{
using devtest::SimulatedSynth;
using PacedBytes = std::vector<uint8_t>;

// Ten times a 5-pin wire: a program dump takes 150 ms instead of 1.5 s; nothing else differs.
constexpr int pacedTestBaud = 312500;

class PacedTransfersThreads : public gui::GuiTest
{
protected:
    PacedTransfersThreads()
    {
        rig.ports->setPacedBaud (devtest::rigOutput, pacedTestBaud);
        device().selectOutputPort (0);
        device().selectOutputPort (1); // opened again, now paced
        synth = std::make_unique<SimulatedSynth> (rig.ports, devtest::rigOutput, devtest::rigInput);
        synth->fillPrograms (777);
        device().setSettingsInt (20, 1200);
        device().setSettingsInt (24, 560);
        device().splashShown = true;
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        devtest::settle (*synth);

        if (! main().bankViewOpen)
            main().toggleBankView();

        gui::deliverPendingMessages();
        device().currentBank = 2;
        rig.ports->clearOutputLog (devtest::rigOutput);
    }

    ~PacedTransfersThreads() override { devtest::closeWindowThenSynth (editor, synth); }

    MidiCntrState& device() { return rig.processor->device; }
    MainComp& main() { return *editor->getMainComp(); }

    PacedBytes stored (int bank, int slot)
    {
        PacedBytes b (4096);
        device().getBank (bank)->copyProgramTo (slot, b.data());
        return b;
    }

    // What has left the output so far: whole dumps, bytes of dumps, and where each knob
    // message came among them (the number of dumps whole on the wire before it).
    struct Wire { int dumps = 0; size_t dumpBytes = 0; std::vector<int> knobsAfter; };

    Wire wire() const
    {
        Wire w;
        for (const auto& m : rig.ports->sentMessages (devtest::rigOutput))
        {
            const bool request = m.bytes.size() < 16 && m.bytes[0] == 0xF0 && m.bytes.back() == 0xF7;

            if (! m.bytes.empty() && ! request && (m.bytes[0] == 0xF0 || m.bytes[0] < 0x80))
            {
                w.dumpBytes += m.bytes.size();
                w.dumps += m.bytes.back() == 0xF7;
            }
            else if (m.bytes.size() == 3 && m.bytes[1] == 99)
            {
                w.knobsAfter.push_back (w.dumps);
            }
        }
        return w;
    }

    // The transfer timer, as the message loop would run it, only sooner.
    void step()
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        gui::tick (main().getTransferTimer());
        gui::deliverPendingMessages();
    }

    bool waitForWire (int dumps)
    {
        for (int i = 0; i < 1000 && wire().dumps < dumps; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return wire().dumps >= dumps;
    }

    devtest::ProcessorRig rig;
    std::unique_ptr<SimulatedSynth> synth;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};
}

// The bar never runs ahead of the wire, the overlay closes once the last dump has left, and a
// knob turned while a dump is on the wire leaves right after it, before the next dump.
TEST_F (PacedTransfersThreads, ProgressAndTheEndFollowTheWireAndAKnobLeavesBetweenDumps)
{
    for (int p = 0; p < 16; ++p)
        ASSERT_NE (stored (2, p), synth->program (5, p)) << p;

    main().startTransfer (MainComp::jobTransmitBank, 5);
    int maxAhead = 0, knobAtDumps = -1;
    bool wholeWhenDone = false;

    for (int i = 0; i < 20000 && main().getProgressBar() != nullptr; ++i)
    {
        step();

        if (auto* bar = main().getProgressBar())
        {
            maxAhead = std::max (maxAhead, bar->getValue() - wire().dumps);

            // During the fourth dump, the cutoff knob.
            if (knobAtDumps < 0 && bar->getValue() == 3)
            {
                knobAtDumps = wire().dumps;
                device().sendParameterNow (27, 100);
            }
        }
        else
        {
            wholeWhenDone = wire().dumps == 16;
        }
    }

    ASSERT_EQ (main().getProgressBar(), nullptr);
    EXPECT_EQ (maxAhead, 0) << "the bar counted dumps that had not left";
    EXPECT_TRUE (wholeWhenDone) << "done before the last dump had left";

    ASSERT_TRUE (waitForWire (16));
    const auto w = wire();
    EXPECT_EQ (w.dumps, 16);
    EXPECT_EQ (w.dumpBytes, 16u * DSI_Program::programDumpSize);
    ASSERT_EQ (w.knobsAfter.size(), 1u);
    EXPECT_LE (w.knobsAfter[0], knobAtDumps + 1) << "the knob waited for more than the dump on the wire";

    devtest::settle (*synth);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (synth->program (5, p), stored (2, p)) << p;
}

// CANCEL after eight steps of the timer: the dump on the wire (if any) finishes whole, no other
// follows, and the synthesizer's bank keeps what was not sent.
TEST_F (PacedTransfersThreads, CancelDropsEveryDumpNotStartedAndNeverCutsOne)
{
    std::vector<PacedBytes> before;
    for (int p = 0; p < 16; ++p)
        before.push_back (synth->program (5, p));

    main().startTransfer (MainComp::jobTransmitBank, 5);
    for (int i = 0; i < 8; ++i)
        step();

    const int leftAtCancel = wire().dumps;
    gui::Mouse (*main().getProgressBar()->cancelButton).click (5.0f, 5.0f);
    gui::deliverPendingMessages();
    ASSERT_EQ (main().getProgressBar(), nullptr);

    // Twice a dump's wire time: anything still queued would have left by then.
    std::this_thread::sleep_for (std::chrono::milliseconds (2 * 4695 * 10 * 1000 / pacedTestBaud + 100));
    const auto w = wire();
    EXPECT_LE (w.dumps, leftAtCancel + 1);
    EXPECT_EQ (w.dumpBytes, (size_t) w.dumps * DSI_Program::programDumpSize) << "a dump was cut";

    devtest::settle (*synth);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (synth->program (5, p), p < w.dumps ? stored (2, p) : before[(size_t) p]) << p;
}

// The output goes while a dump is on its way: the transmit stops and says which program was not
// sent, instead of counting on.
TEST_F (PacedTransfersThreads, ATransmitWhoseOutputGoesStopsWithANotice)
{
    main().startTransfer (MainComp::jobTransmitBank, 5);
    for (int i = 0; i < 2000 && wire().dumps < 2; ++i)
        step();
    ASSERT_GE (wire().dumps, 2);

    device().selectOutputPort (0);
    for (int i = 0; i < 50 && main().getProgressBar() != nullptr; ++i)
        step();

    EXPECT_EQ (main().getProgressBar(), nullptr);
    ASSERT_NE (main().getMessageBox(), nullptr);
    EXPECT_TRUE (main().getMessageBox()->textLabel->getText().startsWith ("Transmit stopped: USER 6: ")) << main().getMessageBox()->textLabel->getText();
    EXPECT_LT (wire().dumps, 16);
}
