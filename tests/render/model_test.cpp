// Reading glTF files: a small file read into the game's space (X mirrored, triangles facing out),
// its nodes made into objects; damaged files refused with a message that names them; skinned
// meshes' bone palettes in the frame plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "model_data.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"
#include "px/model.h"
#include "px/render.h"
#include "px/render/frame.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// One triangle facing glTF's +Z (counter-clockwise seen from there), with a skin of one joint
// and a clip turning it. Its buffer: three positions then three indices, base64 in the file.
std::string Gltf(const std::string& accessorsPatch = {}, const std::string& nodesPatch = {}) {
  // Positions (0,0,0) (1,0,0) (0,1,0) as floats, indices 0 1 2 as shorts, then a pad, the times
  // 0 and 1 and two rotations (identity; a quarter turn about Y).
  const char* buffer =
      "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA8wQ1PwAAAADzBDU/";
  const std::string accessors = accessorsPatch.empty() ? R"([
    {"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
    {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
    {"bufferView":2,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
    {"bufferView":3,"componentType":5126,"count":2,"type":"VEC4"}])" : accessorsPatch;
  const std::string nodes = nodesPatch.empty() ? R"([{"name":"Thing","mesh":0,"children":[1]},{"name":"Hinge","translation":[1,2,3]}])"
                                               : nodesPatch;
  return std::string(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":)") + nodes +
         R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
  "materials":[{"name":"Paint","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],
  "animations":[{"name":"turn","extras":{"loop":false,"groundSpeed":2.5,"events":[{"time":0.5,"op":"Footfall"}]},
    "samplers":[{"input":2,"output":3}],"channels":[{"sampler":0,"target":{"node":1,"path":"rotation"}}]}],
  "accessors":)" + accessors + R"(,
  "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
    {"buffer":0,"byteOffset":44,"byteLength":8},{"buffer":0,"byteOffset":52,"byteLength":32}],
  "buffers":[{"byteLength":84,"uri":"data:application/octet-stream;base64,)" + buffer + R"("}]})";
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.File(name);
  std::ofstream(path) << text;
  return path;
}

TEST(ModelFile, ReadsIntoTheGamesSpaceAndMakesObjects) {
  TempDir dir;
  std::string error;
  const ModelPtr m = LoadModel(Write(dir, "thing.gltf", Gltf()), &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->name, "thing");
  ASSERT_EQ(m->meshes.size(), 1u);
  const Mesh& mesh = *m->meshes[0].primitives[0].mesh;
  EXPECT_EQ(m->meshes[0].primitives[0].material, "Paint");
  // glTF's +X is the model's left: the second corner lands at x = -1.
  EXPECT_EQ(mesh.positions[1], Vector3(-1.f, 0.f, 0.f));
  // Still facing +Z: its corners' cross product points that way.
  const Vector3 a = mesh.positions[mesh.indices[0]], b = mesh.positions[mesh.indices[1]], c = mesh.positions[mesh.indices[2]];
  EXPECT_GT(glm::cross(b - a, c - a).z, 0.f);
  EXPECT_EQ(m->Node("Hinge"), 1);
  EXPECT_EQ(m->nodes[1].position, Vector3(-1.f, 2.f, 3.f));
  const ClipPtr turn = m->Clip("turn");
  ASSERT_TRUE(turn);
  EXPECT_FALSE(turn->loop);
  EXPECT_FLOAT_EQ(turn->groundSpeed, 2.5f);
  ASSERT_EQ(turn->events.size(), 1u);
  EXPECT_EQ(turn->events[0].op, "Footfall");
  Pose pose;
  turn->sample(1.f, pose);
  ASSERT_EQ(pose.size(), 1u);
  // A quarter turn about Y towards glTF's +X (the model's left) turns +Z to our -X.
  const Vector3 fwd = pose[0].rotation * vec::Forward;
  EXPECT_NEAR(fwd.x, -1.f, 1e-4f);

  TestWorld world;
  world.Build([&] {
    GameObject* root = InstantiateModel(*m, nullptr, "ThingModel", nullptr);
    ASSERT_TRUE(root->transform().Find("Thing/Hinge"));
    auto* r = root->transform().Find("Thing")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->material->color, Color(1.f, 0.f, 0.f, 1.f));
  });
}

