// A model's baked form: the model as the glTF reader made it, written out so that a start copies
// it into memory instead of parsing the glTF again. The glTF files stay the source: the baked
// form names each file it was made from with its size and checksum, and is passed over (the glTF
// read instead) when one of them differs, is gone, or the baked form itself is damaged.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "model_data.h"
#include "px/log.h"

namespace px {
namespace {

namespace fs = std::filesystem;

// All eight bytes are compared at once, so a file with another layout version is treated as
// damaged and the glTF is read. Changing what Body writes calls for a new last byte.
constexpr char kMagic[8] = {'P', 'X', 'M', 'O', 'D', 'E', 'L', '\x01'};  // the last byte: the layout's version
constexpr const char* kExtension = ".pxmodel";

// Four lanes of 8-byte words, so a megabyte of buffers is checked in a fraction of a millisecond.
std::uint64_t Checksum(const char* p, std::size_t n) {
  constexpr std::uint64_t kPrime = 0x100000001B3ull;
  // The length goes into the first lane, so inputs that differ only in trailing zeros start out
  // differently. The lanes have different seeds, and different factors when joined, so that
  // swapping words between them alters the result.
  std::uint64_t lane[4] = {0x9E3779B97F4A7C15ull ^ n, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
  std::size_t i = 0;
  // Whole 32-byte blocks are taken here and the rest byte by byte below: 70 bytes make two blocks
  // and 6 single bytes.
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w = 0;
      std::memcpy(&w, p + i + std::size_t(k) * 8, 8);
      lane[k] = (lane[k] ^ w) * kPrime;
      // Multiplying carries changes only towards the high bits, so this folds them back down.
      lane[k] ^= lane[k] >> 29;
    }
  std::uint64_t h = lane[0] ^ (lane[1] * 3) ^ (lane[2] * 5) ^ (lane[3] * 7);
  for (; i < n; ++i) h = (h ^ std::uint8_t(p[i])) * kPrime;
  return h ^ (h >> 32);
}

// Replaces `out` but can reuse its memory. An empty file succeeds with an empty string. On failure
// `out` may hold anything, so only the return value counts.
bool ReadWhole(const fs::path& path, std::string& out) {
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  // `ftell` gives -1 when it fails, which is tested before the size is used.
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(std::size_t(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

// Appends values in their memory layout, with no tags or padding between them, so Cursor must read
// the same types in the same order. Strings and arrays are preceded by a 32-bit count.
class Writer {
 public:
  std::string bytes;

  template <class T>
  void Raw(const T& v) {
    // Stops the build for types such as std::string, whose bytes hold a pointer and not the
    // content.
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void Count(std::size_t n) { Raw(std::uint32_t(n)); }
  void Str(const std::string& s) {
    Count(s.size());
    bytes += s;
  }
  template <class T>
  void Array(const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Count(v.size());
    bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
};

// Reads within the file's bytes: any read past the end fails, and so does every one after it.
class Cursor {
 public:
  // Keeps only pointers, so the bytes must stay in place and unchanged while the cursor is used.
  Cursor(const char* begin, const char* end) : p_(begin), end_(end) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return p_ == end_; }

  template <class T>
  T Raw() {
    static_assert(std::is_trivially_copyable_v<T>);
    // After a failure the value is zero, so a caller can read several fields in a row and ask `ok`
    // once at the end.
    T v{};
    if (!Take(sizeof v)) return v;
    // Take has already moved past the value, so its bytes lie just behind the pointer.
    std::memcpy(&v, p_ - sizeof v, sizeof v);
    return v;
  }
  // `elementBytes` is a lower bound for one element's size in the file. The count is checked
  // before anyone allocates from it: with 100 bytes left and 28 per element, 3 pass and 4 fail.
  // Failure gives 0, so the caller's loop does nothing.
  std::size_t Count(std::size_t elementBytes) {
    const std::uint32_t n = Raw<std::uint32_t>();
    if (ok_ && std::size_t(end_ - p_) / elementBytes < n) ok_ = false;  // more than the file holds
    return ok_ ? n : 0;
  }
  std::string Str() {
    const std::size_t n = Count(1);
    return Take(n) ? std::string(p_ - n, n) : std::string();
  }
  template <class T>
  std::vector<T> Array() {
    const std::size_t n = Count(sizeof(T));
    std::vector<T> v(n);
    // An empty array skips the copy, as its data pointer may be null.
    if (n && Take(n * sizeof(T))) std::memcpy(v.data(), p_ - n * sizeof(T), n * sizeof(T));
    return v;
  }
  void Fail() { ok_ = false; }

 private:
  bool Take(std::size_t n) {
    if (!ok_ || std::size_t(end_ - p_) < n) return ok_ = false;
    p_ += n;
    return true;
  }
  const char* p_;
  const char* end_;
  bool ok_ = true;
};

// Only the stem is used: "models/deer.gltf" in the folder "out" gives "out/deer.pxmodel".
fs::path BakedPath(const fs::path& folder, const std::string& gltfPath) {
  return folder / (fs::path(gltfPath).stem().string() + kExtension);
}

// For optional vertex data, which is either absent or has one entry per vertex.
template <class T>
bool SizeIsNoneOr(const std::vector<T>& v, std::size_t n) {
  return v.empty() || v.size() == n;
}

void WriteTrack(Writer& w, const model_data::Track& t) {
  w.Array(t.times);
  w.Array(t.rotations);
  w.Array(t.positions);
}

// Reads in the order of WriteTrack. A bone without this kind of track has three empty arrays,
// which pass the test below.
model_data::Track ReadTrack(Cursor& c) {
  model_data::Track t;
  t.times = c.Array<float>();
  t.rotations = c.Array<Quaternion>();
  t.positions = c.Array<Vector3>();
  // A key for every time, all of one kind: what the sampler indexes.
  if (t.rotations.size() + t.positions.size() != t.times.size() || (!t.rotations.empty() && !t.positions.empty())) c.Fail();
  return t;
}

// ReadBody reads these fields back in exactly this order, so a change here needs the same one
// there. Clips come from `read.clips`, since the finished ones keep their keys inside a function
// and cannot be written.
std::string Body(const model_data::ReadModel& read) {
  const ModelAsset& m = *read.model;
  Writer w;
  w.Str(m.name);
  w.Raw(std::uint64_t(m.fileBytes));
  w.Raw(m.bounds);
  w.Count(m.nodes.size());
  for (const ModelNode& n : m.nodes) {
    w.Str(n.name);
    w.Raw(std::int32_t(n.parent));
    w.Raw(n.position);
    w.Raw(n.rotation);
    w.Raw(n.scale);
    w.Raw(std::int32_t(n.mesh));
    w.Raw(std::int32_t(n.skin));
  }
  w.Count(m.meshes.size());
  for (const ModelMesh& mesh : m.meshes) {
    w.Str(mesh.name);
    w.Count(mesh.primitives.size());
    for (const ModelPrimitive& p : mesh.primitives) {
      w.Str(p.material);
      w.Raw(p.color);
      w.Raw(std::uint8_t(p.unlit));
      w.Array(p.mesh->positions);
      w.Array(p.mesh->normals);
      w.Array(p.mesh->uvs);
      w.Array(p.mesh->colors);
      w.Array(p.mesh->indices);
      w.Array(p.mesh->joints);
      w.Array(p.mesh->weights);
    }
  }
  w.Count(m.skins.size());
  for (const ModelSkin& s : m.skins) {
    // Copied to a fixed width, so that the array matches the 32-bit integers the reader asks for.
    std::vector<std::int32_t> joints(s.joints.begin(), s.joints.end());
    w.Array(joints);
    w.Array(s.inverseBind);
  }
  w.Count(read.clips.size());
  for (const model_data::ClipData& clip : read.clips) {
    w.Str(clip.name);
    w.Raw(clip.length);
    w.Raw(std::uint8_t(clip.loop));
    w.Raw(clip.groundSpeed);
    w.Count(clip.events.size());
    for (const AnimationClip::Event& e : clip.events) {
      w.Raw(e.time);
      w.Str(e.op);
    }
    w.Count(clip.bones.size());
    for (const model_data::ClipBone& b : clip.bones) {
      w.Str(b.name);
      w.Raw(b.rest);
      WriteTrack(w, b.rotation);
      WriteTrack(w, b.position);
    }
  }
  return std::move(w.bytes);
}

// The model of a baked form's body, or null when it does not hold together.
ModelPtr ReadBody(Cursor& c) {
  auto m = std::make_shared<ModelAsset>();
  m->name = c.Str();
  m->fileBytes = std::size_t(c.Raw<std::uint64_t>());
  m->bounds = c.Raw<Bounds>();
  // Seven fields of at least 4 bytes each. This is less than a node really takes, but enough to
  // refuse a count that the file cannot hold.
  m->nodes.resize(c.Count(4 * 7));
  for (std::size_t i = 0; i < m->nodes.size() && c.ok(); ++i) {
    ModelNode& n = m->nodes[i];
    n.name = c.Str();
    n.parent = c.Raw<std::int32_t>();
    n.position = c.Raw<Vector3>();
    n.rotation = c.Raw<Quaternion>();
    n.scale = c.Raw<Vector3>();
    n.mesh = c.Raw<std::int32_t>();
    n.skin = c.Raw<std::int32_t>();
    // Anything placing the nodes in one pass needs the parent's index to be below the child's; -1
    // marks a root.
    if (n.parent < -1 || n.parent >= int(i)) c.Fail();  // parents before children
  }
  m->meshes.resize(c.Count(8));
  for (ModelMesh& mesh : m->meshes) {
    mesh.name = c.Str();
    mesh.primitives.resize(c.Count(4 * 9));
    for (ModelPrimitive& p : mesh.primitives) {
      p.material = c.Str();
      p.color = c.Raw<Color>();
      p.unlit = c.Raw<std::uint8_t>() != 0;
      auto mesh_ = std::make_shared<Mesh>();
      mesh_->positions = c.Array<Vector3>();
      mesh_->normals = c.Array<Vector3>();
      mesh_->uvs = c.Array<Vector2>();
      mesh_->colors = c.Array<Color>();
      mesh_->indices = c.Array<std::uint32_t>();
      mesh_->joints = c.Array<std::array<std::uint8_t, 4>>();
      mesh_->weights = c.Array<Vector4>();
      const std::size_t n = mesh_->positions.size();
      // Normals, uvs and colours may be missing, but joints and weights come together or not at
      // all, as in the glTF reader.
      if (!SizeIsNoneOr(mesh_->normals, n) || !SizeIsNoneOr(mesh_->uvs, n) || !SizeIsNoneOr(mesh_->colors, n) ||
          !SizeIsNoneOr(mesh_->joints, n) || mesh_->joints.size() != mesh_->weights.size() || mesh_->indices.size() % 3 != 0)
        c.Fail();
      for (std::uint32_t v : mesh_->indices)
        if (v >= n) c.Fail();
      // Leaves before a primitive is left without a mesh, so in a returned model every primitive
      // has one.
      if (!c.ok()) return nullptr;
      mesh_->MarkChanged();
      p.mesh = std::move(mesh_);
    }
  }
  m->skins.resize(c.Count(8));
  for (ModelSkin& s : m->skins) {
    for (std::int32_t j : c.Array<std::int32_t>()) {
      // A bad joint is still stored, but the test of `ok` after this loop drops the model before
      // it is used.
      if (j < 0 || j >= int(m->nodes.size())) c.Fail();
      s.joints.push_back(j);
    }
    s.inverseBind = c.Array<Matrix4>();
    if (s.inverseBind.size() != s.joints.size() || s.joints.size() > std::size_t(SkinnedMeshRenderer::kMaxBones)) c.Fail();
  }
  if (!c.ok()) return nullptr;
  for (const ModelNode& n : m->nodes) {
    // Checked only now because the nodes are stored ahead of the meshes and skins they name.
    if (n.mesh < -1 || n.mesh >= int(m->meshes.size()) || n.skin < -1 || n.skin >= int(m->skins.size())) return nullptr;
    if (n.mesh < 0) continue;
    // A skinned vertex names only joints its skin has, as the glTF reader makes sure.
    const int joints = n.skin >= 0 ? int(m->skins[std::size_t(n.skin)].joints.size()) : 0;
    for (const ModelPrimitive& p : m->meshes[std::size_t(n.mesh)].primitives)
      for (const auto& j : p.mesh->joints)
        for (std::uint8_t k : j)
          if (k >= joints && (n.skin < 0 || k != 0)) return nullptr;
  }
  const std::size_t clips = c.Count(8);
  for (std::size_t i = 0; i < clips && c.ok(); ++i) {
    model_data::ClipData clip;
    clip.name = c.Str();
    clip.length = c.Raw<float>();
    clip.loop = c.Raw<std::uint8_t>() != 0;
    clip.groundSpeed = c.Raw<float>();
    clip.events.resize(c.Count(8));
    for (AnimationClip::Event& e : clip.events) {
      e.time = c.Raw<float>();
      e.op = c.Str();
    }
    clip.bones.resize(c.Count(4 * 5));
    for (model_data::ClipBone& b : clip.bones) {
      b.name = c.Str();
      b.rest = c.Raw<Quaternion>();
      b.rotation = ReadTrack(c);
      b.position = ReadTrack(c);
      // The sampler indexes rotations in one track and positions in the other by the number of
      // times. Together with ReadTrack's check, this gives each track a key of the right kind for
      // every time.
      if (!b.rotation.positions.empty() || !b.position.rotations.empty()) c.Fail();
    }
    // Written as a negation so that a NaN length fails too.
    if (!(clip.length > 0.f)) c.Fail();
    if (c.ok()) m->clips.push_back(model_data::MakeClip(std::move(clip)));
  }
  // Bytes left over after the last clip mean that the contents do not match the layout, so they
  // count as damage.
  if (!c.ok() || !c.AtEnd()) return nullptr;
  return m;
}

}  // namespace

// Gives null in three cases: no baked form and an out-of-date one pass silently, while a damaged
// one is logged first. The glTF and its buffers must still be there, since they are compared with
// the recorded sizes and checksums.
ModelPtr model_data::ReadBaked(const std::string& folder, const std::string& gltfPath) {
  const fs::path path = BakedPath(folder, gltfPath);
  // Kept from model to model: a fresh buffer of a few hundred kilobytes each time costs a page
  // fault every 4 KB.
  thread_local std::string bytes, source;
  if (!ReadWhole(path, bytes)) return nullptr;  // none made: the glTF is read
  const auto damaged = [&] {
    Log::Warn("model {}: its baked form {} is damaged; the glTF file is read instead", fs::path(gltfPath).filename().string(),
                 path.filename().string());
    return nullptr;
  };
  // The magic and the checksum, 16 bytes in all. The checksum covers everything after them,
  // including the list of sources.
  constexpr std::size_t kHead = sizeof kMagic + 8;
  if (bytes.size() < kHead || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return damaged();
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + sizeof kMagic, 8);
  if (sum != Checksum(bytes.data() + kHead, bytes.size() - kHead)) return damaged();
  Cursor c(bytes.data() + kHead, bytes.data() + bytes.size());
  // Made from the files beside the glTF as they are now? Else it is out of date: read the glTF.
  const fs::path dir = fs::path(gltfPath).parent_path();
  const std::size_t sources = c.Count(4 + 16);
  for (std::size_t i = 0; i < sources && c.ok(); ++i) {
    const std::string name = c.Str();
    const auto size = c.Raw<std::uint64_t>();
    const auto check = c.Raw<std::uint64_t>();
    // Leaves for the damage test below, so that a half-read entry is not mistaken for a changed
    // source.
    if (!c.ok()) break;
    if (!ReadWhole(dir / name, source) || source.size() != size || Checksum(source.data(), source.size()) != check) return nullptr;
  }
  // An empty list cannot come from BakeModel, since ReadGltf always names the glTF itself first.
  if (!c.ok() || sources == 0) return damaged();
  ModelPtr model = ReadBody(c);
  return model ? model : damaged();
}

// Reads the glTF itself, never an earlier baked form, then writes magic, checksum, source list and
// body. `folder` has to exist, as opening the file does not create it.
bool BakeModel(const std::string& path, const std::string& folder, std::string* error) {
  model_data::ReadModel read;
  if (!model_data::ReadGltf(path, read, error)) return false;
  const std::string file = fs::path(path).filename().string();
  Writer w;
  w.Count(read.sources.size());
  std::string source;
  for (const std::string& name : read.sources) {
    // Sources are named relative to the glTF's folder, where ReadBaked looks for them too.
    if (!ReadWhole(fs::path(path).parent_path() / name, source)) {
      if (error) *error = file + ": " + name + " does not read";
      return false;
    }
    w.Str(name);
    w.Raw(std::uint64_t(source.size()));
    w.Raw(Checksum(source.data(), source.size()));
  }
  const std::string rest = w.bytes + Body(read);
  const std::uint64_t sum = Checksum(rest.data(), rest.size());
  // Written under a temporary name in the same folder and renamed when complete, so a failed write
  // does not replace an earlier baked form with half a file.
  const fs::path out = BakedPath(folder, path), temp = out.string() + ".tmp";
  std::FILE* f = std::fopen(temp.string().c_str(), "wb");
  bool ok = f && std::fwrite(kMagic, 1, sizeof kMagic, f) == sizeof kMagic && std::fwrite(&sum, 1, 8, f) == 8 &&
            std::fwrite(rest.data(), 1, rest.size(), f) == rest.size();
  // Closing may be what writes the last buffered bytes, so its result counts. It stands before
  // `ok` so that the file is closed even after a failed write.
  if (f) ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, out, ec);
  if (!ok || ec) {
    // Reuses `ec`, whose earlier value has already been tested. The outcome of the removal does
    // not matter, as the bake has failed either way.
    fs::remove(temp, ec);
    if (error) *error = file + ": " + out.string() + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace px
