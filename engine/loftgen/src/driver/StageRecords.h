#pragma once
// Records the surface, trimming and shell stages share with their drivers.
// Their contents beyond what the drivers read belong to the fitting,
// trimming and topology routines.

#include <cstdint>

// One record per region (index from 1), filled by the simple-surface fit.
struct RegionSummary {
  std::int32_t size = 0;
  double extent[6] = {0, 0, 0, 0, 0, 0};  // u low, u high, v low, v high, two more
  std::uint8_t flag = 0;
  double deviation = 0.0;
  std::uint8_t more[3][8] = {};
};
static_assert(sizeof(RegionSummary) == 96, "region summary is 96 bytes");

struct SimpleFitSpec {
  std::int32_t order[6] = {0, 0, 0, 0, 0, 0};
  std::int64_t zero = 0;
  double weight[3] = {0, 0, 0};
};

struct CurveFitSpec {
  std::int64_t head[3] = {0, 0, 0};
  std::int32_t order[3] = {0, 0, 0};
  double weight = 0.0;
  std::int64_t tail[4] = {0, 0, 0, 0};
};

struct SurfaceFitSpec {
  std::int32_t size = 0;
  double extent[6] = {0, 0, 0, 0, 0, 0};
  std::int32_t mu = 0, mv = 0, mu1 = 0, mv1 = 0;
  std::int32_t nsgmu = 0, nsgmv = 0;
  std::int64_t zero = 0;
  double weight[3] = {0, 0, 0};
  std::uint8_t flag = 0;
  double deviation = 0.0;
  std::uint8_t more[3][8] = {};
};

// Positions of the topology's nodes, index from 1.
struct SimpleNode {
  std::int32_t n = 0;
  std::uint8_t* flag = nullptr;
  double* pnt = nullptr;  // 3 per node
};

int srfit3AlcSimpleNode(std::int32_t n, SimpleNode* out);
void srfit3FreSimpleNode(SimpleNode* set);

// B-rep model data of the trimmed surfaces; built by the binding routines.
// The driver only reads its counts.
struct ModelData {
  std::int32_t nface = 0;
  std::int32_t nedge = 0;
  void* data = nullptr;  // owned by the topology routines
};

// Shell result of the shell stage, owned by the entry.
struct ShellData {
  std::int32_t topoValid = 0;
  std::int32_t geomValid = 0;
  std::int32_t* shell = nullptr;
  std::int32_t* face = nullptr;
  std::int32_t* sense = nullptr;
};
void srfit3FreShellData(ShellData* shell);
