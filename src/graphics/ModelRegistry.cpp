/*
 * Keeps the loaded models in a map keyed by UTF-8 path, inside one file-wide registry made on
 * demand. LoadModel adds an entry, CreateAnimation asks that model for a handle, and
 * ReleaseAnimation erases the entry with its last handle. The map owns the models, so pointers
 * from LoadModel and FindModel are valid only as long as their entry.
 */
#include "graphics/ModelRegistry.h"

#include <GL/glew.h>
#include <wx/log.h>

#include "data/OrvaneObject.h"
#include "graphics/Model3D.h"
#include "graphics/ModelAnimation.h"
#include "graphics/ModelGL.h"
#include "platform/StartupSteps.h"

namespace {

std::unique_ptr<TModelRegistry> g_modelRegistry;

std::string KeyOf(const wxString& path)
{
    return path.utf8_string();
}

} // namespace

TModelRegistry::TModelRegistry()
{
    m_models.reserve(100);
}

TModelRegistry::~TModelRegistry() = default;

bool TModelRegistry::Contains(const wxString& path) const
{
    return m_models.count(KeyOf(path)) != 0;
}

TModel3D* TModelRegistry::LoadModel(const wxString& path, const TOrvaneObject& outfit)
{
    if (TModel3D* existing = FindModel(path)) {
        return existing;
    }
    TStartupStepTimer step(TStartupStep::Models);
    auto model = std::make_unique<TModel3D>(outfit);
    // The model joins the map only after a successful load; on failure the unique_ptr deletes it.
    if (!model->Load()) {
        return nullptr;
    }
    // Taken before the move empties model; moving the pointer leaves the object in place.
    TModel3D* raw = model.get();
    m_models.emplace(KeyOf(path), std::move(model));
    return raw;
}

TModel3D* TModelRegistry::FindModel(const wxString& path) const
{
    const auto found = m_models.find(KeyOf(path));
    return found != m_models.end() ? found->second.get() : nullptr;
}

TModelAnimation* TModelRegistry::CreateAnimation(const wxString& path, int32_t index)
{
    TModel3D* model = FindModel(path);
    return model != nullptr ? model->CreateAnimation(index) : nullptr;
}

void TModelRegistry::ReleaseAnimation(TModelAnimation* animation)
{
    if (animation == nullptr) {
        return;
    }
    // Asked before RemoveAnimation, which deletes the handle.
    TModel3D* model = animation->GetModel();
    if (model == nullptr) {
        delete animation;
        return;
    }
    if (model->RemoveAnimation(animation) == 0) {
        // The model's entry, whatever text the caller registered it under.
        for (auto entry = m_models.begin(); entry != m_models.end(); ++entry) {
            if (entry->second.get() == model) {
                // Erasing deletes the model and invalidates the iterator, so the loop has to stop
                // here.
                m_models.erase(entry);
                break;
            }
        }
    }
}

void TModelRegistry::UnloadModel(const wxString& path)
{
    // Erases the model whatever handles are left on it; an unknown path changes nothing.
    m_models.erase(KeyOf(path));
}

TModelRegistry* GetModelRegistry()
{
    if (g_modelRegistry == nullptr) {
        g_modelRegistry = std::make_unique<TModelRegistry>();
        if (!CheckModelSupport()) {
            g_modelRegistry.reset();
        }
    }
    return g_modelRegistry.get();
}

void DestroyModelRegistry()
{
    g_modelRegistry.reset();
}

bool CheckModelSupport()
{
    static const char* const kExtensions[] = {
        "GL_EXT_framebuffer_object", "GL_EXT_framebuffer_sRGB", "GL_EXT_vertex_array",
        "GL_ARB_vertex_program",     "GL_ARB_fragment_program", "GL_ARB_vertex_buffer_object"};
    for (const char* extension : kExtensions) {
        if (!HasGLExtension(extension)) {
            wxLogWarning("%s is not supported, 3D models cannot be displayed.", extension);
            return false;
        }
    }
    glEnable(GL_MULTISAMPLE);
    glClearDepth(1.0);
    // Mirroring one axis reverses a triangle's winding; the models are drawn flipped vertically,
    // so front faces are taken as clockwise.
    glFrontFace(GL_CW);
    // LogGLErrors is true when an error was pending, so the result is inverted: an error counts as
    // no support.
    return !LogGLErrors();
}
