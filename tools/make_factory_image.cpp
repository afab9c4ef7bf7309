// Builds the factory image at build time: 256 programs derived from the default program, each
// with its own name and category and with values inside their parameters' ranges.
// Writes the raw image and a C++ source that embeds it.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

void fillDefaultProgram (uint8_t* dest4096) noexcept;

namespace
{
constexpr int recordSize = 4096;
constexpr int programCount = 256;
constexpr char headMarker[] = "TAKE5   Data>";
constexpr char tailMarker[] = "<TAKE5   Data";

// Small deterministic generator so every build yields the same bytes.
struct Lcg
{
    uint32_t state;
    uint32_t next() { state = state * 1664525u + 1013904223u; return state >> 8; }
    int range (int lo, int hi) { return lo + (int) (next() % (uint32_t) (hi - lo + 1)); }
};

struct Range { int index, minimum, maximum; };

// Continuous parameters varied per program, with their table ranges.
constexpr Range varied[] = {
    { 23, 0, 127 }, { 24, 0, 127 }, { 25, 0, 127 }, { 26, 0, 127 }, { 29, 0, 255 }, { 30, 0, 127 },
    { 56, 0, 127 }, { 57, 0, 255 }, { 58, 0, 255 }, { 59, 0, 255 }, { 60, 0, 255 },
    { 89, 0, 127 }, { 92, 0, 127 }, { 95, 0, 127 }, { 98, 0, 127 },
    { 90, 0, 127 }, { 93, 0, 127 }, { 96, 0, 127 }, { 99, 0, 127 }
};

// Bytes whose value in the default program lies outside their table range.
constexpr Range heldInRange[] = { { 232, 0, 1 } };

constexpr const char* firstWords[] = { "Amber", "Brass", "Cold", "Deep", "Echo", "Frost", "Glass", "Hollow",
                                       "Iron", "Jade", "Kinetic", "Lunar", "Misty", "Night", "Opal", "Prism" };
constexpr const char* secondWords[] = { "Keys", "Pad", "Lead", "Bass", "Pluck", "Drone", "Sweep", "Bells",
                                        "Strings", "Choir", "Organ", "Pulse", "Wave", "Arp", "Brass", "Hit" };

void writeProgram (uint8_t* rec, int n)
{
    fillDefaultProgram (rec);

    for (const auto& r : heldInRange)
        rec[r.index] = (uint8_t) (rec[r.index] < r.minimum ? r.minimum : rec[r.index] > r.maximum ? r.maximum : rec[r.index]);

    Lcg rng { 0x5eed0000u + (uint32_t) n * 7919u };

    for (const auto& r : varied)
        rec[r.index] = (uint8_t) rng.range (r.minimum, r.maximum);

    const int cutoff = rng.range (200, 1023);
    rec[27] = (uint8_t) (cutoff & 0xFF);
    rec[28] = (uint8_t) (cutoff / 256);

    rec[35] = (uint8_t) (n % 5 == 0);   // unison on
    rec[45] = (uint8_t) (n % 3 == 0);   // FX on
    rec[54] = (uint8_t) (n % 2 == 0);   // reverb on

    char name[32];
    std::snprintf (name, sizeof (name), "%s %s %d", firstWords[(n / 16) % 16], secondWords[n % 16], n % 10);
    const auto len = std::strlen (name);

    for (int i = 0; i < 20; ++i)
        rec[195 + i] = (i < 16 && (size_t) i < len) ? (uint8_t) name[i] : (uint8_t) ' ';

    rec[215] = (uint8_t) (n % 26);  // category
}
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <image.dat> <image.cpp>\n", argv[0]);
        return 2;
    }

    std::vector<uint8_t> image;
    image.insert (image.end(), headMarker, headMarker + 13);
    image.resize (13 + (size_t) programCount * recordSize);

    for (int n = 0; n < programCount; ++n)
        writeProgram (image.data() + 13 + (size_t) n * recordSize, n);

    image.insert (image.end(), tailMarker, tailMarker + 13);

    if (FILE* f = std::fopen (argv[1], "wb"))
    {
        const bool ok = std::fwrite (image.data(), 1, image.size(), f) == image.size();

        if (std::fclose (f) != 0 || ! ok)
            return 1;
    }
    else
    {
        return 1;
    }

    FILE* src = std::fopen (argv[2], "wb");

    if (src == nullptr)
        return 1;

    std::fprintf (src, "// Generated at build time; do not edit.\n");
    std::fprintf (src, "extern const int morvikFactoryImageSize;\nconst int morvikFactoryImageSize = %d;\n", (int) image.size());
    std::fprintf (src, "extern const unsigned char morvikFactoryImageData[];\n");
    std::fprintf (src, "alignas (16) const unsigned char morvikFactoryImageData[%d] = {\n", (int) image.size());

    std::string line;

    for (size_t i = 0; i < image.size(); ++i)
    {
        line += std::to_string (image[i]);
        line += ',';

        if (line.size() > 100 || i + 1 == image.size())
        {
            std::fprintf (src, "%s\n", line.c_str());
            line.clear();
        }
    }

    std::fprintf (src, "};\n");
    return std::fclose (src) == 0 ? 0 : 1;
}
