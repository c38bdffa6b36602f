// The OpenGL renderer's particle drawing: the particle camera, the texture and blend state of an
// emitter (kind 3 mixes two frames of its sheet on two texture units with the combine
// environment) and the vertices of the particle kinds: kind 1 textured quads, kind 2 streaks as
// lines, kind 3 quads one at a time. Kind 0 has no drawing.
#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <wx/log.h>

#include "graphics/GraphicsOGL.h"
#include "graphics/GraphicsOGLCommon.h"
#include "graphics/ParticleSystem.h"

namespace {

// Kind 1: four per particle, drawn as quads.
struct TQuadVertex
{
    uint8_t color[4];
    float x;
    float y;
    float z;
    float u;
    float v;
};
static_assert(sizeof(TQuadVertex) == 24, "the quad vertices are 24 bytes");

// Kind 2: two per particle, drawn as lines.
struct TLineVertex
{
    uint8_t color[4];
    float x;
    float y;
    float z;
};
static_assert(sizeof(TLineVertex) == 16, "the line vertices are 16 bytes");

// The vertices of this many particles are built and drawn at a time, so that no emitter needs a
// block larger than 1.5 MB nor a vertex count beyond GL's int.
constexpr int64_t kParticlesPerBatch = 16384;

// The near plane, far plane, tangent of half the field of view and the focal length of the
// particle camera: a point at depth 0 is 3 units before the eye.
constexpr float kCameraNear = 1.0f;
constexpr float kCameraFar = 1000.0f;
constexpr float kCameraTangent = 2.0f / 3.0f;

// The vertices of one batch of particles, `perParticle` for each; null, with an error, when the
// memory is not there.
template <typename TVertex>
std::unique_ptr<TVertex[]> AllocateBatch(int64_t batch, int64_t perParticle)
{
    std::unique_ptr<TVertex[]> vertices(new (std::nothrow) TVertex[batch * perParticle]);
    if (!vertices) {
        wxLogError("Could not reserve memory for drawing %lld particles.",
                   static_cast<long long>(batch));
    }
    return vertices;
}

// A particle colour (0x00BBGGRR) as red, green, blue bytes with alpha 255: the transparency of
// particles comes from their texture alone.
void ColorBytes(const float* particle, uint8_t* bytes)
{
    const int32_t colour = ReadSlotInt(particle + TParticleEmitter::kColorSlot);
    bytes[0] = static_cast<uint8_t>(colour & 0xFF);
    bytes[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    bytes[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
    bytes[3] = 255;
}

// The GL record of the page that the texture's first tile lies on; null without one.
TGLTexture* FirstTilePage(const TSpriteTexture* texture, const TTexturePage** page)
{
    if (texture == nullptr || texture->GetTiles().empty()) {
        return nullptr;
    }
    const int32_t index = texture->GetTiles().front().pageIndex;
    if (index < 0 || static_cast<size_t>(index) >= g_texturePages.size()) {
        return nullptr;
    }
    if (page != nullptr) {
        *page = g_texturePages[index].get();
    }
    return dynamic_cast<TGLTexture*>(g_texturePages[index]->texture.get());
}

// The corners of a particle's quad, in the order the quads are wound, with the texture
// coordinates of the frame (column, row) of a sheet whose frames are du x dv.
struct TQuadCorners
{
    float x[4];
    float y[4];
    float u[4];
    float v[4];
};

void MakeCorners(const float* particle, float aspect, float column, float row, float du, float dv,
                 TQuadCorners& corners)
{
    const float x = particle[0];
    const float y = particle[1];
    const float w = particle[3];
    const float h = particle[3] / aspect;
    const float u0 = column * du;
    const float u1 = (column + 1.0f) * du;
    const float v0 = row * dv;
    const float v1 = (row + 1.0f) * dv;
    corners = {{x - w, x + w, x + w, x - w},
               {y + h, y + h, y - h, y - h},
               {u0, u1, u1, u0},
               {v0, v0, v1, v1}};
}

// Sets the combine environment of the active unit: function and sources with their operands.
void SetCombine(GLenum rgbFunction, const GLenum (&rgbSources)[3], GLenum alphaFunction,
                const GLenum (&alphaSources)[3], const GLenum (&rgbOperands)[3],
                const GLenum (&alphaOperands)[3])
{
    static const GLenum kRgbSource[3] = {GL_SOURCE0_RGB_ARB, GL_SOURCE1_RGB_ARB,
                                         GL_SOURCE2_RGB_ARB};
    static const GLenum kRgbOperand[3] = {GL_OPERAND0_RGB_ARB, GL_OPERAND1_RGB_ARB,
                                          GL_OPERAND2_RGB_ARB};
    static const GLenum kAlphaSource[3] = {GL_SOURCE0_ALPHA_ARB, GL_SOURCE1_ALPHA_ARB,
                                           GL_SOURCE2_ALPHA_ARB};
    static const GLenum kAlphaOperand[3] = {GL_OPERAND0_ALPHA_ARB, GL_OPERAND1_ALPHA_ARB,
                                            GL_OPERAND2_ALPHA_ARB};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLint>(rgbFunction));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLint>(alphaFunction));
    for (int32_t i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, kRgbSource[i], static_cast<GLint>(rgbSources[i]));
        glTexEnvi(GL_TEXTURE_ENV, kRgbOperand[i], static_cast<GLint>(rgbOperands[i]));
        glTexEnvi(GL_TEXTURE_ENV, kAlphaSource[i], static_cast<GLint>(alphaSources[i]));
        glTexEnvi(GL_TEXTURE_ENV, kAlphaOperand[i], static_cast<GLint>(alphaOperands[i]));
    }
}

