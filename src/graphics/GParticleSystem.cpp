#include "graphics/GParticleSystem.h"

#include <memory>
#include <wx/log.h>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "graphics/GParticleEmitter.h"
#include "graphics/SpriteTexture.h"

bool TGParticleSystem::Load(const TOrvaneObject& container)
{
    Clear();
    if (container.IsNull()) {
        return false;
    }
    SetCameraFactors(container.GetFloat(446), container.GetFloat(447));

    TObjectVector records;
    container.GetSortedLinkList(451, records);
    for (const TOrvaneObject* record : records) {
        auto emitter = std::make_unique<TGParticleEmitter>();
        // The scale first: loading steps the emitter.
        emitter->SetProjectionScale(GetProjectionScale());
        emitter->Load(*record);

        auto picture = std::make_unique<TPictureIO>();
        const wxFileName& path = record->GetPath(392);
        if (picture->LoadWithoutPadding(path)) {
            // The drawing binds the page of the texture's first tile only, and a picture without
            // tile border is cut into tiles of at most 256 x 256 pixels.
            const TSpriteTexture* texture = picture->GetTexture();
            if (texture != nullptr && texture->GetTiles().size() > 1) {
                wxLogWarning("The texture \"%s\" of the particle emitter \"%s\" (id: %d) is "
                             "larger than 256 x 256 pixels; only its top-left 256 x 256 pixels "
                             "are drawn.",
                             path.GetFullPath(), record->GetName(),
                             record->GetObjectLink().objectId);
            }
        }
        AddEmitter(std::move(emitter), std::move(picture));
    }
    OwnedPointerVectorClear(records);
    return true;
}
