// The settings and bank-data files of the device link.
#include "MidiCntrState.h"
#include "DeviceFiles.h"
#include "platform/AtomicFile.h"
#include "core/FactoryImage.h"
#include "core/ProgramRecord.h"

namespace
{
constexpr int markerLength = 13;
constexpr int bankBytes = MidiCntrState::programsPerBank * ProgramRecord::size;
constexpr int bankDataRecords = MidiCntrState::deviceBankCount * MidiCntrState::programsPerBank;

// A bank-data file is taken when its size / 4096 is 512; anything longer is not read at all.
constexpr juce::int64 bankDataReadLimit = (juce::int64) (bankDataRecords + 1) * ProgramRecord::size - 1;

const char* const headMarker = "TAKE5   Data>";
const char* const tailMarker = "<TAKE5   Data";
}

//==============================================================================
void MidiCntrState::setDefaultSettings()
{
    settings.reset (SettingsBlock::standardSize);
    settings.setByte (0, 0xFF);
    settings.setByte (1, 0xFF);
    settings.setByte (2, 0xFF);
    settings.setByte (3, 100);
    settings.setInt (28, 1000);
    settings.setInt (60, 1);
    settings.setByte (222, 100);
}

bool MidiCntrState::loadSaveSettingsFile (int mode)
{
    const auto file = getSettingsFile();

    if (! file.existsAsFile())
    {
        if (mode == 0)
            setDefaultSettings();

        return writeWholeFile (file, settings.toMemoryBlock());
    }

    if (mode != 0)
        return writeWholeFile (file, settings.toMemoryBlock());

    // A write killed before its rename left its temporary behind.
    removeStaleTemporaries (file);

    auto content = readWholeFile (file, DeviceFileLimits::settingsFile);

    if (content.isEmpty() && file.getSize() > DeviceFileLimits::settingsFile)
    {
        // Larger than any settings file we write: its settings are still the first bytes.
        juce::FileInputStream in (file);

        if (in.openedOk())
            in.readIntoMemoryBlock (content, (ssize_t) DeviceFileLimits::settingsFile);

        if ((juce::int64) content.getSize() > DeviceFileLimits::settingsFile)
            content.setSize ((size_t) DeviceFileLimits::settingsFile);
    }

    if (content.getSize() >= (size_t) SettingsBlock::standardSize)
    {
        settings.assign (content.getData(), content.getSize());

        if ((int8_t) settings.getByte (222) < 20)
            settings.setByte (222, 100);
    }
    else
    {
        // Short or foreign: the defaults, and the file stays as it is until the next save.
        setDefaultSettings();
    }

    return true;
}

float MidiCntrState::getUiScale() const noexcept
{
    const float scale = (float) settings.getInt (28) / 1000.0f;
    return (scale >= 0.1f && scale <= 1.0f) ? scale : 1.0f;
}

void MidiCntrState::setUiScale (float scale) noexcept
{
    settings.setInt (28, (int) (scale * 1000.0f));
}

void MidiCntrState::setScreenSize (int width, int height) noexcept
{
    screenWidth = width;
    screenHeight = height;
}

int MidiCntrState::getEditorWidth() const noexcept
{
    const int width = settings.getInt (20);
    const int screen = screenWidth.load();

    if (width > 454 && width < screen)
        return width;

    return screen >= 2761 ? 2760 : 1000;
}

int MidiCntrState::getEditorHeight() const noexcept
{
    const int height = settings.getInt (24);
    const int screen = screenHeight.load();

    if (height > 298 && height < screen)
        return height;

    return screen >= 713 ? 712 : 700;
}

//==============================================================================
juce::MemoryBlock MidiCntrState::readBankDataFile() const
{
    return readWholeFile (getBankDataFile(), bankDataReadLimit);
}

void MidiCntrState::parseBankData (const juce::MemoryBlock& image)
{
    const auto size = (juce::int64) image.getSize();

    if (size / ProgramRecord::size != bankDataRecords)
    {
        // Missing, empty, short or oversized: the user banks start as copies of the factory banks.
        for (int i = 0; i < FactoryImage::bankCount; ++i)
        {
            const juce::ScopedLock sl (deviceLock);
            banks[i]->loadFactoryBank (i);
            banks[i + 16]->loadFactoryBank (i);
        }

        return;
    }

    auto* bytes = static_cast<const char*> (image.getData());

    for (int i = 0; i < deviceBankCount; ++i)
    {
        const juce::int64 start = markerLength + (juce::int64) i * bankBytes;
        const int available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) bankBytes, size - start);

        juce::Array<char> data;
        data.ensureStorageAllocated (bankBytes);
        data.addArray (bytes + start, available);

        // A file a few bytes short of the full image: the missing tail reads as zeros.
        data.insertMultiple (-1, 0, bankBytes - available);

        const juce::ScopedLock sl (deviceLock);
        banks[i]->data.swapWith (data);
    }
}

juce::MemoryBlock MidiCntrState::buildBankDataImage() const
{
    juce::MemoryBlock image ((size_t) (2 * markerLength + bankDataRecords * ProgramRecord::size), false);
    auto* out = static_cast<uint8_t*> (image.getData());

    std::memcpy (out, headMarker, markerLength);
    out += markerLength;

    // Exactly 16 records per bank, whatever a bank holds; each copy under the lock on its own.
    for (int b = 0; b < deviceBankCount; ++b)
    {
        for (int p = 0; p < programsPerBank; ++p)
        {
            const juce::ScopedLock sl (deviceLock);
            banks[b]->copyProgramTo (p, out);
            out += ProgramRecord::size;
        }
    }

    std::memcpy (out, tailMarker, markerLength);
    return image;
}

bool MidiCntrState::writeBankDataFile() const
{
    return writeWholeFile (getBankDataFile(), buildBankDataImage());
}
