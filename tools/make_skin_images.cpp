// Draws every skin image of the front panel and writes them as PNG files.
// Usage: morvik_make_skin_images <output folder> <sans regular .ttf> <sans bold .ttf>
//
// A small signed-distance rasteriser: each shape gives the distance of a pixel centre to its
// edge and the coverage is 0.5 - distance, clamped, which anti-aliases every edge by one pixel.
// Everything is deterministic (hashed noise, no clocks), so a build always yields the same art.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float pi = 3.14159265358979f;

// Straight, not premultiplied, colour channels and alpha, each in 0..1. Canvas::blend does the
// premultiplying.
struct Col
{
    float r = 0, g = 0, b = 0, a = 0;
};

// Unpacks 0xRRGGBB into 0..1 channels; for example, 0x808080 gives 128 / 255 ≈ 0.502 in each
// channel.
Col rgb (uint32_t hex, float alpha = 1.0f)
{
    return { (float) ((hex >> 16) & 0xff) / 255.0f, (float) ((hex >> 8) & 0xff) / 255.0f, (float) (hex & 0xff) / 255.0f, alpha };
}

// t is clamped, so a gradient paint sampled past its ends keeps the end colours instead of
// overshooting.
Col mix (Col a, Col b, float t)
{
    t = std::clamp (t, 0.0f, 1.0f);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

// Scales brightness by f with each channel clamped to 0..1; alpha is left as it is.
Col shade (Col c, float f)
{
    return { std::clamp (c.r * f, 0.0f, 1.0f), std::clamp (c.g * f, 0.0f, 1.0f), std::clamp (c.b * f, 0.0f, 1.0f), c.a };
}

// Deterministic hash noise in 0..1 from pixel coordinates and a seed. The same inputs always give
// the same value, which keeps every generated image byte-identical between runs.
float hashNoise (int x, int y, uint32_t seed)
{
    uint32_t h = (uint32_t) x * 374761393u + (uint32_t) y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float) (h & 0xffff) / 65535.0f;
}

using Paint = std::function<Col (float, float)>;
using Dist = std::function<float (float, float)>;

Paint solid (Col c)
{
    return [c] (float, float) { return c; };
}

// The max guards against a zero span when y0 equals y1. Between y0 and y1 the colour goes from top
// to bottom, then stays at the end colours.
Paint vertical (Col top, Col bottom, float y0, float y1)
{
    return [=] (float, float y) { return mix (top, bottom, (y - y0) / std::max (1.0e-3f, y1 - y0)); };
}

// The colour goes from inner at (cx, cy) to outer at distance r, and stays outer beyond r because
// mix clamps.
Paint radial (Col inner, Col outer, float cx, float cy, float r)
{
    return [=] (float x, float y) { return mix (inner, outer, std::hypot (x - cx, y - cy) / r); };
}

// Premultiplied RGBA in floats.
struct Canvas
{
    // Starts fully transparent (all zeros), so shapes and pastes onto a fresh canvas need no
    // clearing.
    Canvas (int width, int height) : w (width), h (height), px ((size_t) (width * height * 4), 0.0f) {}

    int w, h;
    std::vector<float> px;

    // Composites a straight colour over the premultiplied pixel with the "over" rule. Coverage
    // scales alpha, so a half-covered edge pixel blends at half strength.
    void blend (int x, int y, Col c, float coverage)
    {
        // Out-of-canvas writes are dropped silently, so shapes may run off the edges.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;

        const float a = c.a * coverage;

        // Skips zero-alpha paint and zero coverage, leaving those pixels untouched.
        if (a <= 0.0f)
            return;

        float* p = &px[(size_t) (y * w + x) * 4];
        p[0] = c.r * a + p[0] * (1.0f - a);
        p[1] = c.g * a + p[1] * (1.0f - a);
        p[2] = c.b * a + p[2] * (1.0f - a);
        p[3] = a + p[3] * (1.0f - a);
    }

    // Rasterises any signed-distance shape: dist is negative inside, zero on the edge and positive
    // outside. Only the bounding box (x0, y0)–(x1, y1) is scanned, so it must enclose the shape or
    // the shape is cut off.
    void shape (float x0, float y0, float x1, float y1, const Dist& dist, const Paint& paint)
    {
        // The box is widened by a pixel each way for the anti-aliased fringe, then clamped to the
        // canvas.
        const int ix0 = std::max (0, (int) std::floor (x0) - 1), iy0 = std::max (0, (int) std::floor (y0) - 1);
        const int ix1 = std::min (w - 1, (int) std::ceil (x1) + 1), iy1 = std::min (h - 1, (int) std::ceil (y1) + 1);

        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x)
            {
                const float fx = (float) x + 0.5f, fy = (float) y + 0.5f;
                // Distances are sampled at pixel centres. For example, d = -0.5 gives coverage 1,
                // d = 0 gives 0.5, d = 0.3 gives 0.2, and d ≥ 0.5 draws nothing.
                const float cover = std::clamp (0.5f - dist (fx, fy), 0.0f, 1.0f);

                if (cover > 0.0f)
                    blend (x, y, paint (fx, fy), cover);
            }
    }

    void fill (const Paint& paint)
    {
        // A constant distance of -10 gives full coverage on every pixel.
        shape (0, 0, (float) w, (float) h, [] (float, float) { return -10.0f; }, paint);
    }

    void rect (float x, float y, float rw, float rh, const Paint& paint)
    {
        roundRect (x, y, rw, rh, 0.0f, paint);
    }

    void roundRect (float x, float y, float rw, float rh, float radius, const Paint& paint)
    {
        // The rectangle is described by its centre and half-sizes, which is what the box distance
        // formula below uses.
        const float cx = x + rw * 0.5f, cy = y + rh * 0.5f, hx = rw * 0.5f, hy = rh * 0.5f;
        shape (x, y, x + rw, y + rh, [=] (float px_, float py_)
        {
            // q is the point's offset past the inner box, which is the rectangle shrunk by the
            // radius. Outside it, the distance is the length of the positive part of q, minus the
            // radius to round the corners. Inside, it is the negative largest component. For
            // example, the centre of a 10-wide square with radius 0 gets q = (-5, -5) and d = -5.
            const float qx = std::fabs (px_ - cx) - hx + radius, qy = std::fabs (py_ - cy) - hy + radius;
            return std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f)) + std::min (std::max (qx, qy), 0.0f) - radius;
        }, paint);
    }

    void strokeRoundRect (float x, float y, float rw, float rh, float radius, float thickness, const Paint& paint)
    {
        const float cx = x + rw * 0.5f, cy = y + rh * 0.5f, hx = rw * 0.5f, hy = rh * 0.5f;
        shape (x - thickness, y - thickness, x + rw + thickness, y + rh + thickness, [=] (float px_, float py_)
        {
            const float qx = std::fabs (px_ - cx) - hx + radius, qy = std::fabs (py_ - cy) - hy + radius;
            // The same rounded-box distance as roundRect.
            const float d = std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f)) + std::min (std::max (qx, qy), 0.0f) - radius;
            // Taking |d| turns the filled box into a band of the given thickness centred on its
            // edge. That is why the scan box is widened by the thickness.
            return std::fabs (d) - thickness * 0.5f;
        }, paint);
    }

    void circle (float cx, float cy, float r, const Paint& paint)
    {
        // The distance is the distance from the centre minus r, so the edge falls exactly on
        // radius r.
        shape (cx - r, cy - r, cx + r, cy + r, [=] (float x, float y) { return std::hypot (x - cx, y - cy) - r; }, paint);
    }

    void ring (float cx, float cy, float r, float thickness, const Paint& paint)
    {
        const float o = r + thickness;
        // A band of the given thickness centred on radius r.
        shape (cx - o, cy - o, cx + o, cy + o, [=] (float x, float y) { return std::fabs (std::hypot (x - cx, y - cy) - r) - thickness * 0.5f; }, paint);
    }

    void line (float ax, float ay, float bx, float by, float thickness, const Paint& paint)
    {
        const float t = thickness * 0.5f;
        shape (std::min (ax, bx) - t, std::min (ay, by) - t, std::max (ax, bx) + t, std::max (ay, by) + t, [=] (float x, float y)
        {
            // len2 is kept above zero, so a zero-length segment draws a round dot instead of
            // dividing by zero.
            const float dx = bx - ax, dy = by - ay, len2 = std::max (1.0e-6f, dx * dx + dy * dy);
            // k is the projection of the point onto the segment, clamped to 0..1. Points beyond
            // the ends therefore measure to the end points, which gives round caps.
            const float k = std::clamp (((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f);
            return std::hypot (x - ax - dx * k, y - ay - dy * k) - t;
        }, paint);
    }

    // Arc of a circle; angles in degrees clockwise from twelve o'clock, round ends.
    void arc (float cx, float cy, float r, float thickness, float fromDeg, float toDeg, const Paint& paint)
    {
        // Reversed angles are swapped, so the arc always runs clockwise from the smaller angle to
        // the larger.
        if (toDeg < fromDeg)
            std::swap (fromDeg, toDeg);

        const float o = r + thickness;
        const float a0 = fromDeg * pi / 180.0f, a1 = toDeg * pi / 180.0f;
        // The end-point centres are used for the round caps. With angles measured clockwise from
        // twelve o'clock, x is cx + sin·r and y is cy - cos·r.
        const float e0x = cx + std::sin (a0) * r, e0y = cy - std::cos (a0) * r;
        const float e1x = cx + std::sin (a1) * r, e1y = cy - std::cos (a1) * r;

        shape (cx - o, cy - o, cx + o, cy + o, [=] (float x, float y)
        {
            // atan2 (dx, -dy) measures the same way: 0 straight up, increasing clockwise.
            const float ang = std::atan2 (x - cx, -(y - cy));
            // The angle is wrapped into a0..a0 + 2π, so the in-arc test below is a single
            // comparison even when the arc crosses 180°.
            float a = ang;
            while (a < a0) a += 2.0f * pi;
            while (a > a0 + 2.0f * pi) a -= 2.0f * pi;

            // Inside the angular span, the distance is to the ring of radius r, as in ring().
            if (a <= a1)
                return std::fabs (std::hypot (x - cx, y - cy) - r) - thickness * 0.5f;

            // Outside the span, the distance is to the nearest end point, which rounds the ends.
            // If from equals to, only these caps remain, so a single dot is drawn.
            return std::min (std::hypot (x - e0x, y - e0y), std::hypot (x - e1x, y - e1y)) - thickness * 0.5f;
        }, paint);
    }

    void polygon (const std::vector<float>& xy, const Paint& paint)
    {
        // The bounding box of the vertices bounds the scan area in shape().
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        const size_t n = xy.size() / 2;

        for (size_t i = 0; i < n; ++i)
        {
            x0 = std::min (x0, xy[2 * i]); x1 = std::max (x1, xy[2 * i]);
            y0 = std::min (y0, xy[2 * i + 1]); y1 = std::max (y1, xy[2 * i + 1]);
        }

        shape (x0, y0, x1, y1, [xy, n] (float x, float y)
        {
            float d = 1e9f, s = 1.0f;

            // Walks each edge from vertex j to vertex i. j starts at the last vertex, so the
            // closing edge is included.
            for (size_t i = 0, j = n - 1; i < n; j = i++)
            {
                const float vix = xy[2 * i], viy = xy[2 * i + 1], vjx = xy[2 * j], vjy = xy[2 * j + 1];
                const float ex = vjx - vix, ey = vjy - viy, wx = x - vix, wy = y - viy;
                const float k = std::clamp ((wx * ex + wy * ey) / std::max (1.0e-6f, ex * ex + ey * ey), 0.0f, 1.0f);
                // The unsigned distance is the smallest distance to any edge segment.
                d = std::min (d, std::hypot (wx - ex * k, wy - ey * k));

                // The sign flips each time an edge crosses the horizontal line through the point
                // on the relevant side. An odd number of flips leaves s negative, so points inside
                // get a negative distance.
                const bool c1 = y >= viy, c2 = y < vjy, c3 = ex * wy > ey * wx;
                if ((c1 && c2 && c3) || (! c1 && ! c2 && ! c3))
                    s = -s;
            }

            // Negative inside, positive outside, as shape() expects.
            return s * d;
        }, paint);
    }

    // Copies another canvas into this one at an integer offset.
    void paste (const Canvas& src, int dx, int dy)
    {
        // Each source pixel is composited over the target with the premultiplied "over" rule.
        // Pixels landing outside the target are skipped, and pasting onto a transparent strip
        // copies frames exactly.
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x)
            {
                const int tx = x + dx, ty = y + dy;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h)
                    continue;

                const float* s = &src.px[(size_t) (y * src.w + x) * 4];
                float* d = &px[(size_t) (ty * w + tx) * 4];
                for (int i = 0; i < 4; ++i)
                    d[i] = s[i] + d[i] * (1.0f - s[3]);
            }
    }
};

