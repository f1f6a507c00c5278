// Reading glTF files: a small file read into the game's space (X mirrored, triangles facing out),
// its nodes made into objects; damaged files refused with a message that names them; skinned
// meshes' bone palettes in the frame plan.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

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
