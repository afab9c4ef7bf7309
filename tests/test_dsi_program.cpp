/*
 * Tests DSI_Program's conversion between a 4096-byte program record and seven-bit SysEx dumps.
 * packDsiData builds the 4693-byte edit-buffer dump, and makeProgramDump wraps the same packing in
 * 4695 bytes that also carry bank and program bytes. parseDump reads either dump, or a raw
 * 4096-byte record, back into data, and refuses any other length or a broken dump without touching
 * data. unpackData, the name and category accessors, setData, setDataBlock and countDumps, which
 * gathers complete program dumps out of a larger block, are checked at their edges.
 */
#include <gtest/gtest.h>
#include "core/DSI_Program.h"
#include "core/ProgramRecord.h"

namespace
{
// A full record of random bytes; the fixed seed 1234 in the test makes every run draw the same
// records.
juce::Array<char> randomRecord (juce::Random& rng)
{
    juce::Array<char> r;
    for (int i = 0; i < 4096; ++i)
        r.add ((char) rng.nextInt (256));
    return r;
}

// Builds a program dump by hand from an edit-buffer dump: the six header bytes F0 01 35 02 bank
// program, then the 4688 packed bytes that follow the edit dump's four-byte header, then F7, 4695
// bytes in all.
juce::Array<char> asProgramDump (const juce::Array<char>& editBufferDump, int bank, int program)
{
    juce::Array<char> dump;
    dump.add ((char) 0xF0, 0x01, 0x35, 0x02, (char) bank, (char) program);
    dump.addArray (editBufferDump.getRawDataPointer() + 4, 4688);
    dump.add ((char) 0xF7);
    return dump;
}
}

TEST (DsiProgram, PackAndUnpackRoundTripEveryByte)
{
    juce::Random rng (1234);

    for (int round = 0; round < 20; ++round)
    {
        const auto record = randomRecord (rng);
        const auto dump = DSI_Program::packDsiData (record);

        // 4096 bytes make 585 full groups of seven plus one byte, so 586 groups of eight packed
        // bytes, 4688, sit between the four header bytes and F7: 4693.
        ASSERT_EQ (dump.size(), 4693);
        EXPECT_EQ ((uint8_t) dump[0], 0xF0);
        EXPECT_EQ ((uint8_t) dump[3], 0x03);
        EXPECT_EQ ((uint8_t) dump[4692], 0xF7);

        // Nothing between F0 and F7 has its top bit set, so no byte there reads as a MIDI status.
        for (int i = 1; i < 4692; ++i)
            ASSERT_LT ((uint8_t) dump[i], 0x80) << i;

        // The program dump of a slot is the same packing behind its bank and program bytes.
        const auto programDump = asProgramDump (dump, 3, 7);
        const auto built = DSI_Program::makeProgramDump (reinterpret_cast<const uint8_t*> (record.getRawDataPointer()), 3, 7);
        ASSERT_EQ (built, juce::MemoryBlock (programDump.getRawDataPointer(), (size_t) programDump.size()));

        DSI_Program fromEditBuffer, fromProgramDump;
        ASSERT_TRUE (fromEditBuffer.parseDump (dump));
        ASSERT_TRUE (fromProgramDump.parseDump (programDump));
        EXPECT_EQ (fromEditBuffer.data, record);
        EXPECT_EQ (fromProgramDump.data, record);
    }

    // Every byte value survives in every position of a group, byte 4095 included.
    juce::Array<char> ramp;
    // Adding i / 256 shifts the sequence of sevens every 256 bytes, so byte values land in
    // differing positions within a group.
    for (int i = 0; i < 4096; ++i)
        ramp.add ((char) ((i * 7 + i / 256) & 0xFF));

    DSI_Program p;
    ASSERT_TRUE (p.parseDump (DSI_Program::packDsiData (ramp)));
    EXPECT_EQ (p.data, ramp);
}

