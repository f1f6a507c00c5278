// Models as data: a glTF 2.0 file (.gltf with its .bin) read into meshes, materials, a node
// tree, skins and animation clips, and made into objects on demand. The engine reads the file;
// game code only asks for a model by path and instantiates it.
//
// glTF is right-handed with +X to the model's left; the game's space has +X to the right. The
// reader mirrors X (positions, normals, rotations, bind matrices) and flips each triangle's
// winding, so a model authored facing glTF's +Z faces the game's +Z.
//
// Usage:
//   std::string error;
//   ModelPtr horse = LoadModel("assets/models/horse.gltf", &error);
//   GameObject* model = InstantiateModel(*horse, &animal->transform(), "HorseModel", nullptr);
//   animator->controller = ...horse->Clip("walk")...;
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "px/animation.h"
#include "px/game_object.h"
#include "px/render.h"

namespace px {

struct ModelNode {
  std::string name;
  int parent = -1;  // index into ModelAsset::nodes; -1 at the top
  Vector3 position{0.f};
  Quaternion rotation{1.f, 0.f, 0.f, 0.f};
  Vector3 scale{1.f};
  int mesh = -1;  // index into ModelAsset::meshes
  int skin = -1;  // index into ModelAsset::skins (skinned meshes only)
};

struct ModelPrimitive {
  MeshPtr mesh;          // shared by every instance
  std::string material;  // the material's name in the file ("Coat", "Glass"...)
  Color color = Color::White();  // its base colour
  bool unlit = false;    // KHR_materials_unlit: lamps, lights
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

struct ModelSkin {
  std::vector<int> joints;            // node indices
  std::vector<Matrix4> inverseBind;   // one per joint
};

class ModelAsset {
 public:
  std::string name;  // the file's name without its folder and extension
  std::vector<ModelNode> nodes;  // parents before children
  std::vector<ModelMesh> meshes;
  std::vector<ModelSkin> skins;
  std::vector<ClipPtr> clips;    // the file's animations, posing bones by node name
  Bounds bounds;                 // of every mesh at rest, in the model's space
  std::size_t fileBytes = 0;     // the .gltf and its buffers, as downloaded

  int Node(std::string_view nodeName) const;       // -1 when absent
  ClipPtr Clip(std::string_view clipName) const;   // null when absent
  int TriangleCount() const;
};
using ModelPtr = std::shared_ptr<const ModelAsset>;

// Reads a .gltf file and the buffers it names beside it. Null with `error` set ("horse.gltf:
// what is wrong") when the file is missing, damaged or uses what the reader does not take
// (only triangles; positions needed; at most SkinnedMeshRenderer::kMaxBones joints a skin).
// The model's baked form (BakeModel), beside the file or in `bakedFolder`, is read instead when
// it was made from these very files: the same model, without parsing the glTF.
ModelPtr LoadModel(const std::string& path, std::string* error, const std::string& bakedFolder = {});

// Writes the baked form of the .gltf file at `path` into `folder` (as <name>.pxmodel): the model
// as read, ready to copy into memory, with the size and a checksum of every file it came from.
// False with `error` set when the model does not read or the file cannot be written.
bool BakeModel(const std::string& path, const std::string& folder, std::string* error);

// Chooses the material of each primitive: given its name in the file and its colour there.
using MaterialChooser = std::function<MaterialPtr(const ModelPrimitive&)>;

// Makes the model's nodes as objects under `parent`, under one root named `rootName`, each
// node an object of its name; a node's mesh is drawn by a renderer on that object (skinned
// meshes with the skin's joints as bones), a second primitive and beyond by children named
// after their material. A null `choose` gives each primitive a plain material of its colour.
GameObject* InstantiateModel(const ModelAsset& model, Transform* parent, const std::string& rootName,
                             const MaterialChooser& choose);

}  // namespace px
