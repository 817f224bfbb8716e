// The one translation unit that compiles the glTF loader and writer. Pictures
// are decoded and encoded by our own codec (GltfImageCodec), and the loader
// never reaches the file system: GLB files are read into memory by us.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