// Brushed dark metal: a soft vertical gradient with fine streaks along x.
void brushedMetal (Canvas& c, Col top, Col bottom, uint32_t seed, float strength = 1.0f)
{
    // Every pixel gets full coverage, so the result covers the whole canvas opaquely when the two
    // colours are opaque.
    c.fill ([=] (float x, float y)
    {
        const int ix = (int) x, iy = (int) y;
        // Dividing x by 23 keeps the noise value constant along runs of 23 pixels in a row, which
        // reads as horizontal brush streaks.
        const float streak = hashNoise (ix / 23, iy, seed) - 0.5f;
        const float grain = hashNoise (ix, iy, seed + 7) - 0.5f;
        // The vertical gradient spans the full canvas height.
        const Col base = mix (top, bottom, y / (float) c.h);
        // Streak and grain are centred on zero and scaled, so brightness moves only a few percent
        // around the gradient. strength scales both.
        return shade (base, 1.0f + (streak * 0.06f + grain * 0.05f) * strength);
    });
}

//==============================================================================
struct TextFace
{
    // Set by loadFace in main; every text call relies on it being loaded.
    FT_Face face = nullptr;
};

// One FreeType instance shared by both faces; main creates it before loading them and frees it
// last.
FT_Library library = nullptr;
TextFace regular, bold;

bool loadFace (TextFace& f, const char* path)
{
    return FT_New_Face (library, path, 0, &f.face) == 0;
}

// Measures advance widths only, with tracking between glyphs but not after the last. drawCentred
// uses this to centre text exactly.
float textWidth (TextFace& f, float size, const std::string& text, float tracking = 0.0f)
{
    // Width 0 tells FreeType to use the height, and the size is rounded to whole pixels. Both this
    // and drawText set the size on the shared face, so each must set it again before use.
    FT_Set_Pixel_Sizes (f.face, 0, (FT_UInt) std::lround (size));
    float width = 0.0f;

    for (size_t i = 0; i < text.size(); ++i)
    {
        // Characters whose glyph fails to load add no width; drawText skips them the same way.
        if (FT_Load_Char (f.face, (unsigned char) text[i], FT_LOAD_DEFAULT) != 0)
            continue;

        // Advances are in 26.6 fixed point, so dividing by 64 gives pixels.
        width += (float) f.face->glyph->advance.x / 64.0f + (i + 1 < text.size() ? tracking : 0.0f);
    }

    return width;
}

// Draws text with its baseline at y.
void drawText (Canvas& c, TextFace& f, float size, const std::string& text, float x, float y, Col colour, float tracking = 0.0f)
{
    // Text is drawn byte by byte as single-byte character codes.
    FT_Set_Pixel_Sizes (f.face, 0, (FT_UInt) std::lround (size));
    float pen = x;

    for (unsigned char ch : text)
    {
        if (FT_Load_Char (f.face, ch, FT_LOAD_RENDER) != 0)
            continue;

        const FT_GlyphSlot g = f.face->glyph;
        // bitmap_left and bitmap_top place the rendered bitmap relative to the pen position on the
        // baseline. bitmap_top counts upward, hence the subtraction for y.
        const int ox = (int) std::lround (pen) + g->bitmap_left;
        const int oy = (int) std::lround (y) - g->bitmap_top;

        for (unsigned int row = 0; row < g->bitmap.rows; ++row)
            for (unsigned int col = 0; col < g->bitmap.width; ++col)
            {
                // The bitmap holds 8-bit coverage per pixel, and pitch is the byte stride of one
                // row.
                const float cover = (float) g->bitmap.buffer[row * (unsigned int) g->bitmap.pitch + col] / 255.0f;
                if (cover > 0.0f)
                    c.blend (ox + (int) col, oy + (int) row, colour, cover);
            }

        // Unlike textWidth, tracking is added after every glyph, but that only moves the pen past
        // the last one.
        pen += (float) g->advance.x / 64.0f + tracking;
    }
}

// Centred on (cx, cy): horizontally by advance width, vertically by cap height.
void drawCentred (Canvas& c, TextFace& f, float size, const std::string& text, float cx, float cy, Col colour, float tracking = 0.0f)
{
    const float tw = textWidth (f, size, text, tracking);
    // 0.36 × size approximates half the cap height, so capitals centre on cy. For example, size 10
    // at cy 50 puts the baseline at 53.6.
    drawText (c, f, size, text, cx - tw * 0.5f, cy + size * 0.36f, colour, tracking);
}

//==============================================================================
bool writePng (const Canvas& c, const std::string& path, bool withAlpha)
{
    FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;

    // libpng signals errors by longjmp back to the setjmp below, which releases the structs and
    // the file.
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);

    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (file);
        return false;
    }

    png_init_io (png, file);
    // 8 bits per channel, RGBA or RGB, not interlaced.
    png_set_IHDR (png, info, (png_uint_32) c.w, (png_uint_32) c.h, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level (png, 9);
    png_write_info (png, info);

    const int channels = withAlpha ? 4 : 3;
    // One row buffer, reused for every row.
    std::vector<png_byte> row ((size_t) (c.w * channels));

    for (int y = 0; y < c.h; ++y)
    {
        for (int x = 0; x < c.w; ++x)
        {
            const float* p = &c.px[(size_t) (y * c.w + x) * 4];
            // Alpha is clamped to 0..1 before any division or conversion.
            const float a = std::clamp (p[3], 0.0f, 1.0f);
            // Opaque images are flattened onto black; translucent ones stored unpremultiplied.
            const float div = withAlpha ? (a > 0.0f ? a : 1.0f) : 1.0f;

            // With alpha, channels are divided by alpha to undo the premultiplying; fully
            // transparent pixels keep their zero colour. For example, a premultiplied red of 0.25
            // at alpha 0.5 is stored as 0.5, giving 128. Without alpha, the premultiplied values
            // are written as they are, which equals compositing onto black.
            for (int i = 0; i < 3; ++i)
                row[(size_t) (x * channels + i)] = (png_byte) std::lround (std::clamp (p[i] / div, 0.0f, 1.0f) * 255.0f);

            if (withAlpha)
                row[(size_t) (x * channels + 3)] = (png_byte) std::lround (a * 255.0f);
        }

        png_write_row (png, row.data());
    }

    // The file's close result decides success, so a failed final write is reported.
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    return std::fclose (file) == 0;
}

// Set once in main from the first argument; save prefixes every file name with it.
std::string outputFolder;
// Counts failed writes. main reports them through the exit status after every image has been
// attempted.
int failures = 0;

// Errors are reported and counted but do not stop the run, so the remaining images are still
// produced.
void save (const Canvas& c, const char* name, bool withAlpha = true)
{
    if (! writePng (c, outputFolder + "/" + name, withAlpha))
    {
        std::fprintf (stderr, "could not write %s\n", name);
        ++failures;
    }
}

//==============================================================================
// Shared colours.
const Col white = rgb (0xffffff);
const Col legend = rgb (0xd6d6d6);
const Col tickColour = rgb (0xbdbdbd);
const Col frameColour = rgb (0x4a4d52);
const Col panelTop = rgb (0x25272a);
const Col panelBottom = rgb (0x1a1b1d);
const Col accent = rgb (0xff6a2b);
const Col ledRed = rgb (0xff2a1c);

// Knob angle in degrees for a fraction of the travel: lower left to lower right, clockwise.
float knobAngle (float fraction)
{
    // Maps 0..1 travel to -135..135 degrees, clockwise from twelve o'clock. For example, 0 → -135
    // (lower left), 0.5 → 0 (straight up), 1 → 135 (lower right).
    return -135.0f + 270.0f * fraction;
}

// Paints one knob face centred at (cx, cy) with radius r. The value arc, knurling and pointer all
// follow angleDeg, and fraction decides whether the accent arc is drawn.
void knobFace (Canvas& c, float cx, float cy, float r, float angleDeg, float fraction)
{
    // Value arc around the knob.
    const float arcR = r + 5.5f;
    // Full-travel track first, so the accent arc drawn next lies over it.
    c.arc (cx, cy, arcR, 2.4f, -135.0f, 135.0f, solid (rgb (0x34363a)));
    // At zero travel, an arc from -135 to -135 would still leave a round dot from its end caps, so
    // it is skipped.
    if (fraction > 0.0f)
        c.arc (cx, cy, arcR, 2.4f, -135.0f, angleDeg, solid (accent));

    // Shadow, knurled skirt, cap.
    c.circle (cx + 0.8f, cy + 1.6f, r + 1.2f, solid (rgb (0x000000, 0.55f)));
    c.circle (cx, cy, r, radial (rgb (0x3c3e42), rgb (0x141516), cx - r * 0.3f, cy - r * 0.4f, r * 1.8f));

    for (int i = 0; i < 36; ++i)
    {
        // Thirty-six ridges, 10 degrees apart, offset by the knob angle, so the knurling turns
        // with the pointer from frame to frame.
        const float a = ((float) i * 10.0f + angleDeg) * pi / 180.0f;
        c.line (cx + std::sin (a) * (r - 2.2f), cy - std::cos (a) * (r - 2.2f), cx + std::sin (a) * (r - 0.4f), cy - std::cos (a) * (r - 0.4f),
                0.8f, solid (rgb (0x000000, 0.45f)));
    }

    // The cap is about three quarters of the skirt radius. Its radial highlight is offset up and
    // left, like the skirt's.
    const float capR = r * 0.74f;
    c.circle (cx, cy, capR, radial (rgb (0x4a4d52), rgb (0x202124), cx - capR * 0.35f, cy - capR * 0.5f, capR * 1.7f));
    c.ring (cx, cy, capR, 0.8f, solid (rgb (0x5f6368, 0.8f)));

    // The pointer runs from 22% of the radius out to just inside the edge.
    const float a = angleDeg * pi / 180.0f;
    c.line (cx + std::sin (a) * r * 0.22f, cy - std::cos (a) * r * 0.22f, cx + std::sin (a) * (r - 1.0f), cy - std::cos (a) * (r - 1.0f),
            2.0f, solid (white));
}