TEST(ModelFile, ADamagedFileIsRefusedWithWhatIsWrong) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    const char* says;
  };
  const Case cases[] = {
      {"missing", "", "thing.gltf: the file is missing"},
      {"not JSON", "{ this is not", "thing.gltf: "},
      {"past the buffer", Gltf(R"([{"bufferView":0,"componentType":5126,"count":30,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
        {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
        {"bufferView":2,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
        {"bufferView":3,"componentType":5126,"count":2,"type":"VEC4"}])"), "past its buffer"},
      {"a loop of nodes", Gltf({}, R"([{"name":"A","mesh":0,"children":[1]},{"name":"B","children":[0]}])"), "node tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.text.empty() ? dir.File("thing.gltf") : Write(dir, "thing.gltf", c.text);
    std::string error;
    EXPECT_FALSE(LoadModel(path, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.rfind("thing.gltf: ", 0), 0u) << error;
    std::remove(path.c_str());
  }
}

// Two models alike in every field the game reads, and their clips posing alike at every time.
void ExpectSameModel(const ModelAsset& a, const ModelAsset& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.fileBytes, b.fileBytes);
  EXPECT_EQ(a.bounds.center, b.bounds.center);
  EXPECT_EQ(a.bounds.extents, b.bounds.extents);
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    const ModelNode &x = a.nodes[i], &y = b.nodes[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_TRUE(x.parent == y.parent && x.mesh == y.mesh && x.skin == y.skin) << x.name;
    EXPECT_TRUE(x.position == y.position && x.rotation == y.rotation && x.scale == y.scale) << x.name;
  }
  ASSERT_EQ(a.meshes.size(), b.meshes.size());
  for (std::size_t i = 0; i < a.meshes.size(); ++i) {
    ASSERT_EQ(a.meshes[i].primitives.size(), b.meshes[i].primitives.size());
    for (std::size_t k = 0; k < a.meshes[i].primitives.size(); ++k) {
      const ModelPrimitive &p = a.meshes[i].primitives[k], &q = b.meshes[i].primitives[k];
      EXPECT_TRUE(p.material == q.material && p.color == q.color && p.unlit == q.unlit) << p.material;
      const Mesh &m = *p.mesh, &n = *q.mesh;
      EXPECT_TRUE(m.positions == n.positions && m.normals == n.normals && m.colors == n.colors && m.indices == n.indices &&
                  m.joints == n.joints && m.weights == n.weights && m.uvs == n.uvs) << p.material;
      EXPECT_EQ(m.LocalBounds().center, n.LocalBounds().center);
    }
  }
  ASSERT_EQ(a.skins.size(), b.skins.size());
  for (std::size_t i = 0; i < a.skins.size(); ++i) {
    EXPECT_EQ(a.skins[i].joints, b.skins[i].joints);
    EXPECT_EQ(a.skins[i].inverseBind, b.skins[i].inverseBind);
  }
  ASSERT_EQ(a.clips.size(), b.clips.size());
  for (std::size_t i = 0; i < a.clips.size(); ++i) {
    const AnimationClip &x = *a.clips[i], &y = *b.clips[i];
    EXPECT_TRUE(x.name == y.name && x.length == y.length && x.loop == y.loop && x.groundSpeed == y.groundSpeed) << x.name;
    ASSERT_EQ(x.events.size(), y.events.size());
    for (std::size_t e = 0; e < x.events.size(); ++e) EXPECT_TRUE(x.events[e].time == y.events[e].time && x.events[e].op == y.events[e].op);
    for (float t = -0.1f; t < x.length + 0.2f; t += x.length / 7.f) {
      Pose p, q;
      x.sample(t, p);
      y.sample(t, q);
      ASSERT_EQ(p.size(), q.size());
      for (std::size_t k = 0; k < p.size(); ++k)
        EXPECT_TRUE(p[k].bone == q[k].bone && p[k].rotation == q[k].rotation && p[k].position == q[k].position &&
                    p[k].setPosition == q[k].setPosition) << x.name << " " << p[k].bone << " at " << t;
    }
  }
}

TEST(BakedModel, EveryGameModelReadsBackAsItsGltf) {
  TempDir baked;
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PADDOCK_MODELS)) {
    if (entry.path().extension() != ".gltf") continue;
    const std::string gltf = entry.path().string();
    SCOPED_TRACE(gltf);
    std::string error;
    ASSERT_TRUE(BakeModel(gltf, baked.Path(), &error)) << error;
    const ModelPtr fromGltf = LoadModel(gltf, &error);
    const ModelPtr fromBaked = model_data::ReadBaked(baked.Path(), gltf);
    ASSERT_TRUE(fromGltf && fromBaked);
    ExpectSameModel(*fromGltf, *fromBaked);
    ++models;
  }
  EXPECT_GT(models, 10);
}

