#pragma once

// Every source of ours includes the glTF loader through this header, so that
// all see the same configuration: pictures go through our own codec
// (GltfImageCodec) and the loader opens no picture files.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
