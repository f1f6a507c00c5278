// The glTF reader's implementation, compiled once here with no image support: our models carry
// their colours in materials and vertices, never in pictures (the build defines the
// TINYGLTF_NO_*IMAGE switches for every file that includes the reader).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
