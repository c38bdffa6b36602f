/*
 * Keeps textures in a map by key and, beside it, a list of map positions that records insertion
 * order. Every entry stands in both, and each holds the other's iterator, so they are changed
 * together. A reference count of 1 means that the cache is the last holder; Trim and Report sort
 * textures by that test. Trim must be called for the limits to take effect, as Insert does not
 * check them.
 */
#include "graphics/SpriteCache.h"

#include <wx/log.h>

#include "graphics/GraphicsInterface.h"
#include "graphics/SpriteTexture.h"

namespace {

constexpr int64_t kMegabyte = 1048576;
constexpr int32_t kMinimumMegabytes = 20;
constexpr int32_t kMaximumMegabytes = 500;

// A texture that only the cache holds.
bool IsUnused(const TSpriteTexture* texture)
{
    return texture != nullptr && texture->GetReferenceCount() == 1;
}

wxString DescribeEntry(const wxString& key, const TSpriteTexture* texture)
{
    return key + wxString::Format(" (%ld KB)", static_cast<long>(texture->GetTotalBytes() / 1024));
}

} // namespace

TSpriteCache::TSpriteCache(TGraphicsInterface& renderer) : m_renderer(renderer) {}

TSpriteCache::~TSpriteCache()
{
    for (auto& [key, entry] : m_entries) {
        if (entry.texture == nullptr) {
            continue;
        }
        entry.texture->ReleaseReference();
        // DropReference is not used here because it would call into the renderer.
        if (entry.texture->GetReferenceCount() <= 0) {
            delete entry.texture;
        }
    }
}

void TSpriteCache::SetSize(int32_t megabytes)
{
    if (megabytes < kMinimumMegabytes) {
        wxLogWarning("Invalid cache size. Cache size set to minimum size of 20 MB.");
        megabytes = kMinimumMegabytes;
    } else if (megabytes > kMaximumMegabytes) {
        wxLogWarning("Invalid cache size. Cache size set to maximum size of 500 MB.");
        megabytes = kMaximumMegabytes;
    }
    m_highLimit = megabytes * kMegabyte;
    // The product is cut to whole megabytes before scaling: 25 MB gives a low limit of 22 MB, not
    // 22.5.
    m_lowLimit = static_cast<int64_t>(megabytes * 0.9) * kMegabyte;
}

TSpriteTexture* TSpriteCache::Find(const wxString& key) const
{
    const auto entry = m_entries.find(key);
    return entry == m_entries.end() ? nullptr : entry->second.texture;
}

// A new texture starts with one reference and has two after this call, so it counts as in use
// until its creator releases its own. A null texture is stored too, and Find then answers as for a
// missing key.
void TSpriteCache::Insert(const wxString& key, TSpriteTexture* texture)
{
    const auto [entry, inserted] = m_entries.try_emplace(key);
    if (!inserted) {
        return;
    }
    if (texture != nullptr) {
        texture->AddReference();
    }
    entry->second.texture = texture;
    // Map iterators stay valid while other entries come and go, so the list can hold them.
    m_order.push_front(entry);
    entry->second.order = m_order.begin();
}

bool TSpriteCache::Remove(const wxString& key)
{
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end()) {
        return false;
    }
    // Read before Erase, which destroys the entry.
    TSpriteTexture* texture = entry->second.texture;
    Erase(entry);
    DropReference(texture);
    return true;
}

void TSpriteCache::Erase(TEntryMap::iterator entry)
{
    // The list goes first, since its position is stored in the map entry that the next line
    // destroys.
    m_order.erase(entry->second.order);
    m_entries.erase(entry);
}

void TSpriteCache::DropReference(TSpriteTexture* texture)
{
    if (texture == nullptr) {
        return;
    }
    texture->ReleaseReference();
    if (texture->GetReferenceCount() <= 0) {
        m_renderer.FreeTextureSet(texture);
    }
}

// Textures in use are left out, so they can take the cache past its high limit without causing a
// trim.
int64_t TSpriteCache::GetUnusedBytes() const
{
    int64_t bytes = 0;
    for (const auto& [key, entry] : m_entries) {
        if (IsUnused(entry.texture)) {
            bytes += entry.texture->GetTotalBytes();
        }
    }
    return bytes;
}

bool TSpriteCache::Trim()
{
    int64_t unusedBytes = GetUnusedBytes();
    if (unusedBytes <= m_highLimit || m_entries.empty()) {
        return false;
    }
    // Oldest insertion first: the back of the order.
    auto position = m_order.end();
    // Walks from oldest to newest and passes over textures in use. With a limit of 100 MB and
    // thirteen unused textures of 8 MB, 104 MB drops to 96 and then to 88, which is under 90, so
    // two are freed.
    while (position != m_order.begin()) {
        --position;
        const TEntryMap::iterator entry = *position;
        TSpriteTexture* texture = entry->second.texture;
        if (texture == nullptr) {
            wxLogWarning("Cache contains empty entry!");
            // The erase returns the newer side's neighbour towards the back, so the decrement at
            // the top of the loop lands on the next newer entry.
            position = m_order.erase(position);
            m_entries.erase(entry);
        } else if (IsUnused(texture)) {
            // The size is taken off before DropReference, which may free the texture.
            unusedBytes -= texture->GetTotalBytes();
            position = m_order.erase(position);
            m_entries.erase(entry);
            DropReference(texture);
        }
        if (unusedBytes <= m_lowLimit) {
            break;
        }
    }
    return true;
}

void TSpriteCache::Report(TStringList& lines) const
{
    const int64_t unusedBytes = GetUnusedBytes();
    lines.push_back(wxString::Format("Total number of sprites in cache: %ld",
                                     static_cast<long>(m_entries.size())));
    lines.push_back(wxString());
    lines.push_back("Sprites which are not used anymore but still in cache:");
    // Both figures concern unused textures only. The free part is negative while they exceed the
    // high limit and no trim has run.
    lines.push_back(wxString::Format("Used: %ld KB, Free: %ld KB",
                                     static_cast<long>(unusedBytes / 1024),
                                     static_cast<long>((m_highLimit - unusedBytes) / 1024)));
    for (const TEntryMap::iterator& entry : m_order) {
        if (IsUnused(entry->second.texture)) {
            lines.push_back(DescribeEntry(entry->first, entry->second.texture));
        }
    }
    lines.push_back(wxString());
    lines.push_back("Sprites which are currently used:");
    for (const TEntryMap::iterator& entry : m_order) {
        const TSpriteTexture* texture = entry->second.texture;
        if (texture != nullptr && texture->GetReferenceCount() > 1) {
            lines.push_back(DescribeEntry(entry->first, texture));
        }
    }
}

void TSpriteCache::Clear()
{
    while (!m_order.empty()) {
        const TEntryMap::iterator entry = m_order.front();
        TSpriteTexture* texture = entry->second.texture;
        if (texture != nullptr && texture->GetReferenceCount() > 1) {
            wxLogWarning("The sprite cache was cleared while '%s' was still in use; its "
                         "texture stays with the pictures that use it.",
                         entry->first);
        }
        // The entry leaves both containers before the reference is dropped, so the cache never
        // points to a freed texture. The warning above needs the key and therefore comes earlier.
        Erase(entry);
        DropReference(texture);
    }
}
