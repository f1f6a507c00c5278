// Reading glTF 2.0 models with tinygltf into the engine's meshes and clips, and making objects
// of them. Every index and byte range in the file is checked: a damaged model is refused with a
// message, never read past its buffers.
#include "px/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "model_data.h"
#include "px/log.h"

namespace px {
namespace {

namespace fs = std::filesystem;

// glTF's +X is the model's left; ours is its right.
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
// A reflection across X leaves a turn about X as it is and reverses turns about Y and Z, so only y
// and z change sign. A 90 degree turn about Y becomes one of -90 degrees.
Quaternion Mirror(const Quaternion& q) { return Quaternion(q.w, q.x, -q.y, -q.z); }
// Takes a point back to the file's space, applies the matrix there and mirrors the result. Since s
// is its own inverse, the mirror of a product is the product of the mirrors, so nodes can be
// mirrored one by one. A translation of (2, 0, 0) becomes (-2, 0, 0), while a scale is unchanged.
Matrix4 Mirror(const Matrix4& m) {
  const Matrix4 s = glm::scale(Matrix4(1.f), Vector3(-1.f, 1.f, 1.f));
  return s * m * s;
}

// Turns accessors, primitives and animations into the engine's data for ReadGltf. It only refers
// to the parsed glTF, which has to outlive it.
struct Reader {
  const tinygltf::Model& gltf;
  std::string error;

  // Keeps the first message only. A caller may therefore fail again with a broader message after
  // Floats has failed, and the more exact one survives. Returning false lets a check end in one
  // statement.
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // The accessor's elements as floats, `width` components each (normalised integers scaled to
  // 0..1, plain integers as their values).
  bool Floats(int index, int width, std::vector<float>& out) {
    // A negative index is refused too, so the -1 that stands for a missing attribute can be passed
    // straight in and fails here.
    if (index < 0 || index >= int(gltf.accessors.size())) return Fail("an accessor index is out of range");
    const tinygltf::Accessor& a = gltf.accessors[std::size_t(index)];
    if (a.sparse.isSparse) return Fail("sparse accessors are not read");
    if (tinygltf::GetNumComponentsInType(std::uint32_t(a.type)) != width) return Fail("an accessor has the wrong type");
    if (a.bufferView < 0 || a.bufferView >= int(gltf.bufferViews.size())) return Fail("a buffer view index is out of range");
    const tinygltf::BufferView& view = gltf.bufferViews[std::size_t(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= int(gltf.buffers.size())) return Fail("a buffer index is out of range");
    const std::vector<unsigned char>& data = gltf.buffers[std::size_t(view.buffer)].data;
    const int componentBytes = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    if (componentBytes <= 0) return Fail("an accessor has an unknown component type");
    const std::size_t element = std::size_t(componentBytes) * std::size_t(width);
    // A stride of zero means the elements are packed, so the step is the element's own size: 12
    // bytes for three floats.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: three elements of 12 bytes
    // with a stride of 16 end at 16 * 2 + 12 = 44. The sum is held against the buffer and against
    // the view. An empty accessor skips the test, because count - 1 would wrap around.
    if (a.count > 0 && (start + stride * (a.count - 1) + element > data.size() ||
                        a.byteOffset + stride * (a.count - 1) + element > view.byteLength))
      return Fail("an accessor reaches past its buffer");
    // The old contents are replaced, so callers can reuse one vector, and its size divided by
    // `width` is the element count.
    out.resize(a.count * std::size_t(width));
    for (std::size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = data.data() + start + stride * i;
      for (int c = 0; c < width; ++c) {
        const unsigned char* q = p + std::size_t(c * componentBytes);
        float v = 0.f;
        switch (a.componentType) {
          // Copied byte by byte, since nothing here guarantees that the value is aligned for a
          // float.
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
          // A byte of 51 reads as 0.2 when normalised and as 51 when not. Colours and weights may
          // use the first form, joint numbers need the second.
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = float(*q) / (a.normalized ? 255.f : 1.f); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t s = 0;
            std::memcpy(&s, q, 2);
            v = float(s) / (a.normalized ? 65535.f : 1.f);
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u = 0;
            std::memcpy(&u, q, 4);
            v = float(u);
            break;
          }
          // Signed integers and doubles have a known size, so they pass the size check above and
          // are turned away here.
          default: return Fail("an accessor has a component type the reader does not take");
        }
        // Infinities are refused as well. The range tests and integer casts in Indices and
        // Primitive rely on this, as a NaN would slip through a comparison such as `< 0`.
        if (!std::isfinite(v)) return Fail("an accessor holds a value that is not a number");
        out[i * std::size_t(width) + std::size_t(c)] = v;
      }
    }
    return true;
  }

