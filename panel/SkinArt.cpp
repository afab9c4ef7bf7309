/*
 * Finds embedded resources by name through SkinData and turns them into images through the
 * framework's image cache. load decodes on a cache miss. preloadAll first gathers every embedded
 * PNG whose cache key, the address of its bytes, is still empty. It then decodes them on the
 * calling thread plus helper threads and adds each under that same key, so later load calls hit
 * the cache.
 */
#include "SkinArt.h"
#include "SkinData.h"
#include <atomic>
#include <thread>
#include <vector>

namespace SkinArt
{
Data find (const char* resourceName)
{
    int size = 0;
    const char* bytes = SkinData::getNamedResource (resourceName, size);
    // A name that is not found gives a null pointer with size 0.
    return { bytes, bytes != nullptr ? size : 0 };
}

juce::Image load (const char* resourceName)
{
    const auto data = find (resourceName);

    if (data.bytes == nullptr || data.size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data.bytes, data.size);
}

const juce::StringArray& allImageNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray result;

        for (int i = 0; i < SkinData::namedResourceListSize; ++i)
            if (juce::String (SkinData::originalFilenames[i]).endsWithIgnoreCase (".png"))
                result.add (SkinData::namedResourceList[i]);

        return result;
    }();

    return names;
}

void preloadAll()
{
    std::vector<Data> missing;

    for (const auto& name : allImageNames())
    {
        const auto data = find (name.toRawUTF8());

        // The cache's own key for images from memory: the address of the bytes.
        if (data.bytes != nullptr && data.size > 0
            && ! juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data.bytes).isValid())
            missing.push_back (data);
    }

    // With fewer than two images to decode there is nothing to spread across threads; load decodes
    // any that remain when they are first asked for.
    if (missing.size() < 2)
        return;

    // Largest first, so no thread is left with a big one at the end.
    std::sort (missing.begin(), missing.end(), [] (const Data& a, const Data& b) { return a.size > b.size; });

    std::atomic<size_t> next { 0 };
    const auto work = [&missing, &next]
    {
        // The shared atomic counter hands each index to exactly one thread, and each thread keeps
        // claiming indices until they run out.
        for (size_t i; (i = next++) < missing.size();)
        {
            const auto& d = missing[i];
            auto image = juce::ImageFileFormat::loadFrom (d.bytes, (size_t) d.size);

            if (image.isValid())
                juce::ImageCache::addImageToCache (image, (juce::int64) (juce::pointer_sized_int) d.bytes);
        }
    };

    // One helper per spare core, kept between 1 and 4, joins the calling thread. With 8 cores that
    // is 4 helpers plus the caller.
    const auto threads = (size_t) juce::jlimit (1, 4, juce::SystemStats::getNumCpus() - 1);
    std::vector<std::thread> helpers;

    for (size_t t = 0; t < threads; ++t)
        helpers.emplace_back (work);

    work();

    // The joins must come before returning, because the workers refer to the local missing and
    // next.
    for (auto& h : helpers)
        h.join();
}
}
