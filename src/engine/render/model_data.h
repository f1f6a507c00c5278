// What a model read from its glTF file is made of before it becomes a ModelAsset: the clips as
// key tracks (a clip's sampler hides them), and the files it was read from. The glTF reader
// (model.cpp) and the baked form (model_baked.cpp) share it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "px/model.h"

namespace px::model_data {

struct Track {
  std::vector<float> times;
  std::vector<Quaternion> rotations;  // either rotations or positions
  std::vector<Vector3> positions;
};

// One bone a clip moves: its rotation, and its position where the file moves it; a bone with
// only a position keeps the rotation it has at rest.
struct ClipBone {
  std::string name;
  Track rotation, position;
  Quaternion rest{1.f, 0.f, 0.f, 0.f};
};

struct ClipData {
  std::string name;
  float length = 1.f;
  bool loop = true;
  float groundSpeed = 0.f;
  std::vector<AnimationClip::Event> events;
  std::vector<ClipBone> bones;  // by name
};

// The clip that poses the bones by their tracks.
ClipPtr MakeClip(ClipData data);

struct ReadModel {
  std::shared_ptr<ModelAsset> model;
  std::vector<ClipData> clips;         // one per model->clips, in order
  std::vector<std::string> sources;    // the .gltf and the buffer files it names, beside it
};

// Reads a glTF file as LoadModel does, keeping what its baked form needs.
bool ReadGltf(const std::string& path, ReadModel& out, std::string* error);

// The baked form of the model read from `gltfPath`, or null when there is none in `folder`, it
// was made from other files than the ones beside `gltfPath` now, or it is damaged.
ModelPtr ReadBaked(const std::string& folder, const std::string& gltfPath);

}  // namespace px::model_data