  // Reads the indices through Floats, so they get the same range checks as other data, then holds
  // each against the primitive's vertex count. With no vertices, any index fails; an empty index
  // list passes and gives no triangles.
  bool Indices(int index, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
    std::vector<float> raw;
    if (!Floats(index, 1, raw)) return false;
    out.resize(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // The sign is tested first because converting a negative float to an unsigned integer is
      // undefined. The other component types are unsigned, so only a float accessor can bring one.
      if (raw[i] < 0.f || std::size_t(raw[i]) >= vertexCount) return Fail("a triangle names a vertex that is not there");
      out[i] = std::uint32_t(raw[i]);
    }
    if (out.size() % 3 != 0) return Fail("a primitive's indices are not whole triangles");
    return true;
  }

  // Positions are read first and fix the vertex count that the other attributes and the indices
  // must match. `out` receives its mesh only at the end, so a failed primitive never hands over a
  // half-filled one.
  bool Primitive(const tinygltf::Primitive& p, ModelPrimitive& out) {
    // A mode of -1 is what tinygltf's primitive holds when none was set, and it counts as
    // triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return Fail("only triangles are read");
    auto attr = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    auto mesh = std::make_shared<Mesh>();
    // Scratch shared by the attributes below: each Floats call overwrites it, so its values must
    // be copied into the mesh before the next read.
    std::vector<float> f;
    if (attr("POSITION") < 0) return Fail("a primitive has no positions");
    if (!Floats(attr("POSITION"), 3, f)) return false;
    const std::size_t n = f.size() / 3;
    mesh->positions.resize(n);
    for (std::size_t i = 0; i < n; ++i) mesh->positions[i] = Mirror(Vector3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
    if (attr("NORMAL") >= 0) {
      if (!Floats(attr("NORMAL"), 3, f) || f.size() != n * 3) return Fail("a primitive's normals do not match its positions");
      mesh->normals.resize(n);
      for (std::size_t i = 0; i < n; ++i) mesh->normals[i] = Mirror(Vector3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
    }
    if (attr("COLOR_0") >= 0) {
      // The type is needed before Floats has checked the index, so the index is clamped for this
      // lookup only. With 10 accessors, index 99 looks at number 9 here and is then refused by
      // Floats. The clamp needs at least one accessor, which the positions read above have proved.
      const int width = tinygltf::GetNumComponentsInType(std::uint32_t(gltf.accessors[std::size_t(std::clamp(attr("COLOR_0"), 0, int(gltf.accessors.size()) - 1))].type));
      if (width != 3 && width != 4) return Fail("a primitive's colours are neither RGB nor RGBA");
      if (!Floats(attr("COLOR_0"), width, f) || f.size() != n * std::size_t(width)) return Fail("a primitive's colours do not match its positions");
      mesh->colors.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        mesh->colors[i] = {f[i * width], f[i * width + 1], f[i * width + 2], width == 4 ? f[i * width + 3] : 1.f};
    }
    // Either attribute asks for both: if one is absent, its -1 makes Floats fail.
    if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
      std::vector<float> w;
      if (!Floats(attr("JOINTS_0"), 4, f) || !Floats(attr("WEIGHTS_0"), 4, w) || f.size() != n * 4 || w.size() != n * 4)
        return Fail("a primitive's joints and weights do not match its positions");
      mesh->joints.resize(n);
      mesh->weights.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        Vector4 weight{w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]};
        const float sum = weight.x + weight.y + weight.z + weight.w;
        // Weights are scaled to add up to 1: (2, 1, 1, 0) has a sum of 4 and becomes (0.5, 0.25,
        // 0.25, 0). Without a positive sum the vertex goes wholly to its first joint, which also
        // avoids dividing by zero.
        weight = sum > 0.f ? weight / sum : Vector4(1.f, 0.f, 0.f, 0.f);
        for (int c = 0; c < 4; ++c) {
          const float j = f[i * 4 + std::size_t(c)];
          // Tested before the value is narrowed to a byte. A primitive does not know which skin it
          // will be used with, so only the renderer's limit applies here; ReadGltf compares with
          // the skin's own joint count later.
          if (j < 0.f || j >= float(SkinnedMeshRenderer::kMaxBones)) return Fail("a vertex names a joint past the skin's end");
          mesh->joints[i][std::size_t(c)] = std::uint8_t(j);
        }
        mesh->weights[i] = weight;
      }
    }
    if (p.indices >= 0) {
      if (!Indices(p.indices, n, mesh->indices)) return false;
    } else {
      // Without indices, every three vertices in a row form a triangle. Writing out 0, 1, 2 and so
      // on means the winding swap below, and whoever uses the mesh, has one form to handle.
      if (n % 3 != 0) return Fail("a primitive's vertices are not whole triangles");
      mesh->indices.resize(n);
      for (std::size_t i = 0; i < n; ++i) mesh->indices[i] = std::uint32_t(i);
    }
    // Mirroring turns every triangle inside out: turn it back.
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) std::swap(mesh->indices[t + 1], mesh->indices[t + 2]);
    // The material is optional: without one, the name, colour and unlit flag keep the defaults of
    // ModelPrimitive.
    if (p.material >= 0) {
      if (p.material >= int(gltf.materials.size())) return Fail("a material index is out of range");
      const tinygltf::Material& m = gltf.materials[std::size_t(p.material)];
      out.material = m.name;
      const auto& c = m.pbrMetallicRoughness.baseColorFactor;
      if (c.size() == 4) out.color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
      // The presence of the extension is the whole signal, so its contents are not looked at.
      out.unlit = m.extensions.count("KHR_materials_unlit") > 0;
    }
    // Called after the last change to the arrays, which is the winding swap.
    mesh->MarkChanged();
    out.mesh = std::move(mesh);
    return true;
  }

