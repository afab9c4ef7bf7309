#pragma once

// The index space shared by the program record, the parameter table, the device link and the GUI.
namespace DeviceParameter
{
    constexpr int lastProgramByte = 861;   // 0..861: bytes of the edit buffer
    constexpr int firstController = 862;   // 862..989: CC 0..127
    constexpr int lastController = 989;
    constexpr int firstKeyPressure = 990;  // 990..1117: poly pressure of note 0..127
    constexpr int lastKeyPressure = 1117;
    constexpr int pitchBend = 1118;
    constexpr int channelPressure = 1119;
    constexpr int modWheel = firstController + 1;
    constexpr int volumeController = firstController + 7;

    // Pseudo parameters kept by the device link, not in the record.
    constexpr int bank = 1000;
    constexpr int program = 1001;
    constexpr int sequencerPlay = 1002;
    constexpr int sequencerRecord = 1003;
    constexpr int volume = 1004;

    constexpr bool isProgramByte (int index) noexcept { return index >= 0 && index <= lastProgramByte; }
    constexpr bool isPseudo (int index) noexcept { return index >= bank && index <= volume; }

    // 2, 3 and 27 are 16-bit values; their high bytes live at 4, 5 and 28.
    constexpr int highByteOf (int index) noexcept
    {
        return (index == 2 || index == 3) ? index + 2 : (index == 27 ? 28 : -1);
    }
}
