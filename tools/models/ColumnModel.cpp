/*
 * Builds a small skinned test model as a single glTF 2.0 text: a column of two boxes, one above
 * the other, each following its own joint. AddBoxFaces lists the faces, and MakeColumnGltf deals
 * them out to the materials and turns each share into vertex data. TGltfBuffer collects that data
 * and returns accessor indexes, which are put into the JSON for meshes, skin and animations. The
 * buffer's own lists and its Base64 text are written last, when nothing more is added.
 * WriteColumnGltf puts the result into a file.
 */
#include "models/ColumnModel.h"

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using TVec3 = std::array<float, 3>;

// The binary buffer and the accessor list being written.
class TGltfBuffer
{
public:
    // Appends the values as one buffer view and accessor; returns the accessor index.
    template <class T>
    int32_t Add(const std::vector<T>& values, int32_t componentType, const char* type,
                int32_t count, const std::string& extra = std::string(), int32_t target = 0)
    {
        // glTF wants the data aligned to its component size, and 4 covers floats. After 6 bytes,
        // two zeros are added and the next view starts at 8; the padding belongs to no view.
        while (m_bytes.size() % 4 != 0) {
            m_bytes.push_back(0);
        }
        const size_t offset = m_bytes.size();
        const size_t length = values.size() * sizeof(T);
        m_bytes.resize(offset + length);
        std::memcpy(m_bytes.data() + offset, values.data(), length);
        std::ostringstream view;
        view << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << length;
        // A target of 0 leaves the property out, as for the matrices and animation data, which are
        // not vertex or index data.
        if (target != 0) {
            view << ",\"target\":" << target;
        }
        view << "}";
        m_views.push_back(view.str());
        // The count is in elements, not in single numbers: 4 vertices of type VEC3 come from 12
        // floats. It is written as given, so the caller has to keep it in step with the values.
        std::ostringstream accessor;
        accessor << "{\"bufferView\":" << m_views.size() - 1
                 << ",\"componentType\":" << componentType << ",\"count\":" << count
                 << ",\"type\":\"" << type << "\"" << extra << "}";
        m_accessors.push_back(accessor.str());
        // Each call adds one view and one accessor, so both lists grow together and the returned
        // index also names the view.
        return static_cast<int32_t>(m_accessors.size() - 1);
    }

    std::string Views() const { return Join(m_views); }
    std::string Accessors() const { return Join(m_accessors); }
    size_t Size() const { return m_bytes.size(); }
    std::string Base64() const
    {
        static const char kDigits[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text;
        // Three bytes become four digits of 6 bits each. Missing bytes at the end count as 0 and
        // their digits are replaced by equals signs: the single byte 1 gives "AQ==".
        for (size_t i = 0; i < m_bytes.size(); i += 3) {
            const uint32_t b0 = m_bytes[i];
            const uint32_t b1 = i + 1 < m_bytes.size() ? m_bytes[i + 1] : 0;
            const uint32_t b2 = i + 2 < m_bytes.size() ? m_bytes[i + 2] : 0;
            const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
            text += kDigits[(triple >> 18) & 63];
            text += kDigits[(triple >> 12) & 63];
            text += i + 1 < m_bytes.size() ? kDigits[(triple >> 6) & 63] : '=';
            text += i + 2 < m_bytes.size() ? kDigits[triple & 63] : '=';
        }
        return text;
    }

private:
    static std::string Join(const std::vector<std::string>& parts)
    {
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i) {
            // The comma goes before every part but the first, since JSON allows none after the
            // last. An empty list gives an empty text.
            text += (i == 0 ? "" : ",") + parts[i];
        }
        return text;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<std::string> m_views;
    std::vector<std::string> m_accessors;
};

// A flat rectangle whose corners are the centre plus or minus u and v, so u and v are half edges.
// Their cross product u x v must point along the normal, or the corner order used later would turn
// the face inside out.
struct TFace
{
    TVec3 centre;
    TVec3 normal;
    TVec3 u;
    TVec3 v;
    // An index into the skin's joint list and not a node number: 0 is the hip, 1 the chest.
    uint8_t joint;
};

constexpr int32_t kFloat = 5126;
constexpr int32_t kUnsignedByte = 5121;
constexpr int32_t kUnsignedShort = 5123;

// The faces of the box [-hx, hx] x [y0, y1] x [-hz, hz] except the one named by skip (+1 the top,
// -1 the bottom), each wound counter-clockwise seen from outside.
void AddBoxFaces(std::vector<TFace>& faces, float hx, float hz, float y0, float y1, int skip,
                 uint8_t joint)
{
    // The centre and half height turn the range into the form TFace needs: y0 = 1 and y1 = 2 give
    // cy = 1.5 and hy = 0.5. The sides do not depend on skip, so a box has five faces with a skip
    // of 1 or -1 and six with any other value.
    const float cy = (y0 + y1) / 2.0f;
    const float hy = (y1 - y0) / 2.0f;
    faces.push_back({{0, cy, hz}, {0, 0, 1}, {hx, 0, 0}, {0, hy, 0}, joint});
    faces.push_back({{0, cy, -hz}, {0, 0, -1}, {-hx, 0, 0}, {0, hy, 0}, joint});
    faces.push_back({{hx, cy, 0}, {1, 0, 0}, {0, 0, -hz}, {0, hy, 0}, joint});
    faces.push_back({{-hx, cy, 0}, {-1, 0, 0}, {0, 0, hz}, {0, hy, 0}, joint});
    if (skip != 1) {
        faces.push_back({{0, y1, 0}, {0, 1, 0}, {hx, 0, 0}, {0, 0, -hz}, joint});
    }
    if (skip != -1) {
        faces.push_back({{0, y0, 0}, {0, -1, 0}, {hx, 0, 0}, {0, 0, hz}, joint});
    }
}

std::string FloatList(const std::vector<float>& values)
{
    std::ostringstream text;
    for (size_t i = 0; i < values.size(); ++i) {
        text << (i == 0 ? "" : ",") << values[i];
    }
    return text.str();
}

} // namespace

