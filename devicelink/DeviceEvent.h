#pragma once

// Codes posted by the device link for the editor window. Codes below 0x0FF00000 are MIDI-like:
// (status byte with channel - 1 in its low nibble) << 20 + first data byte * 128 + second.
enum DeviceEvent : int
{
    EventParameterChanged   = 0x10000000, // + device index
    EventEditBufferLoaded   = 0x40000000,
    EventDeviceOffline      = 0x41000000,
    EventDeviceOnline       = 0x41100000,
    EventKeyVelocityChanged = 0x42100000,
    EventKeyOctaveChanged   = 0x42200000,
    EventLcdClicked         = 0x42300000,
    EventBankReceiveDone    = 0x43000000,
    EventProgramReceived    = 0x44000000, // + bank * 256 + program
    EventBankChanged        = 0x46000000,
    EventMidiChannelChanged = 0x48000000,
    EventProgramSelected    = 0x50000000
};

namespace DeviceEventCode
{
    constexpr int midiLike (int status, int channel, int data1, int data2) noexcept
    {
        return (((status & 0xF0) | ((channel - 1) & 0x0F)) << 20) + (data1 & 0x7F) * 128 + (data2 & 0x7F);
    }

    constexpr int statusOf (int code) noexcept  { return (code >> 20) & 0xF0; }
    constexpr int channelOf (int code) noexcept { return ((code >> 20) & 0x0F) + 1; }
    constexpr bool isMidiLike (int code) noexcept { return code >= 0 && code < 0x0FF00000; }

    // Codes the queue may drop when full (the window then refreshes everything instead).
    constexpr bool isRefresh (int code) noexcept
    {
        return isMidiLike (code) || (code >= EventParameterChanged && code < 0x20000000);
    }
}