// The particles of an emitter in drawing order: the ranks from the last to the first (largest
// depth first) or storage order. Ranks that do not address a live particle are passed over.
class TParticleOrder
{
public:
    TParticleOrder(const float* particles, int64_t live, int64_t stride, const uint32_t* ranks)
        : m_particles(particles), m_live(live), m_stride(stride), m_ranks(ranks)
    {}

    // The next particle; null after the last.
    const float* Next()
    {
        while (m_index < m_live) {
            const int64_t i = m_index++;
            if (m_ranks == nullptr) {
                return m_particles + i * m_stride;
            }
            const int64_t offset = m_ranks[m_live - 1 - i];
            if (offset + m_stride <= m_live * m_stride) {
                return m_particles + offset;
            }
        }
        return nullptr;
    }

private:
    const float* m_particles;
    int64_t m_live;
    int64_t m_stride;
    const uint32_t* m_ranks;
    int64_t m_index = 0;
};

// Kind 1: textured quads of the particles' frames, in batches.
bool DrawQuads(TParticleEmitter& emitter, bool textured, bool sorted)
{
    const TParticleParameters& p = emitter.Parameters();
    const int64_t live = emitter.GetLiveCount();
    const uint32_t* ranks = nullptr;
    if (sorted) {
        ranks = emitter.GetSortedRanks();
        if (ranks == nullptr) {
            return true;
        }
    }
    const float du = 1.0f / static_cast<float>(std::max(p.frameColumns, 1));
    const float dv = 1.0f / static_cast<float>(std::max(p.frameRows, 1));
    const float aspect = emitter.GetFrameAspect();
    const int64_t batch = std::min(live, kParticlesPerBatch);
    const std::unique_ptr<TQuadVertex[]> vertices = AllocateBatch<TQuadVertex>(batch, 4);
    if (!vertices) {
        return false;
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TQuadVertex), vertices[0].color);
    glVertexPointer(3, GL_FLOAT, sizeof(TQuadVertex), &vertices[0].x);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(TQuadVertex), &vertices[0].u);
    }
    TParticleOrder order(emitter.GetParticles(), live, emitter.GetFloatsPerParticle(), ranks);
    for (;;) {
        int64_t count = 0;
        while (count < batch) {
            const float* particle = order.Next();
            if (particle == nullptr) {
                break;
            }
            TQuadCorners corners;
            MakeCorners(particle, aspect, particle[5], particle[6], du, dv, corners);
            uint8_t color[4];
            ColorBytes(particle, color);
            TQuadVertex* quad = vertices.get() + count * 4;
            for (int32_t corner = 0; corner < 4; ++corner) {
                std::memcpy(quad[corner].color, color, sizeof(color));
                quad[corner].x = corners.x[corner];
                quad[corner].y = corners.y[corner];
                quad[corner].z = particle[2];
                quad[corner].u = corners.u[corner];
                quad[corner].v = corners.v[corner];
            }
            ++count;
        }
        if (count == 0) {
            break;
        }
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(count * 4));
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    return true;
}

// Kind 2: a line from each particle's previous to its current position, in storage order.
bool DrawStreaks(TParticleEmitter& emitter)
{
    const int64_t live = emitter.GetLiveCount();
    const int64_t batch = std::min(live, kParticlesPerBatch);
    const std::unique_ptr<TLineVertex[]> vertices = AllocateBatch<TLineVertex>(batch, 2);
    if (!vertices) {
        return false;
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TLineVertex), vertices[0].color);
    glVertexPointer(3, GL_FLOAT, sizeof(TLineVertex), &vertices[0].x);
    TParticleOrder order(emitter.GetParticles(), live, emitter.GetFloatsPerParticle(), nullptr);
    for (;;) {
        int64_t count = 0;
        while (count < batch) {
            const float* particle = order.Next();
            if (particle == nullptr) {
                break;
            }
            TLineVertex* line = vertices.get() + count * 2;
            ColorBytes(particle, line[0].color);
            std::memcpy(line[1].color, line[0].color, sizeof(line[0].color));
            line[0].x = particle[0];
            line[0].y = particle[1];
            line[0].z = particle[2];
            line[1].x = particle[5];
            line[1].y = particle[6];
            line[1].z = particle[7];
            ++count;
        }
        if (count == 0) {
            break;
        }
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count * 2));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    return true;
}

