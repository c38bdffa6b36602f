// Keeps the sprite textures of pictures after the pictures are gone, so that a picture loaded
// again with the same key takes the texture instead of decoding its file once more. The cache
// holds one reference on every texture it keeps and frees, oldest insertion first, the textures
// no picture uses once their bytes pass the high limit. Embedded in the renderer, whose
// FreeTextureSet frees what the cache drops. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <wx/string.h>

#include "data/ValueTypes.h"

class TGraphicsInterface;
class TSpriteTexture;

class TSpriteCache
{
public:
    explicit TSpriteCache(TGraphicsInterface& renderer);
    // Drops the cache's reference on every texture. The renderer is being destroyed, so a texture
    // nobody else holds is deleted without giving its page areas back (the pages go with the
    // renderer); the shutdown normally clears the cache before this.
    ~TSpriteCache();
    TSpriteCache(const TSpriteCache&) = delete;
    TSpriteCache& operator=(const TSpriteCache&) = delete;

    // The limits in megabytes, clamped to 20..500 with a warning; the low limit is 90 %.
    void SetSize(int32_t megabytes);
    int64_t GetHighLimit() const { return m_highLimit; }
    int64_t GetLowLimit() const { return m_lowLimit; }

    // The texture kept under the key, or null. Adds no reference and does not make the entry
    // newer: eviction follows insertion order only.
    TSpriteTexture* Find(const wxString& key) const;
    // Keeps the texture under the key and adds the cache's reference; a key already present
    // keeps its old entry and the texture offered stays its caller's alone.
    void Insert(const wxString& key, TSpriteTexture* texture);
    // Drops the entry and the cache's reference, freeing the texture when that was the last one.
    // False when the key is not present.
    bool Remove(const wxString& key);
    // When the textures no picture uses take more than the high limit, frees them oldest first
    // until they take at most the low limit. True when it trimmed.
    bool Trim();
    // Appends the developer console's description of the cache.
    void Report(TStringList& lines) const;
    // Empties the cache. A texture that a picture still holds keeps living for that picture
    // (only the cache's reference is dropped, and this is logged); the others are freed.
    void Clear();
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

private:
    struct TEntry;
    using TEntryMap = std::map<wxString, TEntry>;
    // Map positions, newest insertion first.
    using TInsertionOrder = std::list<TEntryMap::iterator>;
    struct TEntry
    {
        TSpriteTexture* texture = nullptr;
        TInsertionOrder::iterator order;
    };

    // Takes the entry out of the map and the insertion order; the texture is not touched.
    void Erase(TEntryMap::iterator entry);
    // Drops the cache's reference on the texture and frees it when none is left.
    void DropReference(TSpriteTexture* texture);
    int64_t GetUnusedBytes() const;

    TGraphicsInterface& m_renderer;
    TEntryMap m_entries;
    TInsertionOrder m_order;
    int64_t m_highLimit = 40 * 1048576LL;
    int64_t m_lowLimit = 30 * 1048576LL;
};