TEST (DsiProgram, PackedLayout)
{
    juce::Array<char> zeros;
    zeros.insertMultiple (0, 0, 4096);
    const auto z = DSI_Program::packDsiData (zeros);
    // A zero record packs to 4688 zero bytes; the range starts after the four header bytes and
    // stops before F7.
    EXPECT_EQ (std::count (z.begin() + 4, z.begin() + 4692, (char) 0), 4688);

    auto ones = zeros;
    for (int i = 0; i < 7; ++i)
        ones.set (i, (char) 0xFF);

    // Bytes 0 to 6 at 0xFF fill the first group: its leading byte carries the seven top bits,
    // 0x7F, and each of the seven bytes after it carries its low seven bits, 0x7F.
    const auto packed = DSI_Program::packDsiData (ones);
    for (int i = 4; i < 12; ++i)
        EXPECT_EQ ((uint8_t) packed[i], 0x7F) << i;

    // The last group carries byte 4095 and six zero bytes.
    auto last = zeros;
    last.set (4095, (char) 0x80);
    const auto tail = DSI_Program::packDsiData (last);
    // 4095 is 585 * 7, the first byte of group 585: its top bit becomes bit 0 of that group's
    // leading byte, and the low seven bits of 0x80 leave the next byte 0.
    EXPECT_EQ ((uint8_t) tail[4 + 585 * 8], 0x01);
    EXPECT_EQ ((uint8_t) tail[4 + 585 * 8 + 1], 0x00);
}

TEST (DsiProgram, ParseDumpTakesOnlyItsThreeSizes)
{
    DSI_Program p;
    const auto before = p.data;

    // Each size sits next to an accepted one (4096, 4693 or 4695) or equals two program dumps
    // together; a block of 0x11 bytes of such a size is refused and data is kept.
    for (int size : { 0, 5, 4094, 4095, 4097, 4692, 4694, 4696, 9390 })
    {
        juce::Array<char> bytes;
        bytes.insertMultiple (0, (char) 0x11, size);
        EXPECT_FALSE (p.parseDump (bytes)) << size;
        EXPECT_EQ (p.data, before) << size;
    }

    juce::Array<char> raw;
    raw.insertMultiple (0, (char) 0x42, 4096);
    EXPECT_TRUE (p.parseDump (raw));
    EXPECT_EQ (p.data, raw);

    // A dump is its kind's exact length from F0 to F7 with only data bytes between: a command
    // byte of the other kind, or a status byte inside, is a broken dump and changes nothing.
    juce::Array<char> rec;
    rec.insertMultiple (0, (char) 0x21, 4096);
    const auto edit = DSI_Program::packDsiData (rec);
    ASSERT_TRUE (p.parseDump (edit));
    EXPECT_EQ (p.data, rec);

    const auto program = DSI_Program::makeProgramDump (reinterpret_cast<const uint8_t*> (raw.getRawDataPointer()), 1, 2);
    const juce::Array<char> programBytes (static_cast<const char*> (program.getData()), (int) program.getSize());
    ASSERT_TRUE (p.parseDump (programBytes));
    EXPECT_EQ (p.data, raw);

    // Each broken dump differs from a good one in one byte: byte 3 swapped to the other kind's
    // command, a 0xF8 at 3000, or byte 0 cleared.
    struct Broken { const char* what; juce::Array<char> bytes; int at; char value; };
    const Broken cases[] = {
        { "edit-buffer size, program command", edit, 3, 0x02 },
        { "program size, edit-buffer command", programBytes, 3, 0x03 },
        { "status byte inside", programBytes, 3000, (char) 0xF8 },
        { "no F0", programBytes, 0, 0x00 },
    };
    for (const auto& c : cases)
    {
        auto bytes = c.bytes;
        bytes.set (c.at, c.value);
        // A fresh DSI_Program per case, so unchanged is its starting data and a partial write
        // would show.
        DSI_Program q;
        const auto unchanged = q.data;
        EXPECT_FALSE (q.parseDump (bytes)) << c.what;
        EXPECT_EQ (q.data, unchanged) << c.what;
    }
}