// Kind 3: one quad at a time in storage order, unit 0 sampling frame B and unit 1 frame A, mixed
// by the particle's blend factor through unit 0's environment colour.
void DrawMixedFrames(TParticleEmitter& emitter)
{
    // The drawing does not use the order, but asking for it keeps it current.
    if (emitter.GetSortedRanks() == nullptr) {
        return;
    }
    const TParticleParameters& p = emitter.Parameters();
    const float du = 1.0f / static_cast<float>(std::max(p.frameColumns, 1));
    const float dv = 1.0f / static_cast<float>(std::max(p.frameRows, 1));
    const float aspect = emitter.GetFrameAspect();
    TParticleOrder order(emitter.GetParticles(), emitter.GetLiveCount(),
                         emitter.GetFloatsPerParticle(), nullptr);
    while (const float* particle = order.Next()) {
        uint8_t color[4];
        ColorBytes(particle, color);
        glColor4ub(color[0], color[1], color[2], color[3]);
        const uint32_t blend = static_cast<uint32_t>(ReadSlotInt(particle + 5));
        const GLfloat factor[4] = {
            static_cast<float>(blend & 0xFF) / 255.0f,
            static_cast<float>((blend >> 8) & 0xFF) / 255.0f,
            static_cast<float>((blend >> 16) & 0xFF) / 255.0f,
            static_cast<float>((blend >> 24) & 0xFF) / 255.0f,
        };
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        TQuadCorners frameA;
        TQuadCorners frameB;
        MakeCorners(particle, aspect, particle[6], particle[7], du, dv, frameA);
        MakeCorners(particle, aspect, particle[8], particle[9], du, dv, frameB);
        glBegin(GL_QUADS);
        for (int32_t corner = 0; corner < 4; ++corner) {
            glMultiTexCoord2fARB(GL_TEXTURE0_ARB, frameB.u[corner], frameB.v[corner]);
            glMultiTexCoord2fARB(GL_TEXTURE1_ARB, frameA.u[corner], frameA.v[corner]);
            glVertex3f(frameB.x[corner], frameB.y[corner], particle[2]);
        }
        glEnd();
    }
}

} // namespace

bool TGraphicsOGL::DrawParticleSystem(TParticleSystem* system, void* extra)
{
    if (system == nullptr) {
        return false;
    }
    m_projectionKind = 0;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    system->GetViewSize(viewWidth, viewHeight);
    for (size_t i = 0; i < system->GetEmitterCount(); ++i) {
        const TPictureIO* picture = system->GetPicture(i);
        TSpriteTexture* texture = picture != nullptr ? picture->GetTexture() : nullptr;
        // An emitter that cannot be drawn ends the system's drawing for this frame.
        if (!DrawParticleEmitter(system->GetEmitter(i), texture, extra, system->GetViewOffsetX(),
                                 system->GetViewOffsetY(), viewWidth, viewHeight)) {
            return false;
        }
    }
    return true;
}