// Standard knob: 62 frames of 52 x 52, 70 pixels apart; the travel spans frames 0 to 61.
void makeKnobStrip()
{
    // 62 frames at a 70-pixel pitch. The last frame starts at 4270 and ends at 4322, inside the
    // 4400 width.
    Canvas c (4400, 52);

    for (int n = 0; n < 62; ++n)
    {
        Canvas f (52, 52);
        // Dividing by 61 puts frame 0 at no travel and frame 61 at full travel.
        const float fraction = (float) n / 61.0f;
        knobFace (f, 26.0f, 24.0f, 15.5f, knobAngle (fraction), fraction);
        // Each face is drawn on its own transparent 52 × 52 canvas and then pasted, so no drawing
        // spills into a neighbouring frame.
        c.paste (f, 70 * n, 0);
    }

    save (c, "knob_strip.png");
}

// Large knob: 60 frames of 96 x 94, 120 pixels apart. A ring knob with a dark centre that the
// value text sits on.
void makeLargeKnobStrip()
{
    // 60 frames at a 120-pixel pitch. The last ends at 7080 + 96 = 7176, inside the 8000 width.
    Canvas c (8000, 94);

    for (int n = 0; n < 60; ++n)
    {
        Canvas f (96, 94);
        const float cx = 48.0f, cy = 47.0f;
        // Dividing by 59 makes frame 59 full travel.
        const float fraction = (float) n / 59.0f;
        const float ang = knobAngle (fraction);

        f.arc (cx, cy, 44.0f, 3.0f, -135.0f, 135.0f, solid (rgb (0x34363a)));
        // As in knobFace, the accent arc is skipped at zero travel, which would otherwise show a
        // stray cap dot.
        if (n > 0)
            f.arc (cx, cy, 44.0f, 3.0f, -135.0f, ang, solid (accent));

        f.circle (cx + 1.0f, cy + 2.0f, 40.0f, solid (rgb (0x000000, 0.55f)));
        f.circle (cx, cy, 39.0f, radial (rgb (0x45484d), rgb (0x151617), cx - 14.0f, cy - 18.0f, 70.0f));

        // Sixty ridges, 6 degrees apart, on the ring between radius 34.5 and 38.6, turning with
        // the knob.
        for (int i = 0; i < 60; ++i)
        {
            const float a = ((float) i * 6.0f + ang) * pi / 180.0f;
            f.line (cx + std::sin (a) * 34.5f, cy - std::cos (a) * 34.5f, cx + std::sin (a) * 38.6f, cy - std::cos (a) * 38.6f,
                    1.0f, solid (rgb (0x000000, 0.45f)));
        }

        // Dark centre disc of radius 27, lit from below its middle. The pointer starts outside it
        // at 29, so the disc stays clear.
        f.circle (cx, cy, 27.0f, radial (rgb (0x0b0b0c), rgb (0x1d1e20), cx, cy + 6.0f, 30.0f));
        f.ring (cx, cy, 27.0f, 1.0f, solid (rgb (0x60646a, 0.8f)));

        const float a = ang * pi / 180.0f;
        f.line (cx + std::sin (a) * 29.0f, cy - std::cos (a) * 29.0f, cx + std::sin (a) * 38.0f, cy - std::cos (a) * 38.0f, 3.0f, solid (white));

        c.paste (f, 120 * n, 0);
    }

    save (c, "large_knob_strip.png");
}

// Recessed value display; columns 196 to 199 hold the right end that marks the value.
void makeValueBar()
{
    // The outer rim, then an inset recess, then the accent marker at columns 196..197 within the
    // right end.
    Canvas c (200, 18);
    c.roundRect (0.0f, 0.0f, 200.0f, 18.0f, 3.0f, solid (rgb (0x3a3c40)));
    c.roundRect (1.0f, 1.0f, 198.0f, 16.0f, 2.5f, vertical (rgb (0x050506), rgb (0x141517), 1.0f, 17.0f));
    c.rect (196.0f, 2.0f, 2.0f, 14.0f, solid (accent));
    save (c, "value_bar.png");
}

// Draws a 21 × 19 switch at the canvas origin. lit chooses the red face and a stronger highlight
// over the grey face.
void squareSwitch (Canvas& c, bool lit)
{
    c.roundRect (0.0f, 0.0f, 21.0f, 19.0f, 3.0f, solid (rgb (0x050505)));

    if (lit)
    {
        c.roundRect (1.0f, 1.0f, 19.0f, 17.0f, 2.5f, vertical (rgb (0xff6a55), rgb (0xb3140c), 1.0f, 18.0f));
        c.roundRect (3.0f, 2.5f, 15.0f, 6.0f, 2.0f, solid (rgb (0xffffff, 0.28f)));
    }
    else
    {
        c.roundRect (1.0f, 1.0f, 19.0f, 17.0f, 2.5f, vertical (rgb (0x8a8d92), rgb (0x45474b), 1.0f, 18.0f));
        c.roundRect (3.0f, 2.5f, 15.0f, 6.0f, 2.0f, solid (rgb (0xffffff, 0.12f)));
    }
}

void makeSwitches()
{
    Canvas on (21, 19), off (21, 19);
    squareSwitch (on, true);
    squareSwitch (off, false);
    save (on, "switch_on.png");
    save (off, "switch_off.png");
}

void led (Canvas& c, float cx, float cy, float r, Col hue, bool lit)
{
    // A dark rim 0.9 pixels wider than the lens sits under both states.
    c.circle (cx, cy, r + 0.9f, solid (rgb (0x050505, 0.9f)));

    if (lit)
    {
        // When lit, the lens goes from near white at an upper-left highlight to the full hue. When
        // unlit, it uses the same layout darkened to 35% and 16%.
        c.circle (cx, cy, r, radial (mix (hue, white, 0.65f), hue, cx - r * 0.25f, cy - r * 0.3f, r * 1.2f));
    }
    else
    {
        c.circle (cx, cy, r, radial (shade (hue, 0.35f), shade (hue, 0.16f), cx - r * 0.25f, cy - r * 0.3f, r * 1.2f));
    }
}

// Four 12 x 12 cells: unlit and lit red on top, unlit and lit amber below.
void makeLedSheet()
{
    // Cells are 12 pixels wide, so the LED centres sit at 6 and 18 on both axes.
    Canvas c (24, 24);
    led (c, 6.0f, 6.0f, 4.6f, ledRed, false);
    led (c, 18.0f, 6.0f, 4.6f, ledRed, true);
    led (c, 6.0f, 18.0f, 4.6f, rgb (0xffb020), false);
    led (c, 18.0f, 18.0f, 4.6f, rgb (0xffb020), true);
    save (c, "led_sheet.png");
}

void makeEnvelopeScreen()
{
    Canvas c (202, 76);
    c.roundRect (0.0f, 0.0f, 202.0f, 76.0f, 3.0f, solid (rgb (0x303236)));
    c.roundRect (1.5f, 1.5f, 199.0f, 73.0f, 2.0f, vertical (rgb (0x06090b), rgb (0x0d1317), 1.5f, 74.5f));

    // A dot grid every 8 pixels inside the screen. Each dot has radius 0.6, so it shows only as
    // partial coverage on about one pixel.
    for (int y = 8; y < 72; y += 8)
        for (int x = 6; x < 198; x += 8)
            c.circle ((float) x + 0.5f, (float) y + 0.5f, 0.6f, solid (rgb (0x4f6b78, 0.8f)));

    save (c, "envelope_screen.png");
}

void makeKeys()
{
    // Pass 0 writes the up images and pass 1 the down images, for both key colours.
    for (int down = 0; down < 2; ++down)
    {
        Canvas w (25, 152);
        // The dark fill shows only around the rounded corners and the 1-pixel right column, since
        // the key face is 24 of 25 pixels wide.
        w.fill (solid (rgb (0x0c0c0c)));
        const Col top = down ? rgb (0xc9c9c4) : rgb (0xf4f4ef);
        const Col bottom = down ? rgb (0xa9a9a4) : rgb (0xdcdcd6);
        // Starting at y -4 pushes the top corners off the canvas, so only the bottom corners look
        // rounded.
        w.roundRect (0.0f, -4.0f, 24.0f, 155.0f, 3.0f, vertical (top, bottom, 0.0f, 150.0f));
        // A shadow band along the top edge, drawn over the face.
        w.rect (0.0f, 0.0f, 24.0f, 3.0f, solid (rgb (0x000000, 0.25f)));
        // Only the raised key gets the lit front lip at its bottom.
        if (! down)
            w.roundRect (1.0f, 140.0f, 22.0f, 10.0f, 2.5f, vertical (rgb (0xffffff, 0.0f), rgb (0x9c9c96, 0.7f), 140.0f, 150.0f));
        // White keys are saved without alpha, flattened onto the dark fill.
        save (w, down ? "white_key_down.png" : "white_key.png", false);

        Canvas b (16, 100);
        b.roundRect (0.0f, -4.0f, 16.0f, 104.0f, 2.5f, solid (rgb (0x050505)));
        // A pressed key shows a longer top face (95 against 88), leaving a shorter lip.
        const float lip = down ? 95.0f : 88.0f;
        b.roundRect (2.0f, -3.0f, 12.0f, lip + 3.0f, 2.0f, vertical (down ? rgb (0x1c1c1c) : rgb (0x2e2e30), down ? rgb (0x101010) : rgb (0x1a1a1b), 0.0f, lip));
        // A narrow highlight down the left of the face, dimmer when pressed.
        b.rect (3.0f, 4.0f, 1.2f, lip - 10.0f, solid (rgb (0xffffff, down ? 0.08f : 0.16f)));
        save (b, down ? "black_key_down.png" : "black_key.png");
    }
}

//==============================================================================
// Panel art. Content is placed in section design units and drawn 1.25 times larger.
constexpr float artScale = 1.25f;

// Panel art: a brushed-metal canvas, plus a design-unit offset that helpers use to place content
// of the current section. ox and oy are plain fields, so callers move between sections by setting
// them before drawing.
struct Art
{
    Art (int width, int height, uint32_t seed, float offsetX = 0.0f, float offsetY = 0.0f)
        : c (width, height), ox (offsetX), oy (offsetY)
    {
        // Each panel passes its own seed, so panels differ from each other but come out the same
        // on every run.
        brushedMetal (c, panelTop, panelBottom, seed);
    }

    Canvas c;
    float ox, oy; // design offset of the current section inside the art

    // Converts design units to pixels. For example, X (10) with ox 101 gives (10 + 101) × 1.25 =
    // 138.75.
    float X (float x) const { return (x + ox) * artScale; }
    float Y (float y) const { return (y + oy) * artScale; }

