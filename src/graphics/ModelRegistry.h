// The 3D models of the running game, loaded once per model file and shared by every animation
// that plays them: the registry hands out animation handles and unloads a model when its last
// handle is released. One registry exists while the driver can draw models; it owns the models.
// Main thread only, with the GL context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <wx/string.h>

class TModel3D;
class TModelAnimation;
class TOrvaneObject;

class TModelRegistry
{
public:
    TModelRegistry();
    // Deletes the models; handles still held lose their model.
    ~TModelRegistry();
    TModelRegistry(const TModelRegistry&) = delete;
    TModelRegistry& operator=(const TModelRegistry&) = delete;

    bool Contains(const wxString& path) const;
    // Loads the outfit's model and registers it under the path; null (nothing registered) when
    // the load fails. A path already registered keeps its model, which is returned.
    TModel3D* LoadModel(const wxString& path, const TOrvaneObject& outfit);
    // The registered model, or null.
    TModel3D* FindModel(const wxString& path) const;
    // A handle on animation index of the model registered under the path; null without one.
    TModelAnimation* CreateAnimation(const wxString& path, int32_t index);
    // Ends a handle: its model deletes it and is unloaded when no handle is left. A handle whose
    // model is already gone is deleted here. The handle must not be used afterwards.
    void ReleaseAnimation(TModelAnimation* animation);
    // Deletes the model registered under the path.
    void UnloadModel(const wxString& path);
    size_t GetModelCount() const { return m_models.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<TModel3D>> m_models;
};

// The registry, made on first use after the driver passed CheckModelSupport; null when it does
// not (the next call checks and logs again).
TModelRegistry* GetModelRegistry();
// Deletes the registry and its models (game shutdown). Call it while the renderer still exists:
// the models give their render targets back to it.
void DestroyModelRegistry();
// Whether the driver has the extensions 3D models need; the first one missing is logged. Sets
// up multisampling, the clear depth and clockwise front faces.
bool CheckModelSupport();