  // The tracks of one animation, kept by bone name.
  bool Clip(const tinygltf::Animation& a, const std::vector<ModelNode>& nodes, model_data::ClipData& out) {
    using model_data::Track;
    // Rotation and translation arrive as separate channels and are joined here under one name. A
    // second channel for the same name and kind replaces the first. The map also puts the clip's
    // bones in order of name.
    std::map<std::string, std::pair<Track, Track>> byBone;  // rotation track, position track
    float length = 0.f;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      if (ch.target_node < 0 || ch.target_node >= int(nodes.size())) return Fail("an animation targets a node that is not there");
      if (ch.sampler < 0 || ch.sampler >= int(a.samplers.size())) return Fail("an animation channel has no sampler");
      const tinygltf::AnimationSampler& s = a.samplers[std::size_t(ch.sampler)];
      if (s.interpolation != "LINEAR" && s.interpolation != "STEP" && !s.interpolation.empty())
        return Fail("only linear and step animation is read");
      const bool rotation = ch.target_path == "rotation";
      if (!rotation && ch.target_path != "translation") continue;  // scale and weights: not used
      Track t;
      if (!Floats(s.input, 1, t.times)) return false;
      std::vector<float> v;
      if (!Floats(s.output, rotation ? 4 : 3, v)) return false;
      // At least one key is required, because the length below and Key both look at the first or
      // last time. Five rotation keys need 20 floats, five position keys 15.
      if (t.times.empty() || v.size() != t.times.size() * (rotation ? 4 : 3)) return Fail("an animation's keys do not match its times");
      // Key does a binary search over the times, which works only on sorted ones. Equal neighbours
      // are allowed.
      if (!std::is_sorted(t.times.begin(), t.times.end())) return Fail("an animation's times go backwards");
      for (std::size_t i = 0; i < t.times.size(); ++i) {
        // The file stores x, y, z, w, while this constructor takes w first, hence index 3 ahead of
        // 0, 1 and 2. Normalising removes the rounding that integer keys bring.
        if (rotation)
          t.rotations.push_back(glm::normalize(Mirror(Quaternion(v[i * 4 + 3], v[i * 4], v[i * 4 + 1], v[i * 4 + 2]))));
        else
          t.positions.push_back(Mirror(Vector3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2])));
      }
      // Must come before the move below empties the track. Only channels that are kept count
      // towards the length.
      length = std::max(length, t.times.back());
      auto& slot = byBone[nodes[std::size_t(ch.target_node)].name];
      (rotation ? slot.first : slot.second) = std::move(t);
    }
    out.name = a.name;
    // A pose with a single key at time 0 would have no length. The floor of 0.001 keeps it above
    // zero, which the baked form's reader also demands.
    out.length = std::max(length, 1e-3f);
    out.loop = true;
    // Extras are optional hints: a missing entry or one of the wrong type leaves the default, and
    // an event without a numeric time and a text op is dropped without failing the model.
    if (a.extras.IsObject()) {
      const tinygltf::Value& x = a.extras;
      if (x.Has("loop") && x.Get("loop").IsBool()) out.loop = x.Get("loop").Get<bool>();
      if (x.Has("groundSpeed") && x.Get("groundSpeed").IsNumber()) out.groundSpeed = float(x.Get("groundSpeed").GetNumberAsDouble());
      if (x.Has("events") && x.Get("events").IsArray())
        for (std::size_t i = 0; i < x.Get("events").ArrayLen(); ++i) {
          const tinygltf::Value& e = x.Get("events").Get(int(i));
          if (e.IsObject() && e.Has("time") && e.Get("time").IsNumber() && e.Has("op") && e.Get("op").IsString())
            out.events.push_back({float(e.Get("time").GetNumberAsDouble()), e.Get("op").Get<std::string>()});
        }
    }
    for (auto& [name, tracks] : byBone) {
      model_data::ClipBone b{name, std::move(tracks.first), std::move(tracks.second), Quaternion(1.f, 0.f, 0.f, 0.f)};
      // The rest rotation is needed for bones with only a position track, since the sampler writes
      // a rotation for every bone. When several nodes share the name, the last one's is taken.
      for (const ModelNode& n : nodes)
        if (n.name == name) b.rest = n.rotation;
      out.bones.push_back(std::move(b));
    }
    return true;
  }

};