    // Title between two rule lines along the top of a frame of the given design size.
    void frameWithTitle (float w, float h, const std::string& title)
    {
        // The frame is inset 3 design units from the section edges. Its top rule sits at design y
        // 9, leaving room for the title text above.
        const float inset = 3.0f;
        const float x0 = X (inset), y0 = Y (9.0f), x1 = X (w - inset), y1 = Y (h - inset);
        const float t = 1.3f;
        const Paint p = solid (frameColour);

        // The straight sides stop 4 pixels short of each corner, where the quarter arcs below join
        // them.
        c.line (x0, y0 + 4.0f, x0, y1 - 4.0f, t, p);
        c.line (x1, y0 + 4.0f, x1, y1 - 4.0f, t, p);
        c.line (x0 + 4.0f, y1, x1 - 4.0f, y1, t, p);
        // Quarter arcs of radius 4 pixels centred 4 pixels in from each corner, using arc()'s
        // clockwise-from-twelve angles.
        c.arc (x0 + 4.0f, y0 + 4.0f, 4.0f, t, -90.0f, 0.0f, p);
        c.arc (x1 - 4.0f, y0 + 4.0f, 4.0f, t, 0.0f, 90.0f, p);
        c.arc (x0 + 4.0f, y1 - 4.0f, 4.0f, t, 180.0f, 270.0f, p);
        c.arc (x1 - 4.0f, y1 - 4.0f, 4.0f, t, 90.0f, 180.0f, p);

        // With no title, the top rule runs unbroken and no text is drawn.
        if (title.empty())
        {
            c.line (x0 + 4.0f, y0, x1 - 4.0f, y0, t, p);
            return;
        }

        // The title is measured with the same size and tracking used to draw it. The gap in the
        // top rule then matches the text width plus 6 pixels on each side.
        const float size = 12.0f * artScale, tracking = 1.6f;
        const float tw = textWidth (bold, size, title, tracking);
        const float mid = (x0 + x1) * 0.5f, gap = 6.0f;
        c.line (x0 + 4.0f, y0, mid - tw * 0.5f - gap, y0, t, p);
        c.line (mid + tw * 0.5f + gap, y0, x1 - 4.0f, y0, t, p);
        // Centred on the rule's own y, so the text sits across the line, in the gap.
        drawCentred (c, bold, size, title, mid, y0, white, tracking);
    }

    void heading (const std::string& text, float cx, float cy, float designSize = 11.0f)
    {
        // Bold and white, with wide tracking; the position is in design units and the size is
        // scaled by artScale.
        drawCentred (c, bold, designSize * artScale, text, X (cx), Y (cy), white, 1.4f);
    }

    void label (const std::string& text, float cx, float cy, float designSize = 8.0f, Col colour = legend)
    {
        drawCentred (c, regular, designSize * artScale, text, X (cx), Y (cy), colour, 0.4f);
    }

    void leftLabel (const std::string& text, float x, float cy, float designSize = 8.0f)
    {
        // Baseline placed as in drawCentred, but left-aligned at x.
        drawText (c, regular, designSize * artScale, text, X (x), Y (cy) + designSize * artScale * 0.36f, legend, 0.4f);
    }

    // Printed scale around a knob centre: eleven ticks over the travel, the ends longer.
    void scale (float cx, float cy, float radius)
    {
        // Eleven ticks from 0 to 10 tenths of the knob travel, at angles from knobAngle.
        for (int i = 0; i <= 10; ++i)
        {
            const float a = knobAngle ((float) i / 10.0f) * pi / 180.0f;
            // The ends and the middle tick are longer: 4 units against 2.6.
            const float r0 = radius, r1 = radius + ((i == 0 || i == 10 || i == 5) ? 4.0f : 2.6f);
            c.line (X (cx + std::sin (a) * r0), Y (cy - std::cos (a) * r0), X (cx + std::sin (a) * r1), Y (cy - std::cos (a) * r1),
                    1.3f, solid (tickColour));
        }
    }

    // A standard knob drawn centred in a control of the given design rectangle.
    void knob (float x, float y, float w)
    {
        // Centres a 46-unit knob in the control width using integer division, plus a 3-unit shift.
        // For example, w 78 gives (32 / 2) + 3 = 19. The scale centre at +26, +24 matches the face
        // centre used in the standard knob frames.
        const float kx = x + (float) (((int) w - 46) / 2 + 3);
        // Only the printed tick scale is drawn here; no knob face is painted on the panel.
        scale (kx + 26.0f, y + 24.0f, 23.5f);
    }

    void switchWell (float x, float y, float w)
    {
        // Centres a 21-unit switch in the control width, with integer division.
        const float sx = x + (float) (((int) w - 21) / 2);
        // A translucent dark well 2 design units larger than the switch on every side (25 × 23),
        // then a light outline around it.
        c.roundRect (X (sx - 2.0f), Y (y - 2.0f), 25.0f * artScale, 23.0f * artScale, 3.0f, solid (rgb (0x000000, 0.45f)));
        c.strokeRoundRect (X (sx - 2.0f), Y (y - 2.0f), 25.0f * artScale, 23.0f * artScale, 3.0f, 1.0f, solid (rgb (0x5a5d62, 0.6f)));
    }

    void lampSocket (float x, float y)
    {
        // A dark ring around a dark red socket, both centred 4.8 design units into the lamp's
        // cell. The radii are 5.6 × 1.25 / 2 + 2 = 5.5 and 4 × 1.25 / 2 + 1 = 3.5 pixels.
        c.circle (X (x + 4.8f), Y (y + 4.8f), 5.6f * artScale * 0.5f + 2.0f, solid (rgb (0x000000, 0.6f)));
        c.circle (X (x + 4.8f), Y (y + 4.8f), 4.0f * artScale * 0.5f + 1.0f, solid (rgb (0x4a1512)));
    }

    void screenBezel (float x, float y, float w, float h)
    {
        // The bezel extends 3 design units around the screen: a dark fill, then a frame-coloured
        // outline.
        c.roundRect (X (x - 3.0f), Y (y - 3.0f), (w + 6.0f) * artScale, (h + 6.0f) * artScale, 4.0f, solid (rgb (0x000000, 0.55f)));
        c.strokeRoundRect (X (x - 3.0f), Y (y - 3.0f), (w + 6.0f) * artScale, (h + 6.0f) * artScale, 4.0f, 1.0f, solid (frameColour));
    }
};

// Knob and switch positions of the panel controls, in section design units.
struct PanelControl
{
    int section;
    char kind; // K knob, S switch
    int x, y, w;
};

// Entries are filtered by section in controlsOf. x, y and w are design units in that section's own
// coordinates, before ox, oy and artScale apply.
constexpr PanelControl panelControls[] = {
    { 1, 'K', 119, 27, 78 }, { 1, 'K', 119, 112, 78 }, { 1, 'K', 239, 27, 78 }, { 1, 'K', 239, 112, 78 },
    { 1, 'S', 312, 18, 84 }, { 1, 'S', 312, 103, 84 }, { 1, 'S', 185, 77, 66 }, { 1, 'S', 312, 142, 84 },
    { 16, 'K', 25, 27, 65 }, { 16, 'K', 117, 27, 65 }, { 16, 'S', 25, 142, 65 },
    { 2, 'K', 15, 27, 72 }, { 2, 'K', 15, 112, 72 }, { 2, 'K', 108, 27, 72 }, { 2, 'K', 108, 112, 72 }, { 2, 'S', 71, 77, 50 },
    { 4, 'K', 11, 27, 80 }, { 4, 'K', 11, 112, 80 },
    { 3, 'K', 156, 117, 80 }, { 3, 'K', 50, 117, 80 },
    { 17, 'S', 25, 142, 80 }, { 17, 'K', 109, 27, 80 }, { 17, 'K', 16, 27, 80 }, { 17, 'S', 109, 142, 80 },
    { 5, 'K', 15, 304, 65 }, { 5, 'K', 15, 117, 66 }, { 5, 'K', 15, 33, 66 },
    { 10, 'S', 14, 45, 40 }, { 10, 'K', 233, 33, 80 }, { 10, 'K', 148, 33, 80 }, { 10, 'K', 318, 33, 80 }, { 10, 'S', 401, 45, 80 },
    { 11, 'S', 14, 32, 40 }, { 11, 'K', 64, 20, 80 }, { 11, 'K', 148, 20, 80 }, { 11, 'K', 233, 20, 80 }, { 11, 'K', 318, 20, 80 }, { 11, 'K', 401, 20, 80 },
    { 12, 'K', 54, 33, 72 }, { 12, 'K', 370, 33, 72 }, { 12, 'K', 139, 33, 72 }, { 12, 'K', 454, 33, 72 }, { 12, 'K', 224, 33, 72 }, { 12, 'K', 539, 33, 72 },
    { 12, 'S', 74, 147, 60 }, { 12, 'S', 390, 147, 60 }, { 12, 'S', 14, 147, 60 }, { 12, 'S', 330, 147, 60 },
    { 7, 'K', 380, 27, 65 }, { 7, 'S', 441, 42, 80 }, { 7, 'K', 11, 27, 65 }, { 7, 'K', 104, 27, 65 }, { 7, 'K', 196, 27, 65 }, { 7, 'K', 288, 27, 65 }, { 7, 'K', 731, 27, 65 },
    { 8, 'K', 380, 17, 65 }, { 8, 'S', 441, 32, 80 }, { 8, 'K', 11, 17, 65 }, { 8, 'K', 104, 17, 65 }, { 8, 'K', 196, 17, 65 }, { 8, 'K', 288, 17, 65 }, { 8, 'K', 731, 17, 65 },
    { 14, 'K', 3, 33, 80 }, { 14, 'K', 85, 33, 80 },
    { 15, 'S', 16, 37, 54 }, { 15, 'S', 16, 89, 54 },
    { 18, 'S', 18, 45, 52 }, { 18, 'S', 18, 130, 52 },
};

// Draws every control of one section through the Art helpers, so ox and oy must already be set for
// that section.
void controlsOf (Art& art, int section)
{
    for (const auto& pc : panelControls)
    {
        if (pc.section != section)
            continue;

        // Any kind other than 'K' is drawn as a switch well.
        if (pc.kind == 'K')
            art.knob ((float) pc.x, (float) pc.y, (float) pc.w);
        else
            art.switchWell ((float) pc.x, (float) pc.y, (float) pc.w);
    }
}

// The octave selector of an oscillator row: lamp sockets and their numbers around the knob.
void octaveSelector (Art& art, float x, float y)
{
    // Lamp cell positions relative to the selector origin; each lamp's centre is 4.8 units further
    // in.
    const float leds[5][2] = { { 11, 29 }, { 22, 18 }, { 37, 14 }, { 52, 18 }, { 64, 29 } };
    const char* names[5] = { "-2", "-1", "0", "+1", "+2" };
    // Knob centre of the selector: control left 21 plus the face centre 26, and top 28 plus 24.
    const float kcx = x + 21.0f + 26.0f, kcy = y + 28.0f + 24.0f;

    for (int i = 0; i < 5; ++i)
    {
        art.lampSocket (x + leds[i][0], y + leds[i][1]);
        const float lx = x + leds[i][0] + 4.8f, ly = y + leds[i][1] + 4.8f;
        const float dx = lx - kcx, dy = ly - kcy, d = std::hypot (dx, dy);
        // Each number is pushed outward from the knob centre through its lamp, by 11 units
        // horizontally and 9 vertically in that direction. The numbers therefore fan out around
        // the arc without touching the sockets.
        art.label (names[i], lx + dx / d * 11.0f, ly + dy / d * 9.0f, 7.0f);
    }
}

