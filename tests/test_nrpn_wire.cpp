/*
 * Checks that the bytes the device link sends to two simulated synthesizer outputs decode as
 * intended, whatever order the sends come in. `WireReceiver` rebuilds NRPN values, bank, program
 * and short SysEx requests from raw bytes, the way a receiving synth would. `WireRig` opens both
 * outputs with due-time ordering, starts the device and delivers its startup traffic, then
 * attaches one receiver to each output. Each case runs its steps on a fresh rig, delivers what is
 * due, and compares each receiver's results with the expected NRPN maps and requests.
 */
#include <gtest/gtest.h>
#include "support/DeviceTestSupport.h"

#include <functional>
#include <map>
#include <string>

using namespace devtest;

namespace
{
// Decodes what a synthesizer makes of the bytes alone: NRPN number and data entry as they
// arrive, bank select, program change and the requests it answers.
struct WireReceiver
{
    // The key is number MSB*128+LSB and the value is data MSB*128+LSB; for example, data bytes 0
    // and 101 store 101 under the current number.
    std::map<int, int> nrpn;   // number -> value
    std::vector<std::string> requests; // "request@bank:program"
    int numberMsb = -1, numberLsb = -1, dataMsb = 0, dataLsb = 0, bank = 0, program = 0;

    void take (const uint8_t* bytes, int size)
    {
        if (size == 3 && (bytes[0] & 0xF0) == 0xB0)
        {
            const int cc = bytes[1], v = bytes[2];

            // A new CC 99 clears the LSB, so data entry is ignored until CC 98 completes the
            // number; for example, a host's 99=8 and 98=3 with no data entry leaves the map
            // unchanged.
            if (cc == 99) { numberMsb = v; numberLsb = -1; }
            else if (cc == 98) numberLsb = v;
            else if (cc == 32) bank = v;
            else if (cc == 6 || cc == 38)
            {
                (cc == 6 ? dataMsb : dataLsb) = v;

                if (numberMsb >= 0 && numberLsb >= 0)
                    nrpn[numberMsb * 128 + numberLsb] = dataMsb * 128 + dataLsb;
            }
        }
        else if (size == 2 && (bytes[0] & 0xF0) == 0xC0)
        {
            program = bytes[1];
        }
        else if (size >= 5 && bytes[0] == 0xF0 && size < 16)
        {
            // Only SysEx messages of 5 to 15 bytes count as requests, tagged with the bank and
            // program current at that moment; a 300-byte dump is not counted.
            requests.push_back ("request@" + std::to_string (bank) + ":" + std::to_string (program));
        }
    }
};

struct WireRig : DeviceRig
{
    WireReceiver a, b;

    WireRig()
    {
        for (auto* name : { "Synth A", "Synth B" })
        {
            ports->addOutput (name);
            ports->setDueTimeOrder (name, true);
        }

        writeFile (settings.file ("Take5plports.dat"), portsFile ("NONE", "Synth A", "NONE", "0"));
        start();
        // The startup traffic is delivered before the receivers are attached, and `a` is cleared,
        // so only bytes caused by the case's steps are decoded.
        deliver();
        a = {};
        ports->setOutputReceiver ("Synth A", [this] (const uint8_t* bytes, int size, double) { a.take (bytes, size); });
        ports->setOutputReceiver ("Synth B", [this] (const uint8_t* bytes, int size, double) { b.take (bytes, size); });
    }

    void deliver()
    {
        ports->deliverDue ("Synth A");
        ports->deliverDue ("Synth B");
    }
};

// This is the NRPN key that device parameter 27 is expected to decode to.
constexpr int cutoffNrpn = 29; // parameter 27
}

// Whatever the interleaving of delayed parameter sends, global NRPNs, host controllers, port
// switches, discarded queues and requests, the synthesizer decodes from the bytes what the
// device link meant, in due-time order.
TEST (NrpnWire, InterleavingsDecodeAsMeant)
{
    using Step = std::function<void (WireRig&, MidiCntrState&)>;

    const struct
    {
        const char* what;
        Step steps;
        std::map<int, int> onA, onB;
        std::vector<std::string> requestsOnA;
    } cases[] = {
        { "delayed LSB, then a global NRPN at once",
          [] (WireRig& r, MidiCntrState& d)
          {
              // A delay of 20 sent at time 30 leaves the second LSB due at +50, after the
              // immediate global NRPN is sent.
              d.sendParameter (27, 100, 20, 48000.0);
              r.clock->advance (30);
              d.sendParameter (27, 101, 20, 48000.0); // CC 38 alone, due at +50
              d.sendNrpn (1027, 2);
          },
          { { cutoffNrpn, 101 }, { 1027, 2 } }, {}, {} },

        { "delayed LSB, then host CC 99 and 98",
          [] (WireRig& r, MidiCntrState& d)
          {
              d.sendParameter (27, 100, 20, 48000.0);
              r.clock->advance (30);
              d.sendParameter (27, 101, 20, 48000.0);
              d.sendControllerValue (862 + 99, 8);
              d.sendControllerValue (862 + 98, 3);
          },
          { { cutoffNrpn, 101 } }, {}, {} },

        { "a delay that shrinks",
          [] (WireRig&, MidiCntrState& d)
          {
              d.sendParameter (27, 100, 20, 48000.0);
              d.sendParameter (27, 101, 20, 48000.0);
              // The immediate send must win over the two still-delayed values of the same
              // parameter.
              d.sendParameterNow (27, 102);
          },
          { { cutoffNrpn, 102 } }, {}, {} },

        { "another output",
          [] (WireRig&, MidiCntrState& d)
          {
              d.sendParameterNow (27, 100);
              // After the switch to port 2, the next value goes only to Synth B, while A keeps
              // 100.
              d.selectOutputPort (2);
              d.sendParameterNow (27, 101);
          },
          { { cutoffNrpn, 100 } }, { { cutoffNrpn, 101 } }, {} },

        { "a long SysEx between two parameter sends",
          [] (WireRig&, MidiCntrState& d)
          {
              d.sendParameter (27, 100, 20, 48000.0);
              juce::MemoryBlock dump (300, true);
              static_cast<uint8_t*> (dump.getData())[0] = 0xF0;
              static_cast<uint8_t*> (dump.getData())[299] = 0xF7;
              d.sendSysExDump (dump);
              d.sendParameter (27, 101, 20, 48000.0);
          },
          { { cutoffNrpn, 101 } }, {}, {} },

        { "request after bank select and program change",
          [] (WireRig&, MidiCntrState& d)
          {
              d.sendParameter (27, 100, 20, 48000.0);
              d.selectProgram (3, 5, true, false);
              d.sendDeviceRequest (6, 0, 0);
              d.selectProgram (4, 6, true, false);
              d.sendDeviceRequest (5, 4, 6);
          },
          { { cutoffNrpn, 100 } }, {}, { "request@3:5", "request@4:6" } },
    };

    for (auto& c : cases)
    {
        WireRig rig;
        // The steps run before anything is delivered, so every reordering happens in the queues;
        // the single `deliver` then releases it.
        c.steps (rig, *rig.device);
        rig.deliver();

        EXPECT_EQ (rig.a.nrpn, c.onA) << c.what;
        EXPECT_EQ (rig.b.nrpn, c.onB) << c.what;
        EXPECT_EQ (rig.a.requests, c.requestsOnA) << c.what;
        // Nothing may remain queued on Synth A after delivery, including delayed or discarded
        // sends.
        EXPECT_EQ (rig.ports->waitingMessageCount ("Synth A"), 0) << c.what;
    }
}
