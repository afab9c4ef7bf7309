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

namespace
{
enum class OnDisk { whole, missing, damaged, notRegular };

// The settings as they are on disk: at least a whole record, or why not. Larger than any file
// we write: its settings are still the first bytes.
OnDisk readSettingsOnDisk (const juce::File& file, juce::MemoryBlock& content)
{
    content.reset();
    FileReadResult why;
    auto in = openRegularFile (file, &why);

    if (in == nullptr)
        return why == FileReadResult::missing ? OnDisk::missing
             : why == FileReadResult::notRegular ? OnDisk::notRegular : OnDisk::damaged;

    in->readIntoMemoryBlock (content, (ssize_t) DeviceFileLimits::settingsFile);

    if (content.getSize() >= (size_t) SettingsBlock::standardSize)
        return OnDisk::whole;

    // An empty file holds nothing to keep.
    return content.isEmpty() && in->getTotalLength() == 0 ? OnDisk::missing : OnDisk::damaged;
}

// Whether a save may replace what it found: never what is not a regular file, and a damaged
// file only once it is kept whole beside it.
bool mayReplace (OnDisk found, const juce::File& file)
{
    return found != OnDisk::notRegular && (found != OnDisk::damaged || setDamagedFileAside (file) != juce::File());
}
}

bool MidiCntrState::loadSaveSettingsFile (int mode)
{
    const auto file = getSettingsFile();

    if (mode != 0)
        return saveSettingsFile();

    const FileLock lock (getDeviceFilesLockFile());
    // A write killed before its rename left its temporary behind.
    removeStaleTemporaries (file);

    juce::MemoryBlock content;
    auto found = readSettingsOnDisk (file, content);

    if (found == OnDisk::whole)
    {
        settings.assign (content.getData(), content.getSize());
        settingsAsSaved = content;

        if ((int8_t) settings.getByte (222) < 20)
            settings.setByte (222, 100);

        return true;
    }

    setDefaultSettings();
    settings.setByte (6, 1); // the channel start-up would take anyway
    settingsAsSaved = settings.toMemoryBlock();

    // Kept whole beside it, and the defaults take its place.
    if (found == OnDisk::damaged && setDamagedFileAside (file) != juce::File())
        found = OnDisk::missing;

    return found == OnDisk::missing && writeWholeFile (file, settingsAsSaved);
}

bool MidiCntrState::saveSettingsFile()
{
    const auto file = getSettingsFile();
    const auto current = settings.toMemoryBlock();

    // Only the bytes this instance changed are written: another instance may have saved its own.
    if (current == settingsAsSaved && file.exists())
        return true;

    const FileLock lock (getDeviceFilesLockFile());
    removeStaleTemporaries (file);

    juce::MemoryBlock merged;
    const auto found = readSettingsOnDisk (file, merged);

    if (! mayReplace (found, file))
        return false;

    if (found == OnDisk::whole)
    {
        if (merged.getSize() < current.getSize())
            merged.append (static_cast<const char*> (current.getData()) + merged.getSize(), current.getSize() - merged.getSize());

        auto* out = static_cast<char*> (merged.getData());
        auto* now = static_cast<const char*> (current.getData());
        auto* before = static_cast<const char*> (settingsAsSaved.getData());

        for (size_t i = 0; i < current.getSize(); ++i)
            if (i >= settingsAsSaved.getSize() || now[i] != before[i])
                out[i] = now[i];
    }
    else
    {
        merged = current;
    }

    if (! writeWholeFile (file, merged))
        return false;

    settingsAsSaved = current;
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

namespace
{
bool isBankDataSize (juce::int64 size) { return size / ProgramRecord::size == bankDataRecords; }

// The bank-data file as it is on disk, a whole image when it is one.
OnDisk readBankDataOnDisk (const juce::File& file, juce::MemoryBlock& content)
{
    FileReadResult why;
    content = readFileUpTo (file, bankDataReadLimit, &why);

    switch (why)
    {
        case FileReadResult::ok:         break;
        case FileReadResult::missing:    return OnDisk::missing;
        case FileReadResult::notRegular: return OnDisk::notRegular;
        case FileReadResult::tooLarge:
        case FileReadResult::unreadable:
        default:                         return OnDisk::damaged;
    }

    if (content.isEmpty())
        return OnDisk::missing;

    return isBankDataSize ((juce::int64) content.getSize()) ? OnDisk::whole : OnDisk::damaged;
}
}

void MidiCntrState::loadBankDataFile()
{
    const auto file = getBankDataFile();
    juce::MemoryBlock image;
    {
        const FileLock lock (getDeviceFilesLockFile());
        removeStaleTemporaries (file);

        // A damaged file is kept whole beside it; the banks start from the factory banks.
        if (readBankDataOnDisk (file, image) == OnDisk::damaged)
        {
            setDamagedFileAside (file);
            image.reset();
        }
    }

    parseBankData (image);
    bankDataAsSaved = buildBankDataImage();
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

bool MidiCntrState::writeBankDataFile()
{
    const auto file = getBankDataFile();
    const auto image = buildBankDataImage();
    const auto slotAt = [] (const juce::MemoryBlock& b, int r) { return static_cast<const char*> (b.getData()) + markerLength + (size_t) r * ProgramRecord::size; };

    // Only the slots this instance changed are written: another instance may have saved its own.
    juce::Array<int> changed;

    for (int r = 0; r < bankDataRecords; ++r)
        if (bankDataAsSaved.getSize() != image.getSize() || std::memcmp (slotAt (image, r), slotAt (bankDataAsSaved, r), ProgramRecord::size) != 0)
            changed.add (r);

    if (changed.isEmpty())
        return true;

    const FileLock lock (getDeviceFilesLockFile());
    removeStaleTemporaries (file);

    juce::MemoryBlock disk;
    const auto found = readBankDataOnDisk (file, disk);

    if (! mayReplace (found, file))
        return false;

    auto merged = image;

    if (found == OnDisk::whole)
    {
        // The other slots as they are on disk; a file a few bytes short reads its tail as zeros.
        auto* out = static_cast<char*> (merged.getData()) + markerLength;
        const auto records = juce::jmin (disk.getSize() - (size_t) markerLength, (size_t) bankDataRecords * ProgramRecord::size);
        std::memset (out, 0, (size_t) bankDataRecords * ProgramRecord::size);
        std::memcpy (out, static_cast<const char*> (disk.getData()) + markerLength, records);

        for (int r : changed)
            std::memcpy (const_cast<char*> (slotAt (merged, r)), slotAt (image, r), ProgramRecord::size);
    }

    if (! writeWholeFile (file, merged))
        return false;

    bankDataAsSaved = image;
    return true;
}