void makeOscillatorPanel()
{
    // The art is larger than the 404 × 210 frame, so the frame sits in its top-left area.
    Art art (629, 270, 11);
    art.frameWithTitle (404.0f, 210.0f, "OSCILLATORS");
    controlsOf (art, 1);
    // One selector for each oscillator row; the rows are 85 design units apart.
    octaveSelector (art, 24.0f, 1.0f);
    octaveSelector (art, 24.0f, 86.0f);
    art.leftLabel ("OSC 1", 8.0f, 72.0f, 8.0f);
    art.leftLabel ("OSC 2", 8.0f, 157.0f, 8.0f);
    // Divider between the two oscillator rows, at design y 96.
    art.c.line (art.X (12.0f), art.Y (96.0f), art.X (300.0f), art.Y (96.0f), 1.0f, solid (rgb (0x3a3c40)));
    save (art.c, "panel_oscillators.png");
}

void makeMixerPanel()
{
    Art art (259, 270, 12);
    art.frameWithTitle (199.0f, 210.0f, "MIXER");
    controlsOf (art, 2);
    save (art.c, "panel_mixer.png");
}

// Plain texture, also tiled along the keyboard bar, with a light line near its right edge.
void makeTexturePanel()
{
    Art art (366, 249, 13);
    // Drawn in pixel coordinates, not through X and Y, so the line stays 4 pixels from the right
    // edge whatever the scale.
    art.c.line (362.0f, 4.0f, 362.0f, 245.0f, 1.2f, solid (rgb (0xe8e8e8, 0.85f)));
    controlsOf (art, 3);
    save (art.c, "panel_texture.png");
}

void makeFilterPanel()
{
    Art art (342, 270, 14);
    art.frameWithTitle (264.0f, 210.0f, "FILTER");
    controlsOf (art, 4);

    // Ring of the large cutoff knob (control at 108, 29, width 116).
    const float cx = 108.0f + (float) ((116 - 97) / 2 + 3) + 48.0f, cy = 29.0f + 15.0f + 47.0f;
    // Twenty-one ticks over the travel. cx and cy above work out to (168, 91), the centre of a
    // 97-unit knob placed in a 116-unit control at (108, 29).
    for (int i = 0; i <= 20; ++i)
    {
        const float a = knobAngle ((float) i / 20.0f) * pi / 180.0f;
        // Every fifth tick (0, 5, 10, 15, 20) is longer, 5 units against 3.
        const float r0 = 41.0f, r1 = r0 + (i % 5 == 0 ? 5.0f : 3.0f);
        art.c.line (art.X (cx + std::sin (a) * r0), art.Y (cy - std::cos (a) * r0), art.X (cx + std::sin (a) * r1), art.Y (cy - std::cos (a) * r1),
                    1.4f, solid (tickColour));
    }
    // A thin ring just inside the ticks, with radius 39.5 × 1.25 ≈ 49.4 pixels.
    art.c.ring (art.X (cx), art.Y (cy), 39.5f * artScale, 1.0f, solid (rgb (0x55585d, 0.7f)));
    save (art.c, "panel_filter.png");
}

void makeOutputColumn()
{
    Art art (120, 742, 15);
    // An empty title gives a closed frame with an unbroken top rule.
    art.frameWithTitle (96.0f, 402.0f, "");
    controlsOf (art, 5);
    save (art.c, "panel_output.png");
}

// Left 101 units: envelope routing; to the right, envelope 1 above envelope 2.
void makeEnvelopePanel()
{
    Art art (1136, 270, 16);
    art.frameWithTitle (101.0f, 210.0f, "ROUTING");

    const float bx = 12.0f, by = 22.0f;
    // Vertical offsets of the five lamps. The gap after the second separates the two envelope
    // groups.
    const float lamps[5] = { 10, 28, 95, 112, 130 };
    const char* names[5] = { "E1 AMP", "E1 FILT", "E2 FILT", "E2 AMP", "E2 AUX" };

    for (int i = 0; i < 5; ++i)
    {
        art.lampSocket (bx + 28.0f, by + lamps[i]);
        // Labels start 13 units right of the socket, with their centre line level with the lamp
        // centre.
        art.leftLabel (names[i], bx + 41.0f, by + lamps[i] + 4.8f, 7.5f);
    }

    art.label ("AUX DEST", 48.0f, 94.0f, 7.5f);
    art.switchWell (bx + 2.0f, by + 150.0f, 21.0f);
    art.leftLabel ("ROUTE", bx + 30.0f, by + 159.5f, 7.5f);

    // Every helper call from here on is shifted 101 units right. The envelope frames and their
    // controls therefore use their own origin, to the right of the routing block.
    art.ox = 101.0f;
    art.oy = 0.0f;
    art.frameWithTitle (807.0f, 97.0f, "ENVELOPE 1");
    controlsOf (art, 7);
    // The first screen's bezel is 12 units shorter than the second's.
    art.screenBezel (524.0f, 26.0f, 202.0f, 76.0f - 12.0f);

    // Moves down to the second envelope's section; ox stays 101.
    art.oy = 97.0f;
    art.frameWithTitle (807.0f, 114.0f, "ENVELOPE 2");
    controlsOf (art, 8);
    art.screenBezel (524.0f, 16.0f, 202.0f, 76.0f);
    save (art.c, "panel_envelopes.png");
}

void makeEffectStrip()
{
    Art art (1188, 141, 17);
    art.frameWithTitle (498.0f, 98.0f, "EFFECTS");
    controlsOf (art, 10);
    // After the effects frame and controls, the origin moves below the frame, so the heading lands
    // at design (249, 107): centred on the 498-unit width.
    art.oy = 98.0f;
    art.heading ("REVERB", 249.0f, 9.0f);
    save (art.c, "panel_effect.png");
}

void makeReverbStrip()
{
    Art art (1249, 162, 18);
    art.frameWithTitle (498.0f, 94.0f, "REVERB");
    controlsOf (art, 11);
    save (art.c, "panel_reverb.png");
}

// Draws a small waveform icon for shapes 0..3; any other value gives the last, stepped pattern. x
// is the left edge and cy the centre line; y offsets grow downward.
void shapeIcon (Art& art, int shape, float x, float cy)
{
    // 12 x 7 design units, x = left, cy = centre line.
    std::vector<float> pts;
    // w equals the 12-unit pattern width, so the x scale factor below is 1. h is the half-height,
    // so waves span 7 units.
    const float w = 12.0f, h = 3.5f;

    // Each case lists x, y pairs. Two points at the same x make a vertical jump.
    switch (shape)
    {
        case 0: pts = { 0, h, 3, -h, 9, h, 12, -h }; break;           // triangle
        case 1: pts = { 0, h, 6, -h, 6, h, 12, -h, 12, h }; break;    // sawtooth
        case 2: pts = { 0, -h, 6, h, 6, -h, 12, h, 12, -h }; break;   // reversed saw
        case 3: pts = { 0, h, 0, -h, 6, -h, 6, h, 12, h, 12, -h }; break; // square
        default: pts = { 0, 1, 2, 1, 2, -h, 4, -h, 4, h, 7, h, 7, -2, 9, -2, 9, 2.5f, 12, 2.5f }; break; // random
    }

    // Connects each point to the next with a line: pair i/2 - 1 to pair i/2.
    for (size_t i = 2; i + 1 < pts.size(); i += 2)
        art.c.line (art.X (x + pts[i - 2] * w / 12.0f), art.Y (cy + pts[i - 1]), art.X (x + pts[i] * w / 12.0f), art.Y (cy + pts[i + 1]),
                    1.2f, solid (legend));
}

void makeLfoPanel()
{
    Art art (788, 242, 19);
    art.frameWithTitle (316.0f, 192.0f, "LFO 1");
    // The second frame is drawn 316 units right. ox is reset before the controls, whose table
    // positions already span both LFOs.
    art.ox = 316.0f;
    art.frameWithTitle (314.0f, 192.0f, "LFO 2");
    art.ox = 0.0f;
    controlsOf (art, 12);

    // Columns at 12 and 328 are 316 apart, matching the second frame's offset.
    for (float colX : { 12.0f, 328.0f })
        for (int v = 0; v < 5; ++v)
        {
            // Lamps every 17 units from design y 30; for example, v 4 gives 98.
            const float ly = 20.0f + (float) v * 17.0f + 10.0f;
            art.lampSocket (colX + 23.0f, ly);
            // The icon's centre line matches the lamp centre. The icon sits left of the socket,
            // from colX + 4 to colX + 16.
            shapeIcon (art, v, colX + 4.0f, ly + 4.8f);
        }

    save (art.c, "panel_lfo.png");
}

void makeModulationSlot()
{
    Art art (169, 263, 20);
    art.c.line (168.0f, 0.0f, 168.0f, 263.0f, 1.2f, solid (rgb (0xe8e8e8, 0.85f)));
    // The scale is drawn directly for a single knob instead of going through the control table.
    art.knob (30.0f, 80.0f, 63.0f);
    save (art.c, "panel_mod_slot.png");
}

void makeClockPanel()
{
    Art art (214, 249, 21);
    art.frameWithTitle (171.0f, 192.0f, "CLOCK");
    controlsOf (art, 14);
    save (art.c, "panel_clock.png");
}

void makeArpeggiatorPanel()
{
    Art art (218, 251, 22);
    art.frameWithTitle (174.0f, 192.0f, "ARPEGGIATOR");
    controlsOf (art, 15);

    for (float py : { 27.0f, 111.0f })
    {
        const float x = 76.0f, w = 100.0f;
        // Adds back what knob() will add, so the scale's left lands at x + ((w - 50) / 2 + 6).
        // With w 100: 76 + 31 - 30 = 77, knob() adds 30, giving 107 and a scale centre at 133.
        art.knob (x + (float) (((int) w - 50) / 2 + 6) - (float) (((int) w - 46) / 2 + 3), py, w);

        // Numbers run top to bottom from 3 down to 1, matching the lamps at offsets 7, 24 and 41.
        const char* numbers[3] = { "3", "2", "1" };
        const float ys[3] = { 7, 24, 41 };
        for (int i = 0; i < 3; ++i)
        {
            art.lampSocket (x + 15.0f, py + ys[i]);
            art.label (numbers[i], x + 8.0f, py + ys[i] + 4.8f, 8.0f);
        }
    }

    save (art.c, "panel_arpeggiator.png");
}

void makeGlidePanel()
{
    Art art (267, 309, 23);
    art.frameWithTitle (190.0f, 210.0f, "GLIDE");
    controlsOf (art, 16);
    save (art.c, "panel_glide.png");
}

void makeUnisonPanel()
{
    Art art (266, 309, 24);
    art.frameWithTitle (190.0f, 210.0f, "UNISON");
    controlsOf (art, 17);
    save (art.c, "panel_unison.png");
}

void makeSequencerStrip()
{
    Art art (107, 262, 25);
    art.frameWithTitle (85.0f, 192.0f, "STEP SEQ");
    controlsOf (art, 18);
    save (art.c, "panel_sequencer.png");
}