bool TGraphicsOGL::DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture,
                                       void* /*extra*/, float viewOffsetX, float viewOffsetY,
                                       float viewWidth, float viewHeight)
{
    if (emitter == nullptr) {
        return false;
    }
    if (emitter->GetLiveCount() <= 0 || emitter->GetParticles() == nullptr) {
        return true;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The camera's modelview matrix of an earlier emitter went with its pop: build it again.
    m_projectionKind = 0;
    SetProjection(2);
    // The view's centre becomes the camera's axis; the scale takes pixels to world units.
    const float scale = emitter->GetProjectionScale();
    glTranslatef(-(viewOffsetX + viewWidth / 2.0f) * scale,
                 -(viewOffsetY - viewHeight / 2.0f) * scale, 0.0f);

    bool textured = false;
    if (!BindEmitterTexture(emitter, texture, textured)) {
        SetProjection(1);
        SetupMultitexture();
        glPopMatrix();
        return false;
    }
    const int32_t kind = emitter->GetKind();
    if (kind != 2 && texture != nullptr) {
        const TTexturePage* page = nullptr;
        const int32_t columns = std::max(emitter->Parameters().frameColumns, 1);
        const int32_t rows = std::max(emitter->Parameters().frameRows, 1);
        // An aspect that is not positive (no page) keeps the previous one.
        float aspect = 0.0f;
        if (FirstTilePage(texture, &page) != nullptr && page->height > 0.0f) {
            aspect = (page->width / static_cast<float>(columns)) /
                     (page->height / static_cast<float>(rows));
        }
        emitter->SetFrameAspect(aspect);
    }

    bool result = true;
    if (kind == 1) {
        result = DrawQuads(*emitter, textured, emitter->Parameters().blendMode == 0);
    } else if (kind == 2) {
        result = DrawStreaks(*emitter);
    } else if (kind == 3) {
        DrawMixedFrames(*emitter);
    }

    SetProjection(1);
    SetupMultitexture();
    glPopMatrix();
    OglLogError("drawing particles");
    return result;
}

void TGraphicsOGL::SetProjection(int32_t kind)
{
    if (kind == m_projectionKind) {
        return;
    }
    m_projectionKind = kind;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (kind == 1) {
        glOrtho(0.0, m_renderWidth, m_renderHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    } else if (kind == 2) {
        // The identity with w' = w + 3 z.
        static const GLfloat kProjection[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                0.0f, 0.0f, 1.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        glLoadMatrixf(kProjection);
        // The perspective of the camera, with the viewport and the orthographic matrix of half
        // the render size reduced to what they leave: x scaled by height / width. (x, y, z) goes
        // to (1.5 (H / W) x, 1.5 y, k z + 1, -k z) with k = 1000 / 999, so that at depth 0 a world
        // unit is a quarter of the render height.
        TMatrix4 perspective;
        perspective.SetPerspective(kCameraNear, kCameraFar, kCameraTangent);
        TMatrix4 camera;
        if (m_renderWidth > 0) {
            camera.m[0] = static_cast<float>(m_renderHeight) / static_cast<float>(m_renderWidth);
        }
        camera.Multiply(perspective);
        // TMatrix4 is row-major; GL reads columns.
        GLfloat columns[16];
        for (int32_t row = 0; row < 4; ++row) {
            for (int32_t column = 0; column < 4; ++column) {
                columns[column * 4 + row] = camera.At(row, column);
            }
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(columns);
    } else {
        glMatrixMode(GL_MODELVIEW);
    }
}

bool TGraphicsOGL::BindEmitterTexture(TParticleEmitter* emitter, TSpriteTexture* texture,
                                      bool& textured)
{
    textured = false;
    if (emitter == nullptr) {
        return false;
    }
    const int32_t kind = emitter->GetKind();
    TGLTexture* record = kind != 2 ? FirstTilePage(texture, nullptr) : nullptr;
    if (kind == 3 && record == nullptr) {
        return false;
    }
    if (record != nullptr) {
        const bool multitexture = IsExtensionSupported("GL_ARB_multitexture");
        if (kind == 3 && !multitexture) {
            return false;
        }
        // Pages go to GL at their first draw after a change.
        if (record->slot != nullptr && record->slot->texture == record && record->slot->dirty) {
            UploadPage(*record->slot);
        }
        if (multitexture) {
            glActiveTextureARB(GL_TEXTURE0_ARB);
        }
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, record->name);
        textured = true;
        if (kind == 3) {
            // Unit 0: frame B (its own sample) and frame A (unit 1's sample) mixed by the
            // environment colour: B f + A (1 - f).
            SetCombine(GL_INTERPOLATE_ARB, {GL_TEXTURE, GL_TEXTURE1_ARB, GL_CONSTANT_ARB},
                       GL_INTERPOLATE_ARB, {GL_TEXTURE, GL_TEXTURE1_ARB, GL_CONSTANT_ARB},
                       {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_COLOR},
                       {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA});
            // Unit 1: the mix times the vertex colour; alpha is frame A's own times the mix.
            glActiveTextureARB(GL_TEXTURE1_ARB);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, record->name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            SetCombine(GL_MODULATE, {GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB, GL_CONSTANT_ARB},
                       GL_MODULATE, {GL_TEXTURE, GL_PREVIOUS_ARB, GL_CONSTANT_ARB},
                       {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_COLOR},
                       {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA});
            glActiveTextureARB(GL_TEXTURE0_ARB);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    switch (emitter->Parameters().blendMode) {
    case 1:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case 2:
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        break;
    default:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
    return true;
}

void TGraphicsOGL::SetupMultitexture()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (IsExtensionSupported("GL_ARB_multitexture")) {
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        SetCombine(GL_MODULATE, {GL_TEXTURE, GL_PREVIOUS_ARB, GL_CONSTANT_ARB}, GL_MODULATE,
                   {GL_TEXTURE, GL_PREVIOUS_ARB, GL_CONSTANT_ARB},
                   {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_COLOR},
                   {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA});
    }
    // The 2D drawing expects texturing on, also after a streak or untextured emitter on a
    // driver without multitexturing.
    glEnable(GL_TEXTURE_2D);
}