// The key at or before `time` and the share of the way to the next one.
std::pair<std::size_t, float> Key(const std::vector<float>& times, float time) {
  // Needs at least one time, in ascending order. Times outside the track hold its first or last
  // key with a share of 0. For keys at 0, 0.5 and 1, a time of 0.75 gives key 1 and a share of
  // 0.5.
  if (time <= times.front()) return {0, 0.f};
  if (time >= times.back()) return {times.size() - 1, 0.f};
  // Finds the first key later than `time`. The two returns above ensure that there is one and that
  // it is not the first, so both `next` and `next - 1` are valid. Where keys share a time, the
  // last of them is used.
  const std::size_t next = std::size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  const std::size_t i = next - 1;
  const float span = times[next] - times[i];
  return {i, span > 0.f ? (time - times[i]) / span : 0.f};
}

// `empty` tells whether a point has been taken yet; without it the box would always include
// whatever the bounds started with. Extents are half sizes: x values of 2 and 6 give centre 4 and
// extent 2, and adding 0 gives centre 3 and extent 3.
void Grow(Bounds& b, bool& empty, const Vector3& p) {
  if (empty) {
    b = {p, Vector3(0.f)};
    empty = false;
    return;
  }
  const Vector3 lo = glm::min(b.center - b.extents, p), hi = glm::max(b.center + b.extents, p);
  b = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

namespace model_data {

namespace {
// A track the clip holds still (most of a standing animal's bones) keeps one key: nothing to
// look up or blend on each frame, and the same pose.
void KeepStillTrackOnce(Track& t) {
  // The comparison is exact, so a track with the slightest movement keeps all its keys. An empty
  // track counts as still, without `front` being called, and leaves at the size test below.
  const bool still = t.rotations.empty()
                         ? std::all_of(t.positions.begin(), t.positions.end(), [&](const Vector3& p) { return p == t.positions.front(); })
                         : std::all_of(t.rotations.begin(), t.rotations.end(), [&](const Quaternion& q) { return q == t.rotations.front(); });
  if (!still || t.times.size() < 2) return;
  // Times and keys are cut together, because the sampler uses the count of times to decide how to
  // read the keys. One remaining time sends it down its path without a search.
  t.times.erase(t.times.begin() + 1, t.times.end());
  if (!t.rotations.empty()) t.rotations.erase(t.rotations.begin() + 1, t.rotations.end());
  if (!t.positions.empty()) t.positions.erase(t.positions.begin() + 1, t.positions.end());
}
}  // namespace

// Both loaders end here, so clips from glTF and from the baked form are trimmed and sampled alike.
// The data is taken by value: ReadGltf passes a copy and keeps the untrimmed original for baking,
// while the baked reader moves its own in.
ClipPtr MakeClip(ClipData data) {
  for (ClipBone& b : data.bones) {
    KeepStillTrackOnce(b.rotation);
    KeepStillTrackOnce(b.position);
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(data.name);
  clip->length = data.length;
  clip->loop = data.loop;
  clip->groundSpeed = data.groundSpeed;
  clip->events = std::move(data.events);
  // The function owns the keys, so it stays valid for as long as the clip does. It appends one
  // entry per bone without clearing `pose`, and it does not wrap `time`: beyond the last key the
  // final pose is held.
  clip->sample = [bones = std::move(data.bones)](float time, Pose& pose) {
    for (const ClipBone& b : bones) {
      BonePose p;
      p.bone = b.name;
      p.rotation = b.rest;
      if (b.rotation.times.size() == 1) {
        p.rotation = b.rotation.rotations.front();
      } else if (!b.rotation.times.empty()) {
        const auto [i, k] = Key(b.rotation.times, time);
        // On the last key there is no next one, so the neighbour is clamped to the key itself.
        // With 3 keys and a time past the end, i is 2 and min(3, 2) gives 2 again, with a share of
        // 0.
        p.rotation = glm::slerp(b.rotation.rotations[i], b.rotation.rotations[std::min(i + 1, b.rotation.rotations.size() - 1)], k);
      }
      if (b.position.times.size() == 1) {
        p.position = b.position.positions.front();
        // Set only when the clip has a position track, so that a bone which merely turns is not
        // taken to have a position of its own. Rotation has the rest value to fall back on
        // instead.
        p.setPosition = true;
      } else if (!b.position.times.empty()) {
        const auto [i, k] = Key(b.position.times, time);
        p.position = glm::mix(b.position.positions[i], b.position.positions[std::min(i + 1, b.position.positions.size() - 1)], k);
        p.setPosition = true;
      }
      pose.push_back(std::move(p));
    }
  };
  return clip;
}

}  // namespace model_data

// The first match in parents-first order wins when names repeat, and -1 means that there is none.
int ModelAsset::Node(std::string_view nodeName) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return int(i);
  return -1;
}

ClipPtr ModelAsset::Clip(std::string_view clipName) const {
  for (const ClipPtr& c : clips)
    if (c && c->name == clipName) return c;
  return nullptr;
}

// Counts each mesh once, however many nodes place it. Every primitive must have its mesh, which
// both loaders ensure.
int ModelAsset::TriangleCount() const {
  std::size_t n = 0;
  for (const ModelMesh& m : meshes)
    for (const ModelPrimitive& p : m.primitives) n += p.mesh->TriangleCount();
  return int(n);
}

// `error` may be null. `out.model` is set only on success, but the sources and clips are filled
// along the way, so after a failure `out` must not be used.
bool model_data::ReadGltf(const std::string& path, ReadModel& out, std::string* error) {
  const std::string file = fs::path(path).filename().string();
  auto fail = [&](const std::string& what) {
    if (error) *error = file + ": " + what;
    return false;
  };
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return fail("the file is missing");
  tinygltf::TinyGLTF loader;
  tinygltf::Model gltf;
  std::string err, warn;
  bool ok = false;
  // An exception from the parser becomes an ordinary failure: `ok` is still false and the text
  // goes into the message.
  try {
    ok = loader.LoadASCIIFromFile(&gltf, &err, &warn, path);
  } catch (const std::exception& e) {
    err = e.what();
  }
  // Only the first line of the parser's report is kept. Without a line break, `find` gives npos
  // and the whole text remains.
  if (!ok) return fail(err.empty() ? "it is not a glTF file" : err.substr(0, err.find('\n')));

  auto model = std::make_shared<ModelAsset>();
  model->name = fs::path(path).stem().string();
  // Counts the glTF and its outside buffers. A buffer held in a "data:" URI is already part of the
  // glTF's own size, and has no file that baking could list as a source.
  model->fileBytes = std::size_t(fs::file_size(path, ec));
  out.sources = {file};
  for (const tinygltf::Buffer& b : gltf.buffers)
    if (!b.uri.empty() && b.uri.rfind("data:", 0) != 0) {
      model->fileBytes += b.data.size();
      out.sources.push_back(b.uri);
    }

  Reader r{gltf, {}};
  // Nodes, parents first: walk the scene's tree (or every root when there is no scene).
  std::vector<int> order, parentOf(gltf.nodes.size(), -1);
  for (std::size_t i = 0; i < gltf.nodes.size(); ++i)
    for (int c : gltf.nodes[i].children) {
      // The range is tested first because the next test indexes with `c`. Allowing one parent at
      // most is what makes the walk below visit a node no more than once.
      if (c < 0 || c >= int(gltf.nodes.size()) || parentOf[std::size_t(c)] != -1 || c == int(i))
        return fail("the node tree is damaged (a child out of range or with two parents)");
      parentOf[std::size_t(c)] = int(i);
    }
  std::vector<int> stack;
  // Every node that nobody lists as a child is a root. Roots, and children further down, are
  // pushed in reverse so that they come off the stack in the file's order.
  for (std::size_t i = gltf.nodes.size(); i-- > 0;)
    if (parentOf[i] == -1) stack.push_back(int(i));
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    if (order.size() > gltf.nodes.size()) return fail("the node tree has a loop");
    const auto& kids = gltf.nodes[std::size_t(n)].children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  // Nodes in a loop all have a parent, so none of them is a root and the walk never reaches them.
  // If nodes 1 and 2 name each other, they are missing from `order` and the count falls short.
  if (order.size() != gltf.nodes.size()) return fail("the node tree has a loop");
  // Maps a node's number in the file to its place in `model->nodes`. The two differ when the file
  // does not list nodes in walking order.
  std::vector<int> ours(gltf.nodes.size(), -1);
  for (int g : order) {
    const tinygltf::Node& n = gltf.nodes[std::size_t(g)];
    ModelNode node;
    node.name = n.name.empty() ? "node" + std::to_string(g) : n.name;
    // The parent's entry in `ours` is already set, because `order` puts it first. The resulting
    // rule, that a parent's index is below its child's, is relied on by the rest bounds and by
    // InstantiateModel.
    node.parent = parentOf[std::size_t(g)] >= 0 ? ours[std::size_t(parentOf[std::size_t(g)])] : -1;
    if (n.matrix.size() == 16) {
      Matrix4 m(1.f);
      // Both sides store matrices by column, so the values are copied in order.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
      m = Mirror(m);
      node.position = Vector3(m[3]);
      // Each column is a turned axis times its scale, so its length is the scale and dividing by
      // it leaves the rotation. A first column of (0, 2, 0) gives a scale of 2 and the axis (0, 1,
      // 0).
      node.scale = {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
      const glm::mat3 rot{Vector3(m[0]) / node.scale.x, Vector3(m[1]) / node.scale.y, Vector3(m[2]) / node.scale.z};
      node.rotation = glm::quat_cast(rot);
    } else {
      if (n.translation.size() == 3) node.position = Mirror(Vector3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
      if (n.rotation.size() == 4)
        node.rotation = glm::normalize(Mirror(Quaternion(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]))));
      // Not mirrored: flipping X before and after a scale cancels out.
      if (n.scale.size() == 3) node.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    }
    if (n.mesh >= int(gltf.meshes.size()) || n.skin >= int(gltf.skins.size())) return fail("a node names a mesh or skin that is not there");
    node.mesh = n.mesh;
    node.skin = n.skin;
    ours[std::size_t(g)] = int(model->nodes.size());
    model->nodes.push_back(std::move(node));
  }

  // Meshes keep the file's order, as do skins below, so the numbers stored in the nodes stay valid
  // without a mapping.
  for (const tinygltf::Mesh& m : gltf.meshes) {
    ModelMesh mesh;
    mesh.name = m.name;
    for (const tinygltf::Primitive& p : m.primitives) {
      ModelPrimitive prim;
      if (!r.Primitive(p, prim)) return fail(r.error);
      mesh.primitives.push_back(std::move(prim));
    }
    model->meshes.push_back(std::move(mesh));
  }
  for (const tinygltf::Skin& s : gltf.skins) {
    if (s.joints.size() > std::size_t(SkinnedMeshRenderer::kMaxBones)) return fail("a skin has more joints than the renderer takes");
    ModelSkin skin;
    for (int j : s.joints) {
      if (j < 0 || j >= int(ours.size())) return fail("a skin names a joint that is not there");
      // Joints are stored as our node numbers but stay in the skin's order, because the vertices
      // name joints by their place in this list.
      skin.joints.push_back(ours[std::size_t(j)]);
    }
    // Identity matrices stand when the file gives none, so there is always one matrix per joint.
    skin.inverseBind.assign(s.joints.size(), Matrix4(1.f));
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> f;
      if (!r.Floats(s.inverseBindMatrices, 16, f) || f.size() != s.joints.size() * 16) return fail(r.error.empty() ? "a skin's bind matrices do not match its joints" : r.error);
      for (std::size_t j = 0; j < s.joints.size(); ++j) {
        Matrix4 m(1.f);
        std::memcpy(glm::value_ptr(m), &f[j * 16], sizeof(float) * 16);
        // Mirrored like the nodes, so that bind matrices and bone transforms refer to the same
        // space.
        skin.inverseBind[j] = Mirror(m);
      }
    }
    model->skins.push_back(std::move(skin));
  }
  // A skinned vertex may name only joints its skin has.
  for (const ModelNode& n : model->nodes) {
    if (n.mesh < 0) continue;
    // A node without a skin has a limit of 0, so a mesh with joints is refused there. With 20
    // joints, index 19 passes and 20 does not, even if its weight is 0. Skins and nodes both have
    // to be read before this can be checked.
    const int joints = n.skin >= 0 ? int(model->skins[std::size_t(n.skin)].joints.size()) : 0;
    for (const ModelPrimitive& p : model->meshes[std::size_t(n.mesh)].primitives)
      for (const auto& j : p.mesh->joints)
        for (int c = 0; c < 4; ++c)
          if (j[std::size_t(c)] >= joints && (n.skin < 0 || j[std::size_t(c)] != 0)) return fail("a vertex names a joint past its skin's end");
  }
  for (const tinygltf::Animation& a : gltf.animations) {
    model_data::ClipData clip;
    if (!r.Clip(a, model->nodes, clip)) return fail(r.error);
    // Passes a copy, because the data is moved to `out.clips` next. Baking needs it there, as a
    // finished clip holds its keys inside a function.
    model->clips.push_back(model_data::MakeClip(clip));
    out.clips.push_back(std::move(clip));
  }

  // Rest bounds: every mesh placed by its node's rest transform (skinned ones sit in the model's space).
  std::vector<Matrix4> world(model->nodes.size(), Matrix4(1.f));
  bool empty = true;
  for (std::size_t i = 0; i < model->nodes.size(); ++i) {
    const ModelNode& n = model->nodes[i];
    const Matrix4 local = glm::translate(Matrix4(1.f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Matrix4(1.f), n.scale);
    // One pass is enough, because a parent's world matrix is finished before its children ask for
    // it.
    world[i] = n.parent >= 0 ? world[std::size_t(n.parent)] * local : local;
    if (n.mesh < 0) continue;
    const Matrix4 place = n.skin >= 0 ? Matrix4(1.f) : world[i];
    for (const ModelPrimitive& p : model->meshes[std::size_t(n.mesh)].primitives)
      for (const Vector3& v : p.mesh->positions) Grow(model->bounds, empty, Vector3(place * Vector4(v, 1.f)));
  }
  out.model = std::move(model);
  return true;
}

// Null from ReadBaked may mean missing, out of date or damaged, and each leads on to the next
// choice. `error` is written only when reading the glTF itself fails.
ModelPtr LoadModel(const std::string& path, std::string* error, const std::string& bakedFolder) {
  // The baked form beside the file (an installed game), else in `bakedFolder` (a build's).
  if (ModelPtr baked = model_data::ReadBaked(fs::path(path).parent_path().string(), path)) return baked;
  if (!bakedFolder.empty())
    if (ModelPtr baked = model_data::ReadBaked(bakedFolder, path)) return baked;
  model_data::ReadModel read;
  if (!model_data::ReadGltf(path, read, error)) return nullptr;
  return read.model;
}

// Works in two passes: all nodes become objects first, then renderers are added, since a skin may
// name any node as a bone. The meshes are shared with the model and between its instances.
GameObject* InstantiateModel(const ModelAsset& model, Transform* parent, const std::string& rootName, const MaterialChooser& choose) {
  GameObject* root = GameObject::Create(rootName, parent);
  std::vector<GameObject*> objects(model.nodes.size(), nullptr);
  for (std::size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& n = model.nodes[i];
    // The parent's object exists already, because parents come first in `nodes`.
    Transform* up = n.parent >= 0 ? &objects[std::size_t(n.parent)]->transform() : &root->transform();
    GameObject* go = GameObject::Create(n.name, up);
    go->transform().SetLocalPosition(n.position);
    go->transform().SetLocalRotation(n.rotation);
    go->transform().SetLocalScale(n.scale);
    objects[i] = go;
  }
  auto material = [&](const ModelPrimitive& p) {
    // Without a chooser, or when it returns null, a new material is made from the file's values.
    // That happens for each primitive of each node, so such materials are not shared.
    if (choose)
      if (MaterialPtr m = choose(p)) return m;
    auto m = Material::Create(p.color);
    m->name = p.material;
    m->unlit = p.unlit;
    return m;
  };
  for (std::size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& n = model.nodes[i];
    if (n.mesh < 0) continue;
    const auto& prims = model.meshes[std::size_t(n.mesh)].primitives;
    for (std::size_t k = 0; k < prims.size(); ++k) {
      // The first primitive goes on the node's own object and the others on children named after
      // their material. A node with three primitives gets two extra children, which follow it as
      // it moves.
      GameObject* holder = k == 0 ? objects[i] : GameObject::Create(prims[k].material, &objects[i]->transform());
      if (n.skin >= 0) {
        const ModelSkin& skin = model.skins[std::size_t(n.skin)];
        auto* r = holder->AddComponent<SkinnedMeshRenderer>();
        r->mesh = prims[k].mesh;
        r->material = material(prims[k]);
        // Bones keep the skin's order, which the vertices' joint numbers index and which the bind
        // matrices follow one for one.
        for (int j : skin.joints) r->bones.push_back(Ref<GameObject>(objects[std::size_t(j)]));
        r->bindPoses = skin.inverseBind;
      } else {
        auto* r = holder->AddComponent<MeshRenderer>();
        r->mesh = prims[k].mesh;
        r->material = material(prims[k]);
      }
    }
  }
  return root;
}

}  // namespace px
