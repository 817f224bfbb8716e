// The one translation unit that compiles the glTF loader and writer. GLB
// files are read into memory by us; the loader never reaches the file system.
#define TINYGLTF_IMPLEMENTATION
#include "gltf/TinyGltf.h"
