/*
 * Gives access to the embedded factory image and finds each bank's records just after its opening
 * marker.
 */
#include "FactoryImage.h"

extern const unsigned char morvikFactoryImageData[];
extern const int morvikFactoryImageSize;

namespace FactoryImage
{
const uint8_t* data() noexcept { return morvikFactoryImageData; }
int size() noexcept { return morvikFactoryImageSize; }

const char* bankData (int n) noexcept
{
    // Also rejects a bank that would run past a short image.
    if (n < 0 || n >= bankCount || markerLength + (n + 1) * bankBytes > size())
        return nullptr;

    return reinterpret_cast<const char*> (data()) + markerLength + n * bankBytes;
}
}