TEST (DsiProgram, PackedInputOfAnyLengthStaysInsideTheRecord)
{
    // Longer than the packed area: the decode stops at the record's end.
    juce::Array<char> long_;
    long_.insertMultiple (0, (char) 0x7F, 6000);
    DSI_Program big;
    // 6000 bytes of 0x7F decode as all-ones groups; data still holds exactly 4096 bytes, the last
    // of them 0xFF.
    big.unpackData (long_);
    ASSERT_EQ (big.data.size(), 4096);
    EXPECT_EQ ((uint8_t) big.data[4095], 0xFF);

    DSI_Program p;
    juce::Array<char> packed;
    // Four bytes, shorter than one eight-byte group, leave all 4096 bytes zero.
    packed.add (0x7F, 1, 2, 3);
    p.unpackData (packed);
    ASSERT_EQ (p.data.size(), 4096);
    EXPECT_EQ (std::count (p.data.begin(), p.data.end(), (char) 0), 4096);
}

TEST (DsiProgram, NamesAndCategory)
{
    DSI_Program p;
    // The default name is 20 characters wide, the width of the name bytes at offset 195.
    EXPECT_EQ (p.getName(), "Basic Program       ");
    EXPECT_EQ (p.getCategory(), 0);

    // setName keeps at most 16 characters, padded with spaces in name; in data the 20 bytes from
    // 195 hold those 16 characters and four spaces.
    p.setName ("Lead5");
    EXPECT_EQ (p.name, "Lead5           ");
    EXPECT_EQ (juce::String (p.data.getRawDataPointer() + 195, 20), "Lead5               ");

    p.setName ("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ (p.name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ (juce::String (p.data.getRawDataPointer() + 195, 20), "ABCDEFGHIJKLMNOP    ");

    // The accented character is the fourth, so it lands at 198 and, being outside ASCII, is stored
    // as a space (32).
    p.setName (juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ ((uint8_t) p.data[198], 32);

    p.data.set (195, 0);
    EXPECT_TRUE (p.getName().startsWith ("A"));

    EXPECT_EQ (DSI_Program::nameCharCode ("a"), 97);
    // nameCharCode gives an ASCII character its own code and any other character 32.
    EXPECT_EQ (DSI_Program::nameCharCode (juce::String::charToString (0x3B1)), 32);

    juce::MemoryBlock shortBlock (4095, true);
    const auto before = p.data;
    // A block of 4095 bytes, one short of a record, is refused, and data stays as it was.
    p.setDataBlock (shortBlock);
    EXPECT_EQ (p.data, before);

    juce::Array<char> tiny;
    tiny.add (1, 2);
    // setData with two bytes leaves category 0, and getDataBlock still returns 4096 bytes.
    p.setData (tiny);
    EXPECT_EQ (p.getCategory(), 0);
    EXPECT_EQ (p.getDataBlock().getSize(), 4096u);
}

TEST (DsiProgram, CountDumpsFindsProgramDumpsAmongStrayBytes)
{
    juce::Array<char> rec;
    rec.insertMultiple (0, (char) 0x55, 4096);
    // A program dump of 0x55 bytes for bank 0, program 1, 4695 bytes long.
    const auto dump = asProgramDump (DSI_Program::packDsiData (rec), 0, 1);

    // Stray bytes surround the dumps: F0 01 02 before the first, 09 F7 F0 between them, and a lone
    // F0 at the end; only the two whole dumps count.
    juce::Array<char> file;
    file.add ((char) 0xF0, 1, 2);
    file.addArray (dump);
    file.add (9, (char) 0xF7, (char) 0xF0);
    file.addArray (dump);
    file.add ((char) 0xF0);

    DSI_Program p;
    EXPECT_EQ (p.countDumps (file), 2);
    EXPECT_EQ (p.dumpCount, 2);
    // data becomes the collected dumps back to back, 2 * 4695 = 9390 bytes, with the second dump's
    // F0 at 4695.
    EXPECT_EQ (p.data.size(), 9390);
    EXPECT_EQ ((uint8_t) p.data[4695], 0xF0);

    // An edit-buffer dump is not a program dump: the count is 0 and data is left empty.
    EXPECT_EQ (p.countDumps (DSI_Program::packDsiData (rec)), 0);
    EXPECT_EQ (p.data.size(), 0);

    // A dump cut short at the end of the block is not collected.
    juce::Array<char> truncated (dump.getRawDataPointer(), 4694);
    // 4694 bytes is the dump without its F7.
    EXPECT_EQ (p.countDumps (truncated), 0);
}
