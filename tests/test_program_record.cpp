/*
 * Checks the default 4096-byte program record byte by byte and the value accessors of
 * ProgramRecord. The accessors store some parameters as a low byte plus a high byte elsewhere and
 * others as a single byte; indexes outside 0..861 are ignored on write and read as 0.
 */
#include <gtest/gtest.h>
#include "core/DSI_Program.h"
#include "core/ProgramRecord.h"

#include <vector>

namespace
{
// Gives fillDefaultProgram a full 4096-byte buffer to write into.
std::vector<uint8_t> defaultRecord()
{
    std::vector<uint8_t> r (4096);
    fillDefaultProgram (r.data());
    return r;
}
}

TEST (ProgramRecord, DefaultProgramMatchesItsDefinition)
{
    const auto r = defaultRecord();

    int nonZero = 0;
    for (auto b : r)
        nonZero += b != 0;

    // The total count catches stray non-zero bytes that the ranges below do not list.
    EXPECT_EQ (nonZero, 169);

    struct Expect { int first, last, value; };
    for (const auto& e : { Expect { 0, 1, 2 }, Expect { 2, 3, 188 }, Expect { 4, 5, 2 }, Expect { 27, 27, 255 },
                           Expect { 28, 28, 3 }, Expect { 127, 140, 127 }, Expect { 231, 231, 16 },
                           Expect { 233, 233, 146 }, Expect { 235, 272, 255 }, Expect { 377, 392, 100 },
                           Expect { 393, 4095, 0 } })
        for (int i = e.first; i <= e.last; ++i)
            ASSERT_EQ (r[(size_t) i], e.value) << "byte " << i;

    // The name is padded with spaces to 20 bytes and followed by a zero byte.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (r.data() + 195), 20), "Basic Program       ");
    EXPECT_EQ (r[215], 0);

    const uint8_t notes[] = { 72, 60, 79, 77, 60, 77, 76, 60, 72, 60, 72, 67, 60, 60, 74, 67 };
    EXPECT_EQ (std::memcmp (r.data() + 313, notes, 16), 0);

    // 188 + 2 × 256 = 700 from bytes 2 and 4; 255 + 3 × 256 = 1023 from bytes 27 and 28.
    EXPECT_EQ (ProgramRecord::readValue (r.data(), 2), 700);
    EXPECT_EQ (ProgramRecord::readValue (r.data(), 27), 1023);

    const auto block = makeDefaultProgramBlock();
    ASSERT_EQ (block.getSize(), 4096u);
    EXPECT_EQ (std::memcmp (block.getData(), r.data(), 4096), 0);
}

TEST (ProgramRecord, SixteenBitAndByteValues)
{
    struct Case { int index, value, lowByte, highIndex, highByte, readBack; };

    // The high byte sits at a different distance from the index per parameter (28 for 27, 4 for
    // 2). Index 10 is single-byte: 300 keeps only its low byte, 44. Index 861 is the last one
    // written.
    for (const auto& c : { Case { 27, 1023, 255, 28, 3, 1023 }, Case { 2, 700, 188, 4, 2, 700 },
                           Case { 2, 1400, 120, 4, 5, 1400 }, Case { 3, 300, 44, 5, 1, 300 },
                           Case { 10, 300, 44, -1, 0, 44 }, Case { 861, 7, 7, -1, 0, 7 } })
    {
        std::vector<uint8_t> r (4096, 0);
        ProgramRecord::writeValue (r.data(), c.index, c.value);
        EXPECT_EQ (r[(size_t) c.index], c.lowByte) << c.index;

        if (c.highIndex >= 0)
            EXPECT_EQ (r[(size_t) c.highIndex], c.highByte) << c.index;

        EXPECT_EQ (ProgramRecord::readValue (r.data(), c.index), c.readBack) << c.index;
    }

    // Indexes outside the record's parameters neither read nor write.
    std::vector<uint8_t> r (4096, 0);
    // 862 and -1 lie past either end, so every byte stays zero.
    ProgramRecord::writeValue (r.data(), 862, 5);
    ProgramRecord::writeValue (r.data(), -1, 5);
    EXPECT_EQ (std::count (r.begin(), r.end(), 0), 4096);
    EXPECT_EQ (ProgramRecord::readValue (r.data(), 1004), 0);
}