void makeBlankPanel()
{
    Art art (267, 249, 26);
    save (art.c, "panel_blank.png");
}

void makeLogo()
{
    Canvas c (274, 55);
    const float size = 36.0f;
    drawText (c, bold, size, "TAKE 5", 8.0f, 40.0f, white, 5.0f);
    // The title is measured with the same size and tracking, so the accent line and subtitle start
    // 22 pixels after it whatever the font's widths.
    const float tw = textWidth (bold, size, "TAKE 5", 5.0f);
    // The line ends at 266, leaving the same 8-pixel margin as the title's left edge.
    c.line (tw + 22.0f, 27.0f, 266.0f, 27.0f, 2.0f, solid (accent));
    drawText (c, regular, 11.0f, "SYNTHESIZER", tw + 22.0f, 44.0f, legend, 2.0f);
    save (c, "synth_logo.png");
}

// The bank view's logo: the same words in outline letters, a ring around each glyph's coverage.
void makeBankViewLogo()
{
    Canvas fill (274, 55);
    const float size = 36.0f;
    drawText (fill, bold, size, "TAKE 5", 8.0f, 40.0f, white, 5.0f);
    const float tw = textWidth (bold, size, "TAKE 5", 5.0f);
    drawText (fill, regular, 11.0f, "SYNTHESIZER", tw + 22.0f, 44.0f, white, 2.0f);

    Canvas c (274, 55);
    // Reads the alpha of the scratch canvas, with zero outside it, so the 2-pixel neighbourhood
    // near the edges needs no special cases. The scratch canvas is only sampled, never saved.
    const auto alphaAt = [&fill] (int x, int y)
    {
        return x < 0 || y < 0 || x >= fill.w || y >= fill.h ? 0.0f : fill.px[(size_t) (y * fill.w + x) * 4 + 3];
    };

    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
        {
            float grown = 0.0f;

            // Dilates the text by a disc of radius 2: the 13 offsets with dx² + dy² ≤ 4.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (dx * dx + dy * dy <= 4)
                        grown = std::max (grown, alphaAt (x + dx, y + dy));

            // Subtracting the pixel's own coverage keeps the letters hollow. Only the band up to 2
            // pixels outside each glyph remains, as an outline.
            const float ring = std::clamp (grown - alphaAt (x, y), 0.0f, 1.0f);

            if (ring > 0.0f)
                c.blend (x, y, white, ring);
        }

    // Drawn solid after the outline pass, so it is not outlined itself.
    c.line (tw + 22.0f, 27.0f, 266.0f, 27.0f, 2.0f, solid (accent));
    save (c, "bank_view_logo.png");
}

//==============================================================================
void makeLcd()
{
    Canvas c (238, 64);
    c.roundRect (0.0f, 0.0f, 238.0f, 64.0f, 4.0f, solid (rgb (0x2b2d30)));
    c.roundRect (2.0f, 2.0f, 234.0f, 60.0f, 3.0f, vertical (rgb (0x0b1a22), rgb (0x06121a), 2.0f, 62.0f));
    // Scanlines every 2 pixels. A 0.5-pixel-high rect gives coverage 0.5 on its row, so each line
    // darkens by 0.18 × 0.5 = 0.09.
    for (int y = 4; y < 60; y += 2)
        c.rect (3.0f, (float) y, 232.0f, 0.5f, solid (rgb (0x000000, 0.18f)));
    // A faint glare band across the top of the glass.
    c.rect (4.0f, 4.0f, 230.0f, 10.0f, solid (rgb (0xffffff, 0.03f)));
    save (c, "lcd.png");
}

// 28 x 9: unlit LED in columns 0 to 13, lit in 14 to 27.
void makeLedSprite()
{
    Canvas c (28, 9);
    for (int lit = 0; lit < 2; ++lit)
    {
        // The dark surround runs from x - 1 for 14 pixels, so the unlit LED fills 0..13 and the
        // lit one 14..27.
        const float x = lit ? 15.0f : 1.0f;
        c.roundRect (x - 1.0f, 0.0f, 14.0f, 9.0f, 2.5f, solid (rgb (0x050505)));
        c.roundRect (x, 1.0f, 12.0f, 7.0f, 2.0f, lit ? vertical (rgb (0xff8070), ledRed, 1.0f, 8.0f) : vertical (rgb (0x4a1814), rgb (0x2a0c0a), 1.0f, 8.0f));
    }
    save (c, "led_sprite.png");
}

// Seven-segment glyphs: 17 cells of 24 x 33, cell k at y = 35 k + 1.
void makeSevenSegDigits()
{
    // 17 cells of 35 pixels end at 16 × 35 + 1 + 33 = 594. The 600 height covers them, and the
    // black fill keeps unused rows opaque.
    Canvas c (24, 600);
    c.fill (solid (rgb (0x000000)));

    // Segment bits: a b c d e f g.
    const uint8_t glyphs[17] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f,
                                 0x77, 0x7c, 0x39, 0x5e, 0x79, 0x71, 0x3d };

    for (int k = 0; k < 17; ++k)
    {
        // Segments start 2 pixels below the cell top given in the header comment, and 3 pixels
        // from the left.
        const float ox = 3.0f, oy = 35.0f * (float) k + 1.0f + 2.0f;
        // Segment coordinates in cell units: L and R are the left and right columns; T, M and B
        // are the top, middle and bottom rows.
        const float L = 4.0f, R = 17.0f, T = 0.0f, M = 14.5f, B = 29.0f, s = 1.2f; // slant per unit height
        // Shifts x right by an amount that grows toward the top, which slants the digit. For
        // example, y = T moves 29 × 1.2 / 10 = 3.48 pixels and y = B moves 0.
        auto slant = [&] (float x, float y) { return ox + x + (B - y) * s / 10.0f; };

        struct Seg { float x0, y0, x1, y1; };
        const Seg segs[7] = { { L, T, R, T }, { R, T, R, M }, { R, M, R, B }, { L, B, R, B }, { L, M, L, B }, { L, T, L, M }, { L, M, R, M } };

        for (int i = 0; i < 7; ++i)
        {
            // Bit i of the glyph byte switches segs[i]. Unlit segments are still drawn in a dim
            // red, so the whole figure shows faintly.
            const bool on = (glyphs[k] >> i) & 1;
            const Seg& sg = segs[i];
            // Horizontal segments are shortened along x and vertical ones along y, so neighbouring
            // segments leave a small gap at the joints.
            const bool horizontal = sg.y0 == sg.y1;
            const float inset = 1.6f;
            float x0 = slant (sg.x0, sg.y0), y0 = oy + sg.y0, x1 = slant (sg.x1, sg.y1), y1 = oy + sg.y1;

            // For vertical segments, the x shift follows the slant over the inset distance,
            // keeping the shortened segment on the slanted line.
            if (horizontal) { x0 += inset; x1 -= inset; }
            else            { y0 += inset; y1 -= inset; x0 -= (inset * s / 10.0f); x1 += (inset * s / 10.0f); }

            c.line (x0, y0, x1, y1, 3.0f, solid (on ? rgb (0xff2a1c) : rgb (0x2a0806)));
        }
    }

    save (c, "seven_seg_digits.png");
}

void makeSevenSegFrame()
{
    Canvas c (160, 79);
    // The frame covers 144 × 70 at the top left; the rest of the 160 × 79 canvas stays
    // transparent.
    c.roundRect (0.0f, 0.0f, 144.0f, 70.0f, 3.0f, solid (rgb (0x7a7d82)));
    c.roundRect (1.0f, 1.0f, 142.0f, 68.0f, 2.5f, solid (rgb (0x000000)));
    save (c, "seven_seg_frame.png");
}

void grip (Canvas& c, float x0, float y0, float size)
{
    for (int i = 1; i <= 3; ++i)
    {
        // Three diagonals at a quarter, half and three quarters of size back from the bottom-right
        // corner; for size 14 these are 3.5, 7 and 10.5.
        const float d = (float) i * size / 4.0f;
        c.line (x0 + size - d, y0 + size - 1.5f, x0 + size - 1.5f, y0 + size - d, 1.2f, solid (rgb (0xd0d0d0)));
    }
}

void makeZoomImages()
{
    Canvas box (50, 14);
    box.roundRect (0.0f, 0.0f, 50.0f, 14.0f, 2.5f, vertical (rgb (0x9a9da2), rgb (0x5d6065), 0.0f, 14.0f));
    // The light face covers the left 34 pixels; the grip occupies the right 14, starting at 36.
    box.roundRect (1.0f, 1.0f, 34.0f, 12.0f, 2.0f, solid (rgb (0xc8cacd)));
    grip (box, 36.0f, 0.0f, 14.0f);
    save (box, "zoom_box.png");

    Canvas g (14, 14);
    g.roundRect (0.0f, 0.0f, 14.0f, 14.0f, 2.5f, vertical (rgb (0x6a6d72), rgb (0x3d4044), 0.0f, 14.0f));
    grip (g, 0.0f, 0.0f, 14.0f);
    save (g, "zoom_grip.png");
}

// Button backgrounds: columns 0-1 left end, 2-11 the stretched middle, 98-99 right end; the
// middle is the same in every column so any stretch looks alike.
void makeButtonBackgrounds()
{
    for (int height : { 16, 18, 20, 22 })
    {
        Canvas c (100, height);
        const float h = (float) height;
        // A dark 1-pixel border under a light vertical gradient, with a brighter top row. The body
        // is stretched horizontally, so only the 2-pixel ends keep their rounded corners.
        c.roundRect (0.0f, 0.0f, 100.0f, h, 2.0f, solid (rgb (0x2a2b2d)));
        c.roundRect (1.0f, 1.0f, 98.0f, h - 2.0f, 1.5f, vertical (rgb (0xe4e4e2), rgb (0x9d9e9f), 1.0f, h - 1.0f));
        c.rect (1.0f, 1.0f, 98.0f, 1.0f, solid (rgb (0xffffff, 0.6f)));
        // One file per height, for example button_bg_18.png.
        save (c, ("button_bg_" + std::to_string (height) + ".png").c_str());
    }
}

// Library buttons are drawn at half size, so these hold twice the detail.
void makeLibraryButtons()
{
    Canvas body (200, 48);
    // The body rect is 220 wide on a 200-pixel canvas, so its right corners fall off and only the
    // left end is rounded.
    body.roundRect (0.0f, 0.0f, 220.0f, 48.0f, 6.0f, solid (rgb (0x0a0a0b)));
    body.roundRect (2.0f, 2.0f, 220.0f, 44.0f, 5.0f, vertical (rgb (0x4a4d52), rgb (0x1f2022), 2.0f, 46.0f));
    body.rect (4.0f, 3.0f, 196.0f, 2.0f, solid (rgb (0xffffff, 0.18f)));
    save (body, "lib_button_body.png");

    Canvas end (10, 48);
    // Starting at x -20 pushes the left corners off, leaving a rounded right end that continues
    // the body's fill and highlight.
    end.roundRect (-20.0f, 0.0f, 30.0f, 48.0f, 6.0f, solid (rgb (0x0a0a0b)));
    end.roundRect (-20.0f, 2.0f, 28.0f, 44.0f, 5.0f, vertical (rgb (0x4a4d52), rgb (0x1f2022), 2.0f, 46.0f));
    end.rect (0.0f, 3.0f, 5.0f, 2.0f, solid (rgb (0xffffff, 0.18f)));
    save (end, "lib_button_end.png");
}