std::string MakeColumnGltf(const TColumnModel& model)
{
    std::vector<TFace> faces;
    const float lift = model.lift;
    // The lower box leaves out its top and the upper one its bottom, so no faces lie inside the
    // column where they meet at lift + 1. Together they give 10 faces.
    AddBoxFaces(faces, model.halfWidth, model.halfDepth, lift, lift + 1.0f, 1, 0);
    AddBoxFaces(faces, model.halfWidth, model.halfDepth, lift + 1.0f, lift + 2.0f, -1, 1);
    // The number is also the step of the face loop below. Zero and negative values become 1, so at
    // least one primitive is written.
    const int32_t materials = model.materials < 1 ? 1 : model.materials;

    TGltfBuffer buffer;
    std::vector<std::string> primitives;
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int32_t material = 0; material < materials; ++material) {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<float> texCoords;
        std::vector<uint8_t> joints;
        std::vector<float> weights;
        std::vector<uint16_t> indices;
        // Faces are dealt out in turn: with 3 materials, material 1 gets faces 1, 4 and 7, and the
        // 10 faces are split 4, 3 and 3.
        for (size_t f = static_cast<size_t>(material); f < faces.size(); f += materials) {
            const TFace& face = faces[f];
            // The vectors start empty for each material, so indexes count from the first vertex of
            // this primitive.
            const uint16_t base = static_cast<uint16_t>(positions.size() / 3);
            for (const auto& corner : kCorners) {
                for (int axis = 0; axis < 3; ++axis) {
                    // For the front face of a box with half width and half depth 0.5 from y 0 to
                    // 1, the corner (-1, -1) gives (-0.5, 0, 0.5) and (1, 1) gives (0.5, 1, 0.5).
                    positions.push_back(face.centre[axis] + corner[0] * face.u[axis] +
                                        corner[1] * face.v[axis]);
                    normals.push_back(face.normal[axis]);
                }
                // Maps the corner values -1 and 1 to 0 and 1, so every face shows the whole
                // texture.
                texCoords.push_back((corner[0] + 1.0f) / 2.0f);
                texCoords.push_back((corner[1] + 1.0f) / 2.0f);
                joints.insert(joints.end(), {face.joint, 0, 0, 0});
                // The full weight is on the first joint, so each box moves rigidly and the other
                // three slots have no effect.
                weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
            }
            // Two triangles share the diagonal from corner 0 to corner 2. The second face has base
            // 4 and gives 4, 5, 6 and 4, 6, 7.
            indices.insert(indices.end(),
                           {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                            base, static_cast<uint16_t>(base + 2),
                            static_cast<uint16_t>(base + 3)});
        }
        const int32_t vertices = static_cast<int32_t>(positions.size() / 3);
        // glTF requires the bounds for positions. The start values lie far outside the model, so
        // the first vertex replaces them on every axis, and i % 3 picks the axis.
        std::vector<float> low = {1e9f, 1e9f, 1e9f};
        std::vector<float> high = {-1e9f, -1e9f, -1e9f};
        for (size_t i = 0; i < positions.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], positions[i]);
            high[i % 3] = std::max(high[i % 3], positions[i]);
        }
        const int32_t position = buffer.Add(
            positions, kFloat, "VEC3", vertices,
            ",\"min\":[" + FloatList(low) + "],\"max\":[" + FloatList(high) + "]", 34962);
        const int32_t normal = buffer.Add(normals, kFloat, "VEC3", vertices, "", 34962);
        const int32_t texCoord = buffer.Add(texCoords, kFloat, "VEC2", vertices, "", 34962);
        const int32_t joint = buffer.Add(joints, kUnsignedByte, "VEC4", vertices, "", 34962);
        const int32_t weight = buffer.Add(weights, kFloat, "VEC4", vertices, "", 34962);
        const int32_t index = buffer.Add(indices, kUnsignedShort, "SCALAR",
                                         static_cast<int32_t>(indices.size()), "", 34963);
        std::ostringstream primitive;
        primitive << "{\"attributes\":{\"POSITION\":" << position << ",\"NORMAL\":" << normal;
        // Only the attribute is left out. The coordinates are in the buffer either way, so the
        // accessor numbers are the same with and without them.
        if (model.texCoords) {
            primitive << ",\"TEXCOORD_0\":" << texCoord;
        }
        primitive << ",\"JOINTS_0\":" << joint << ",\"WEIGHTS_0\":" << weight
                  << "},\"indices\":" << index << ",\"material\":" << material << "}";
        primitives.push_back(primitive.str());
    }

    // Matrices are stored column by column, so the translation is in the last four numbers. The
    // first is the identity for the hip; the second moves y by -1, undoing the chest's offset from
    // the hip.
    const std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const int32_t bind = buffer.Add(inverseBind, kFloat, "MAT4", 2);
    const int32_t swayTimes = buffer.Add(std::vector<float>{0.0f, 1.0f, 2.0f}, kFloat, "SCALAR", 3,
                                         ",\"min\":[0],\"max\":[2]");
    // An animated translation replaces the node's own, so each key repeats the chest's height of
    // 1. The chest goes from x = 0 to sway at second 1 and back at second 2; halfway, at 0.5, it
    // is at sway / 2.
    const int32_t swayValues =
        buffer.Add(std::vector<float>{0.0f, 1.0f, 0.0f, model.sway, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                   kFloat, "VEC3", 3);
    const int32_t leanTimes =
        buffer.Add(std::vector<float>{0.0f, 2.0f}, kFloat, "SCALAR", 2, ",\"min\":[0],\"max\":[2]");
    // Both keys are equal, so the chest stays at -sway for the whole two seconds.
    const int32_t leanValues = buffer.Add(
        std::vector<float>{-model.sway, 1.0f, 0.0f, -model.sway, 1.0f, 0.0f}, kFloat, "VEC3", 2);

    std::ostringstream text;
    // The numbers in this text depend on the order of the nodes: 0 is the body, 1 the hip and 2
    // the chest. The skin's joints and the animation targets use them, so a node put in between
    // would shift them.
    text << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0,1]}],"
         << "\"nodes\":[{\"name\":\"body\",\"mesh\":0,\"skin\":0},"
         << "{\"name\":\"hip\",\"translation\":[0," << lift << ",0],\"children\":[2]},"
         << "{\"name\":\"chest\",\"translation\":[0,1,0]}],"
         << "\"skins\":[{\"joints\":[1,2],\"inverseBindMatrices\":" << bind << "}],"
         << "\"meshes\":[{\"name\":\"column\",\"primitives\":[";
    for (size_t i = 0; i < primitives.size(); ++i) {
        text << (i == 0 ? "" : ",") << primitives[i];
    }
    text << "]}],\"materials\":[";
    // Green drops by 0.1 with each material, so material 3 has 0.7 and the materials can be told
    // apart by colour.
    for (int32_t material = 0; material < materials; ++material) {
        text << (material == 0 ? "" : ",") << "{\"name\":\"material" << material
             << "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1," << 1.0f - 0.1f * material
             << ",1,1]}}";
    }
    text << "],\"animations\":[{\"name\":\"sway\",\"channels\":[{\"sampler\":0,\"target\":"
         << "{\"node\":2,\"path\":\"translation\"}}],\"samplers\":[{\"input\":" << swayTimes
         << ",\"output\":" << swayValues << ",\"interpolation\":\"LINEAR\"}]}";
    // The key data of this animation is in the buffer even when it is not written here, so the
    // switch changes only this list.
    if (model.secondAnimation) {
        text << ",{\"name\":\"lean\",\"channels\":[{\"sampler\":0,\"target\":"
             << "{\"node\":2,\"path\":\"translation\"}}],\"samplers\":[{\"input\":" << leanTimes
             << ",\"output\":" << leanValues << ",\"interpolation\":\"LINEAR\"}]}";
    }
    text << "],\"buffers\":[{\"byteLength\":" << buffer.Size()
         << ",\"uri\":\"data:application/octet-stream;base64," << buffer.Base64() << "\"}],"
         << "\"bufferViews\":[" << buffer.Views() << "],\"accessors\":[" << buffer.Accessors()
         << "]}";
    return text.str();
}

bool WriteColumnGltf(const std::string& path, const TColumnModel& model)
{
    // A file that cannot be opened leaves the stream in a failed state, so the text is discarded
    // and the result is false.
    std::ofstream file(path, std::ios::binary);
    file << MakeColumnGltf(model);
    return static_cast<bool>(file);
}