TEST(BakedModel, IsPassedOverWhenItsGltfChangedOrItIsDamaged) {
  TempDir dir, baked;
  const std::string gltf = Write(dir, "thing.gltf", Gltf());
  const std::string bakedFile = baked.File("thing.pxmodel");
  std::string error;
  ASSERT_TRUE(BakeModel(gltf, baked.Path(), &error)) << error;
  ASSERT_TRUE(model_data::ReadBaked(baked.Path(), gltf));
  std::string bytes;
  {
    std::ifstream in(bakedFile, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::string bakedBytes;  // empty: the baked form as made
    std::string gltfText;    // empty: the glTF as baked
    bool warns;              // a damaged baked form is said; an old one is simply passed over
  };
  std::string flipped = bytes, otherMagic = bytes;
  flipped[bytes.size() / 2] ^= 0x40;
  otherMagic[0] = 'Q';
  const Case cases[] = {
      {"the glTF changed since", {}, Gltf({}, R"([{"name":"Thing","mesh":0,"children":[1]},{"name":"Hinge","translation":[4,2,3]}])"), false},
      {"cut short", bytes.substr(0, bytes.size() - 9), {}, true},
      {"a byte changed", flipped, {}, true},
      {"not a baked model", otherMagic, {}, true},
      {"empty", std::string(" "), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.bakedBytes.empty()) std::ofstream(bakedFile, std::ios::binary) << c.bakedBytes;
    Write(dir, "thing.gltf", c.gltfText.empty() ? Gltf() : c.gltfText);
    engine::LogCapture log;
    EXPECT_FALSE(model_data::ReadBaked(baked.Path(), gltf));
    // The glTF is read in its place, as it is now.
    const ModelPtr m = LoadModel(gltf, &error, baked.Path());
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->nodes[1].position.x, c.gltfText.empty() ? -1.f : -4.f);
    EXPECT_EQ(log.Contains("baked form thing.pxmodel is damaged"), c.warns);
    std::ofstream(bakedFile, std::ios::binary) << bytes;
  }
  // Without its glTF a baked form is not read at all: the model is missing, as it says.
  std::remove(gltf.c_str());
  EXPECT_FALSE(LoadModel(gltf, &error, baked.Path()));
  EXPECT_EQ(error, "thing.gltf: the file is missing");
}

TEST(SkinnedMesh, TheFramePlanCarriesOnePalettePerSkeletonPosedByItsBones) {
  TestWorld world;
  Ref<GameObject> bone;
  world.Build([&] {
    auto* eye = GameObject::Create("Main");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0.f, 1.f, -8.f});
    eye->AddComponent<Camera>();
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50.f, 30.f, 0.f});
    sun->AddComponent<Light>();
    auto* model = GameObject::Create("Model");
    bone = GameObject::Create("Bone", &model->transform());
    bone->transform().SetLocalPosition({0.f, 1.f, 0.f});
    // Two parts of one model on the same skeleton, and a renderer without a skeleton beside.
    for (const char* part : {"Coat", "Mane"}) {
      auto* r = GameObject::Create(part, &model->transform())->AddComponent<SkinnedMeshRenderer>();
      r->mesh = Mesh::Box();
      r->mesh->joints.assign(r->mesh->positions.size(), {0, 0, 0, 0});
      r->mesh->weights.assign(r->mesh->positions.size(), Vector4(1.f, 0.f, 0.f, 0.f));
      r->bones = {bone};
      r->bindPoses = {glm::translate(Matrix4(1.f), Vector3(0.f, -1.f, 0.f))};
    }
  });
  bone->transform().SetLocalRotation(quat::Euler(0.f, 0.f, 90.f));
  render::FrameBuilder builder;
  const render::FramePlan& plan = builder.Build(1024);
  ASSERT_EQ(plan.views.size(), 1u);
  ASSERT_EQ(plan.views[0].skinned.size(), 2u);
  EXPECT_TRUE(plan.views[0].opaque.empty());  // skinned meshes are not batched as rigid ones
  EXPECT_EQ(plan.bones.size(), 1u);           // one palette for the two parts
  EXPECT_EQ(plan.views[0].skinned[0].firstBone, plan.views[0].skinned[1].firstBone);
  // A vertex at rest 1 m right of the bone ends up 1 m above it once the bone turns a quarter.
  const Vector3 moved = Vector3(plan.bones[0] * Vector4(1.f, 1.f, 0.f, 1.f));
  EXPECT_NEAR(moved.x, 0.f, 1e-5f);
  EXPECT_NEAR(moved.y, 2.f, 1e-5f);
  EXPECT_FALSE(plan.skinnedShadowCasters.empty());
}

}  // namespace
}  // namespace px::test