//==============================================================================
void makeKeyboardStripImages()
{
    Canvas title (100, 20);
    title.fill (vertical (rgb (0x3a3c40), rgb (0x1c1d20), 0.0f, 20.0f));
    title.rect (0.0f, 0.0f, 100.0f, 1.0f, solid (rgb (0xffffff, 0.2f)));
    title.rect (0.0f, 19.0f, 100.0f, 1.0f, solid (rgb (0x000000)));
    save (title, "title_bar.png");

    Canvas well (81, 206);
    well.roundRect (0.0f, 0.0f, 81.0f, 206.0f, 8.0f, solid (rgb (0x303236)));
    well.roundRect (3.0f, 3.0f, 75.0f, 200.0f, 6.0f, vertical (rgb (0x020202), rgb (0x111214), 3.0f, 203.0f));
    save (well, "wheel_well.png");

    // Blank: the indicator draws the velocity number on it, so the plate carries no text.
    // A dark recess with a shadowed top and a lit lower edge keeps the blue number legible.
    Canvas plate (27, 13);
    plate.fill (vertical (rgb (0x16171a), rgb (0x0c0d0e), 0.0f, 13.0f));
    plate.rect (0.0f, 0.0f, 27.0f, 1.0f, solid (rgb (0x000000)));
    plate.rect (0.0f, 12.0f, 27.0f, 1.0f, solid (rgb (0x3a3c40)));
    save (plate, "velocity_plate.png", false);

    // Wheel: 35 frames, frame k at x = 54 k; ridges and a centre mark roll with the value.
    Canvas strip (1888, 200);
    // Each frame is rendered separately and pasted at a 54-pixel pitch.
    for (int k = 0; k < 35; ++k)
    {
        Canvas f (55, 200);
        f.roundRect (3.0f, 2.0f, 49.0f, 196.0f, 10.0f, [] (float x, float)
        {
            // Horizontal shading: t² is 0 at the wheel's centre column and 1 at its sides, giving
            // a rounded look.
            const float t = (x - 27.5f) / 24.5f;
            return mix (rgb (0x3b3d41), rgb (0x0c0c0d), t * t);
        });

        // Frame 0 gives -1, frame 17 gives 0 and frame 34 gives 1.
        const float roll = ((float) k - 17.0f) / 17.0f; // -1 bottom .. 1 top
        for (int i = -12; i <= 12; ++i)
        {
            // Twenty-five ridges spaced in angle and rotated by the roll, as marks on a turning
            // cylinder.
            const float phase = (float) i / 12.0f * 1.4f + roll * 0.9f;
            // Ridges at or beyond a quarter turn from the front are on the hidden side and are
            // skipped.
            if (std::fabs (phase) >= pi * 0.5f)
                continue;

            // Projects the angle onto the visible face: phase 0 sits at y 100, and ±π/2 would
            // reach 100 ∓ 94.
            const float y = 100.0f - std::sin (phase) * 94.0f;
            // Ridges near the top and bottom edges are drawn thinner and fainter, as if seen at a
            // slant.
            const float fade = std::cos (phase);
            f.line (6.0f, y, 49.0f, y, 1.2f + fade, solid (rgb (0x000000, 0.55f * fade)));
            f.line (6.0f, y + 1.5f, 49.0f, y + 1.5f, 0.8f, solid (rgb (0x707378, 0.35f * fade)));
        }

        const float markPhase = roll * 0.9f;
        // The mark moves with the roll alone. Roll -1 gives phase -0.9 and y ≈ 100 + 0.78 × 94 ≈
        // 174, near the bottom.
        const float my = 100.0f - std::sin (markPhase) * 94.0f;
        // The mark's height shrinks with cos of its phase, so it flattens toward the edges.
        f.roundRect (6.0f, my - 3.0f, 43.0f, 6.0f * std::cos (markPhase) + 0.5f, 2.0f, solid (rgb (0xf0f0f0)));
        strip.paste (f, 54 * k, 0);
    }
    save (strip, "wheel_strip.png");

    // Octave chooser: 269 x 18 of little keys, 25 pixels an octave.
    Canvas oct (269, 18);
    oct.fill (solid (rgb (0x101010)));
    // Seven white keys per 25-pixel octave, each about 3.57 pixels wide.
    const float wk = 25.0f / 7.0f;
    // Whites are placed while they start inside the width: 76 keys, the last at about 267.9.
    for (int i = 0; i * wk < 269.0f; ++i)
        oct.rect ((float) i * wk + 0.5f, 0.0f, wk - 0.8f, 17.0f, solid (rgb (0xe6e6e1)));
    // A black key follows white keys 0, 1, 3, 4 and 5 of each octave.
    const int blackAfter[5] = { 0, 1, 3, 4, 5 };
    // Eleven octaves span 275 pixels; shape() clamps its scan box to the canvas, so anything past
    // x 268 is dropped.
    for (int o = 0; o < 11; ++o)
        for (int b : blackAfter)
            oct.rect ((float) o * 25.0f + (float) (b + 1) * wk - 1.1f, 0.0f, 2.2f, 10.5f, solid (rgb (0x111111)));
    save (oct, "octave_keyboard.png", false);
}

// An X of two diagonals through (cx, cy), each reaching r from the centre on both axes.
void crossMark (Canvas& c, float cx, float cy, float r, float thickness, Col colour)
{
    c.line (cx - r, cy - r, cx + r, cy + r, thickness, solid (colour));
    c.line (cx - r, cy + r, cx + r, cy - r, thickness, solid (colour));
}

void makeCloseBox()
{
    Canvas c (30, 30);
    c.fill (solid (rgb (0x1a1b1d)));
    c.roundRect (1.0f, 1.0f, 28.0f, 28.0f, 4.0f, vertical (rgb (0x56595e), rgb (0x2c2e31), 1.0f, 29.0f));
    crossMark (c, 15.0f, 15.0f, 7.0f, 3.0f, white);
    save (c, "close_box.png", false);
}

void makeGridImages()
{
    Canvas row (240, 62);
    // The row fades from translucent white at the top to fully transparent at the bottom. The dark
    // bottom band separates rows.
    row.fill (vertical (rgb (0xffffff, 0.55f), rgb (0x000000, 0.0f), 0.0f, 62.0f));
    row.rect (0.0f, 60.0f, 240.0f, 2.0f, solid (rgb (0x000000, 0.9f)));
    save (row, "grid_row.png");

    Canvas thumb (14, 31);
    thumb.roundRect (1.0f, 1.0f, 12.0f, 29.0f, 5.0f, vertical (rgb (0xb8babd), rgb (0x6b6e72), 1.0f, 30.0f));
    for (int i = 0; i < 3; ++i)
        thumb.rect (4.0f, 12.0f + 3.0f * (float) i, 6.0f, 1.0f, solid (rgb (0x000000, 0.4f)));
    save (thumb, "grid_thumb.png");
}

// Arrow pair: normal frame at x 0, pressed at x 16; direction 0 left, 1 right, 2 up, 3 down.
void arrowPair (const char* name, int direction)
{
    // Both frames are drawn on one canvas, at x 0 for normal and x 16 for pressed.
    Canvas c (32, 16);

    for (int pressed = 0; pressed < 2; ++pressed)
    {
        const float x0 = 16.0f * (float) pressed;
        c.roundRect (x0, 0.0f, 16.0f, 16.0f, 2.0f, solid (rgb (0x0c0c0d)));
        c.roundRect (x0 + 1.0f, 1.0f, 14.0f, 14.0f, 1.5f,
                     pressed ? vertical (rgb (0x26282b), rgb (0x3c3e42), 1.0f, 15.0f) : vertical (rgb (0x54575c), rgb (0x303236), 1.0f, 15.0f));

        // a is the apex distance from the centre; the base sits 0.7 × a on the other side. For
        // example, left: apex at cx - 3.5, base at cx + 2.45.
        const float cx = x0 + 8.0f, cy = 8.0f, a = 3.5f;
        std::vector<float> tri;
        switch (direction)
        {
            case 0:  tri = { cx - a, cy, cx + a * 0.7f, cy - a, cx + a * 0.7f, cy + a }; break;
            case 1:  tri = { cx + a, cy, cx - a * 0.7f, cy - a, cx - a * 0.7f, cy + a }; break;
            case 2:  tri = { cx, cy - a, cx - a, cy + a * 0.7f, cx + a, cy + a * 0.7f }; break;
            default: tri = { cx, cy + a, cx - a, cy - a * 0.7f, cx + a, cy - a * 0.7f }; break;
        }
        // Filled through the signed-distance polygon, so the triangle edges are anti-aliased. The
        // pressed frame uses a brighter fill.
        c.polygon (tri, solid (pressed ? rgb (0xffffff) : rgb (0xd8d8d8)));
    }

    save (c, name);
}

void makeScrollImages()
{
    arrowPair ("scroll_left.png", 0);
    arrowPair ("scroll_right.png", 1);
    arrowPair ("scroll_up.png", 2);
    arrowPair ("scroll_down.png", 3);

    Canvas h (42, 16);
    h.roundRect (1.0f, 2.0f, 40.0f, 12.0f, 5.0f, vertical (rgb (0xb0b3b7), rgb (0x65686c), 2.0f, 14.0f));
    for (int i = 0; i < 3; ++i)
        h.rect (17.0f + 3.0f * (float) i, 5.0f, 1.0f, 6.0f, solid (rgb (0x000000, 0.4f)));
    save (h, "scroll_thumb_h.png");

    Canvas v (16, 42);
    // A horizontal gradient across the thumb's width, matching the horizontal thumb turned on its
    // side.
    v.roundRect (2.0f, 1.0f, 12.0f, 40.0f, 5.0f, [] (float x, float) { return mix (rgb (0xb0b3b7), rgb (0x65686c), (x - 2.0f) / 12.0f); });
    for (int i = 0; i < 3; ++i)
        v.rect (5.0f, 17.0f + 3.0f * (float) i, 6.0f, 1.0f, solid (rgb (0x000000, 0.4f)));
    save (v, "scroll_thumb_v.png");

    // The library lists' thumb: an opaque 25 x 43 grip on the strip's dark ground.
    Canvas list (25, 43);
    // Opaque fill behind the rounded grip, since the file is saved without alpha.
    list.fill (solid (rgb (0x2a2929)));
    list.roundRect (2.0f, 1.0f, 21.0f, 41.0f, 6.0f, [] (float x, float) { return mix (rgb (0xb0b3b7), rgb (0x65686c), (x - 2.0f) / 21.0f); });
    for (int i = 0; i < 3; ++i)
        list.rect (7.0f, 17.0f + 3.5f * (float) i, 11.0f, 1.5f, solid (rgb (0x000000, 0.4f)));
    save (list, "list_thumb.png", false);

    // Window buttons: minimise, maximise and close on top (17 x 15 each), pressed below.
    Canvas win (54, 30);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i)
        {
            // Buttons 17 pixels wide at an 18-pixel pitch leave a 1-pixel gap; the pressed row
            // sits 15 pixels lower.
            const float x = 18.0f * (float) i, y = 15.0f * (float) row;
            win.roundRect (x, y, 17.0f, 15.0f, 2.0f, solid (row ? rgb (0x5a5d62) : rgb (0x34363a)));
            // Only the pressed close button turns red; every other glyph is white.
            const Col ink = i == 2 && row ? rgb (0xff6a55) : white;
            if (i == 0) win.line (x + 5.0f, y + 10.0f, x + 12.0f, y + 10.0f, 1.6f, solid (ink));
            if (i == 1) win.strokeRoundRect (x + 5.0f, y + 4.0f, 7.0f, 7.0f, 0.5f, 1.4f, solid (ink));
            if (i == 2) crossMark (win, x + 8.5f, y + 7.5f, 3.5f, 1.7f, ink);
        }
    save (win, "window_buttons.png");
}

// Check boxes of the settings page: 20 x 11 slide toggles.
void makeCheckImages()
{
    const char* names[3] = { "check_off.png", "check_on.png", "check_pressed.png" };

    for (int state = 0; state < 3; ++state)
    {
        Canvas c (20, 11);
        c.roundRect (0.0f, 0.0f, 20.0f, 11.0f, 5.5f, solid (rgb (0x0a0a0a)));
        c.roundRect (1.0f, 1.0f, 18.0f, 9.0f, 4.5f, solid (state == 1 ? rgb (0xc23a1e) : rgb (0x3c3e42)));
        // The knob sits left when off, right when on, and in the middle for the pressed state.
        // Only the on state has the coloured track.
        const float kx = state == 0 ? 5.5f : state == 1 ? 14.5f : 10.0f;
        c.circle (kx, 5.5f, 3.8f, radial (rgb (0xf4f4f4), rgb (0xa6a8ab), kx - 1.0f, 4.0f, 5.0f));
        save (c, names[state]);
    }

    // Two 11 x 10 frames: off at x 0, on at x 12.
    Canvas pair (22, 10);
    for (int on = 0; on < 2; ++on)
    {
        const float x = on ? 12.0f : 0.0f;
        pair.roundRect (x, 0.0f, 11.0f, 10.0f, 2.0f, solid (rgb (0xb8babd)));
        pair.roundRect (x + 1.0f, 1.0f, 9.0f, 8.0f, 1.5f, solid (rgb (0x121314)));
        if (on)
        {
            // Two strokes form a check mark; only the on frame gets it.
            pair.line (x + 2.6f, 5.0f, x + 4.6f, 7.2f, 1.6f, solid (accent));
            pair.line (x + 4.6f, 7.2f, x + 8.6f, 2.4f, 1.6f, solid (accent));
        }
    }
    save (pair, "check_box_pair.png");
}

//==============================================================================
// Main window: the about panel's picture and emblem, and the scroll strip's band.
void makeAboutImages()
{
    Canvas c (640, 384);
    // Strength 0.8 softens the brushed streaks and grain on the large background.
    brushedMetal (c, rgb (0x2b2d31), rgb (0x141517), 77u, 0.8f);
    c.strokeRoundRect (1.0f, 1.0f, 638.0f, 382.0f, 6.0f, 2.0f, solid (frameColour));
    c.rect (40.0f, 150.0f, 560.0f, 2.0f, solid (accent));

    const float size = 64.0f;
    drawText (c, bold, size, "MORVIK", 40.0f, 130.0f, white, 8.0f);
    drawText (c, regular, 18.0f, "PATCH EDITOR AND LIBRARIAN", 42.0f, 184.0f, legend, 3.0f);
    drawText (c, regular, 14.0f, "for the TAKE 5 synthesizer", 42.0f, 210.0f, tickColour, 1.0f);

    // Five knob faces along the bottom, the hardware's look in small.
    for (int i = 0; i < 5; ++i)
        knobFace (c, 72.0f + 62.0f * (float) i, 296.0f, 22.0f, knobAngle ((float) i / 4.0f), (float) i / 4.0f);

    // Saved opaque: the brushed fill covers every pixel.
    save (c, "about_background.png", false);

    // The emblem keeps alpha, so the area outside its rounded corners stays transparent.
    Canvas e (389, 162);
    e.roundRect (2.0f, 2.0f, 385.0f, 158.0f, 18.0f, vertical (rgb (0x3a3d42), rgb (0x1c1d20), 2.0f, 160.0f));
    e.strokeRoundRect (2.0f, 2.0f, 385.0f, 158.0f, 18.0f, 3.0f, solid (accent));
    drawCentred (e, bold, 60.0f, "MORVIK", 194.5f, 78.0f, white, 6.0f);
    drawCentred (e, regular, 24.0f, "EDITOR", 194.5f, 126.0f, legend, 8.0f);
    save (e, "about_emblem.png");
}

void makeScrollBand()
{
    Canvas c (153, 18);
    c.fill (vertical (rgb (0x6e7176), rgb (0x2e3033), 0.0f, 18.0f));
    c.rect (0.0f, 0.0f, 153.0f, 1.0f, solid (rgb (0x9a9da2)));
    c.rect (0.0f, 17.0f, 153.0f, 1.0f, solid (rgb (0x141517)));
    save (c, "scroll_band.png", false);
}

//==============================================================================
// SEQ PLAY switch of the sequencer window: two 28 x 20 frames, off at x 0, on (lit) at x 28.
// Each frame holds a small play triangle beside a status lamp.
void makeSeqPlaySwitch()
{
    Canvas c (56, 20);

    for (int on = 0; on < 2; ++on)
    {
        const float x = on ? 28.0f : 0.0f;
        c.roundRect (x, 0.0f, 28.0f, 20.0f, 3.5f, solid (rgb (0x050505)));
        c.roundRect (x + 1.0f, 1.0f, 26.0f, 18.0f, 3.0f,
                     on ? vertical (rgb (0x3b3d41), rgb (0x202124), 1.0f, 19.0f)
                        : vertical (rgb (0x505357), rgb (0x2c2e31), 1.0f, 19.0f));
        c.roundRect (x + 2.0f, 1.5f, 24.0f, 5.0f, 2.0f, solid (rgb (0xffffff, 0.07f)));

        const Col ink = on ? rgb (0x6dff7a) : rgb (0x9a9da2);
        // The glow is a translucent disc that fades to nothing at radius 7, drawn only when on and
        // behind the triangle.
        if (on)
            c.circle (x + 11.0f, 10.0f, 7.0f, radial (rgb (0x6dff7a, 0.35f), rgb (0x6dff7a, 0.0f), x + 11.0f, 10.0f, 7.0f));
        c.polygon ({ x + 7.5f, 5.0f, x + 16.0f, 10.0f, x + 7.5f, 15.0f }, solid (ink));

        c.circle (x + 21.5f, 10.0f, 2.6f, solid (rgb (0x050505)));
        // The lamp has a bright radial face when on and a flat dark green when off.
        c.circle (x + 21.5f, 10.0f, 2.0f, on ? radial (rgb (0xe8ffe9), rgb (0x39d94a), x + 21.0f, 9.4f, 2.4f)
                                            : solid (rgb (0x1d3a20)));
    }

    save (c, "seq_play_switch.png");
}

// Latency slider of the MIDI settings page, 200 x 18: arrow squares at x 0-17 and 182-199 around
// a 164-pixel track. The face shows the filled track; the second image holds the pressed arrows.
void makeRateSliderImages()
{
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        Canvas c (200, 18);
        c.rect (0.0f, 0.0f, 200.0f, 18.0f, solid (rgb (0x0c0c0d)));

        for (int side = 0; side < 2; ++side)
        {
            const float x0 = side ? 182.0f : 0.0f;
            c.roundRect (x0, 0.0f, 18.0f, 18.0f, 2.0f, solid (rgb (0x0c0c0d)));
            c.roundRect (x0 + 1.0f, 1.0f, 16.0f, 16.0f, 1.5f,
                         pressed ? vertical (rgb (0x26282b), rgb (0x3c3e42), 1.0f, 17.0f) : vertical (rgb (0x54575c), rgb (0x303236), 1.0f, 17.0f));
            const float cx = x0 + 9.0f, cy = 9.0f, a = 4.0f;
            // Right and left arrows use the same geometry as arrowPair, with a = 4 for the larger
            // squares.
            const std::vector<float> tri = side ? std::vector<float> { cx + a, cy, cx - a * 0.7f, cy - a, cx - a * 0.7f, cy + a }
                                                : std::vector<float> { cx - a, cy, cx + a * 0.7f, cy - a, cx + a * 0.7f, cy + a };
            c.polygon (tri, solid (pressed ? rgb (0xffffff) : rgb (0xd8d8d8)));
        }

        // Only the face image carries the filled track between the arrows; the pressed image
        // leaves it dark so only the arrows differ.
        if (! pressed)
        {
            c.rect (18.0f, 1.0f, 164.0f, 16.0f, vertical (rgb (0x3f7fa0), rgb (0x1d3f52), 1.0f, 17.0f));
            c.rect (18.0f, 1.0f, 164.0f, 1.0f, solid (rgb (0x7fb5d0)));
        }

        save (c, pressed ? "rate_slider_pressed.png" : "rate_slider_face.png");
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Extra arguments after the third are ignored.
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s <output folder> <sans regular .ttf> <sans bold .ttf>\n", argv[0]);
        return 2;
    }

    outputFolder = argv[1];

    // Evaluated left to right and stopping at the first failure. The library must exist before the
    // faces load, and the fonts must load before any image that draws text.
    if (FT_Init_FreeType (&library) != 0 || ! loadFace (regular, argv[2]) || ! loadFace (bold, argv[3]))
    {
        std::fprintf (stderr, "cannot load the fonts\n");
        return 1;
    }

    // Each call builds its own canvases and writes its own files. Apart from the loaded faces and
    // the failure counter, they share nothing, so their order does not change the output.
    makeKnobStrip();
    makeLargeKnobStrip();
    makeValueBar();
    makeSwitches();
    makeLedSheet();
    makeEnvelopeScreen();
    makeKeys();

    makeOscillatorPanel();
    makeMixerPanel();
    makeTexturePanel();
    makeFilterPanel();
    makeOutputColumn();
    makeEnvelopePanel();
    makeEffectStrip();
    makeReverbStrip();
    makeLfoPanel();
    makeModulationSlot();
    makeClockPanel();
    makeArpeggiatorPanel();
    makeGlidePanel();
    makeUnisonPanel();
    makeSequencerStrip();
    makeBlankPanel();
    makeLogo();
    makeBankViewLogo();

    makeLcd();
    makeLedSprite();
    makeSevenSegDigits();
    makeSevenSegFrame();
    makeZoomImages();
    makeButtonBackgrounds();
    makeLibraryButtons();
    makeKeyboardStripImages();
    makeCloseBox();
    makeGridImages();
    makeScrollImages();
    makeCheckImages();
    makeAboutImages();
    makeScrollBand();
    makeSeqPlaySwitch();
    makeRateSliderImages();

    // Faces are released before the library that owns them.
    FT_Done_Face (regular.face);
    FT_Done_Face (bold.face);
    FT_Done_FreeType (library);
    // Non-zero if any image failed to write, though every image was still attempted.
    return failures == 0 ? 0 : 1;
}
