// Surface, trimmed-surface, topology and shell stages and the surface
// pipeline's later steps: which routines run in which order, which progress
// points are written, and that a failing routine ends the run with its status.
// The routines of the later subsystems are replaced by a script that records
// each call and answers with a chosen status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/ControlFile.h"
#include "driver/DebugFiles.h"
#include "driver/DriverStatus.h"
#include "driver/NotBuilt.h"
#include "driver/RegionStages.h"
#include "driver/SurfacePipeline.h"
#include "driver/SurfaceStages.h"
#include "driver/TraceLog.h"
#include "driver/TrimStages.h"
#include "meshprep/MeshBuild.h"

namespace {

using drivertest::lines;
using drivertest::readFile;
using drivertest::TempDir;

struct Script {
  std::vector<std::string> calls;
  std::map<std::string, int> statuses;  // routines that fail, with their status
  std::function<void(const std::string&, StageCall*)> effect;
};

Script& script() {
  static Script s;
  return s;
}

int scripted(const char* name, StageCall* call) {
  Script& s = script();
  s.calls.emplace_back(name);
  if (s.effect) s.effect(name, call);
  const auto it = s.statuses.find(name);
  return it == s.statuses.end() ? 0 : it->second;
}

// Installs the script for one case and opens a trace log in a temp folder.
class Scripted {
 public:
  Scripted() {
    script() = Script{};
    zmainSetStageRoutine(scripted);
    dbgSnapOpen(dir_.file("p.txt").c_str(), dir_.file("p.log").c_str());
    dbgSetProgressWeight(1.0);  // progress value is ten times the point
    for (std::int32_t frame : {19010, 26225, 26337, 29105, 30101, 30105}) dbgSetFlag(frame, true);
  }
  ~Scripted() {
    zmainSetStageRoutine(nullptr);
    dbgSnapReset();
  }
  std::vector<std::string>& calls() { return script().calls; }
  // Points written so far, with their stage names.
  std::vector<std::pair<int, std::string>> points() const {
    std::vector<std::pair<int, std::string>> out;
    for (const std::string& line : lines(readFile(dir_.file("p.txt")))) {
      if (line.rfind("TRACE@", 0) != 0) continue;
      std::string rest = line.substr(0, line.find_last_not_of(" 0123456789") + 1);
      const std::string name = rest.substr(rest.find_last_of(' ') + 1);
      out.emplace_back(std::atoi(line.c_str() + 6) / 10, name);
    }
    return out;
  }
  std::string log() const { return readFile(dir_.file("p.log")); }

 private:
  TempDir dir_;
};

using Names = std::vector<std::string>;

ParamSet defaults() {
  ParamSet p{};
  zmainSetLevelParam(8, 0, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                     &p.out);
  return p;
}

TEST(SurfaceStages, BaseSegmentCountsFollowThePatchLevel) {
  struct Case { std::int32_t level; double deviation; std::int32_t size; double uw, vw; std::int32_t u, v; };
  // Simple surface counts 3 x 4; mintol 0.1; patch lengths 400 x 200.
  const Case cases[] = {
      {0, 5.0, 99999, 900, 100, 3, 4},   // level 0: unchanged whatever the deviation
      {1, 0.05, 40000, 0, 0, 5, 6},      // + size / 16384
      {1, 0.5, 100, 0, 0, 4, 5},         // deviation below 10 mintol: +1
      {1, 1.0, 100, 0, 0, 5, 6},         // otherwise +2
      {2, 0.05, 0, 900, 100, 5, 4},      // + width / patch length
      {3, 0.05, 0, 900, 100, 10, 8},     // then times (level - 1)
      {-1, 0.05, 0, 900, 100, 0, 0},
  };
  GenPara gen = defaults().gen;
  gen.mintol = 0.1;
  gen.upatchlen = 400.0;
  gen.vpatchlen = 200.0;
  for (const Case& c : cases) {
    gen.patchlevel = c.level;
    RegionSummary r;
    r.size = c.size;
    r.deviation = c.deviation;
    r.extent[1] = c.uw;
    r.extent[3] = c.vw;
    std::int32_t u = -7, v = -7;
    superBaseSegmentCounts(gen, r, 3, 4, &u, &v);
    EXPECT_EQ(u, c.u) << c.level << " " << c.deviation;
    EXPECT_EQ(v, c.v) << c.level << " " << c.deviation;
  }
  gen.patchlevel = 2;
  gen.upatchlen = 0.0;  // a zero patch length adds nothing instead of dividing by it
  std::int32_t u = 0, v = 0;
  superBaseSegmentCounts(gen, RegionSummary{}, 3, 4, &u, &v);
  EXPECT_EQ(u, 3);
}

// Two flagged regions, only the first with a simple surface; the fit marks
// region 1 fitted, and the topology receives a copy of its surface.
TEST(SurfaceStages, BaseSurfacesListLostRegionsAndHandCopiesToTheTopology) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  for (bool fresh : {false, true}) {
    for (const char* failing : {"", "srfit3GenSimpleCurve2", "superAutoSurface"}) {
      Scripted run;
      ParamSet p = defaults();
      p.sys.doctorflg = 0;
      p.gen.patchlevel = 0;
      const std::string autoName = fresh ? "superAutoNewSurface" : "superAutoSurface";
      const std::string fail = std::string(failing) == "superAutoSurface" ? autoName : failing;
      if (!fail.empty()) script().statuses[fail] = 33;
      SimpleSurface simple{};
      ASSERT_EQ(srfit3AlcSimpleSurface(2, &simple), 0);
      simple.flag[1] = 1;
      BrepModel brep{};
      ASSERT_EQ(topoAlcBrepModel(3, 3, 3, 3, &brep), 0);
      brep.vrtx.max = 2;
      brep.vrtx.ent[2].pnt[0] = 4.5;
      SimpleNode nodes{};
      ASSERT_EQ(srfit3AlcSimpleNode(2, &nodes), 0);
      SimpleCurve curves{};
      ASSERT_EQ(srfit3AlcSimpleCurve(2, &curves), 0);
      script().effect = [](const std::string& name, StageCall* call) {
        if (name != "superAutoSurface" && name != "superAutoNewSurface") return;
        ASSERT_EQ(call->regionCount, 2);
        call->fitted[1] = 1;
        ASSERT_EQ(cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, &call->surfaces[1]), 0);
        call->surfaces[1].mu = call->surfaces[1].mv = 1;
      };
      const unsigned char flags[3] = {0, 1, 1};
      std::vector<RegionSummary> summary(3);
      std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 1);
      std::vector<unsigned char> marks(8, 0);
      auto stage = fresh ? superMainGenNewSurface : superMainGenSurface;
      const int status = stage(mesh, p.sub, nullptr, p.sys, p.gen, 2, flags, labels.data(),
                               nullptr, nullptr, &nodes, &curves, &simple, summary.data(),
                               marks.data(), &brep);
      EXPECT_EQ(status, fail.empty() ? 0 : 33) << fail;
      const std::string log = run.log();
      EXPECT_NE(log.find("<lost=>"), std::string::npos);
      EXPECT_EQ(nodes.flag[2], 1);
      EXPECT_DOUBLE_EQ(nodes.pnt[6], 4.5);
      const bool point80 = !run.points().empty() && run.points().back().first == 80;
      EXPECT_EQ(point80, fresh && fail != "srfit3GenSimpleCurve2");
      if (fail.empty()) {
        ASSERT_NE(brep.face.ent[1].srf, nullptr);
        EXPECT_EQ(brep.face.ent[1].ownsrf, 1);
        EXPECT_EQ(brep.face.ent[1].srf->ncpu, 2);
        EXPECT_EQ(brep.face.ent[2].srf, nullptr);
        brep.face.num = 1;
        brep.face.ent[1].nlp = 1;  // so the release walks the face
      } else {
        EXPECT_EQ(brep.face.ent[1].srf, nullptr);
      }
      srfit3FreBrepModel(&brep);
      srfit3FreSimpleNode(&nodes);
      srfit3FreSimpleCurve(&curves);
      srfit3FreSimpleSurface(&simple);
    }
  }
  mesh3FreMeshData(&mesh);
}

TEST(TrimStages, GenerationAndReformFollowTheReformFlag) {
  struct Case { std::int32_t reformflg; const char* generator; const char* reform; };
  const Case cases[] = {
      {0, "superGenTrimSurface2", nullptr},
      {1, "superGenTrimSurface2", "superReformTrimSurface2"},
      {3, "superGenTrimSurface3", "superReformTrimSurface3"},
      {4, "superGenTrimSurface4", "superReformTrimSurface3"},
      {5, "superGenTrimSurface4", "superReformTrimSurface5"},
      {6, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    for (std::int32_t doctor : {0, 1}) {
      Scripted run;
      ParamSet p = defaults();
      p.sys.reformflg = c.reformflg;
      p.sys.doctorflg = doctor;
      script().effect = [](const std::string& name, StageCall* call) {
        if (name.rfind("superGenTrimSurface", 0) == 0) *call->count = 2;
      };
      std::int32_t nsurf = 0;
      EXPECT_EQ(superMainGenTrimSurface(BrepModel{}, p.sys, p.gen, p.sub, 2, &nsurf, nullptr,
                                        nullptr),
                0);
      Names expected;
      if (c.generator) expected.push_back(c.generator);
      expected.push_back("srfit3EvalGeomData");  // whatever the doctor says
      EXPECT_EQ(run.calls(), expected) << c.reformflg;
      EXPECT_EQ(nsurf, c.generator ? 2 : 0);
      run.calls().clear();
      EXPECT_EQ(superMainReformTrimSurface(MeshData{}, 2, nullptr, p.sys, p.gen, p.sub, nullptr,
                                           nullptr, nsurf, nullptr, nullptr),
                0);
      expected.clear();
      if (c.reform) expected.push_back(c.reform);
      if (doctor) expected.push_back("srfit3EvalGeomData");
      EXPECT_EQ(run.calls(), expected) << c.reformflg << " doctor " << doctor;
    }
  }
  // A failing generator ends the stage before the evaluation.
  Scripted run;
  ParamSet p = defaults();
  p.sys.reformflg = 3;
  script().statuses["superGenTrimSurface3"] = 41;
  std::int32_t nsurf = 0;
  EXPECT_EQ(superMainGenTrimSurface(BrepModel{}, p.sys, p.gen, p.sub, 2, &nsurf, nullptr, nullptr),
            41);
  EXPECT_EQ(run.calls(), Names{"superGenTrimSurface3"});
}

TEST(TrimStages, OptimisationStepsFollowTheTable) {
  // Surfaces 1 and 2 have a base surface, 3 is flagged without one.
  std::vector<Tbsf> surfaces(4);
  surfaces[1].mu = surfaces[1].mv = 3;
  surfaces[2].mu = surfaces[2].mv = 3;
  const unsigned char flags[4] = {0, 1, 1, 1};
  const std::string r1 = "srfit3RefitTrimSurface1";
  struct Case {
    std::int32_t reformflg, bloplevel, crosslevel, bindlevel, reformlevel, uvflg;
    const char* failing;
    int status;
    Names expected;
  };
  const Case cases[] = {
      {2, 0, 0, 0, 0, 0, "", 0, {"superReformTrimCurve1", "superBindTrimSurface", r1, r1}},
      {3, 2, 4, 2, 0, 0, "", 0,
       {"superReformBlop1", "superReformBlop2", "superReformTrimCurve1", "superReformTrimCurve4",
        "superBrepTrimSurface2", r1, r1}},
      {3, 1, 5, 7, 0, 0, "", 0,
       {"superReformBlop1", "superReformTrimCurve1", "superReformTrimCurve4",
        "superReformTrimCurve5", "superBrepTrimSurface3", r1, r1}},
      {3, 0, 0, 0, 0, 0, "", 0, {r1, r1}},
      {4, 0, 2, 5, 0, 0, "", 0,
       {"superReformTrimCurve2", "srfit3AlcModelData", "superBrepTrimSurface5", r1, r1}},
      {4, 0, 3, 4, 0, 1, "", 0,
       {"superReformTrimCurve3", "superBrepTrimSurface4", r1, r1, "cagdGenTbsfUVCurve",
        "cagdGenTbsfUVCurve"}},
      // bind level 6 is level 5; with UV curves and level 5 the 2D loops are set
      {5, 0, 1, 6, 3, 1, "", 0,
       {"superRefitTrimCurve", "srfit3AlcModelData", "superBrepTrimSurface5", r1, r1,
        "superReformTrimCurve1", "cagdGenTbsfUVCurve", "cagdGenTbsfUVCurve",
        "srfit3Set2dBlopModel"}},
      {5, 0, 1, 3, 3, 0, "", 0, {"superRefitTrimCurve"}},  // no binding, refit or reform
      {7, 1, 1, 1, 3, 0, "", 0, {}},
      // a failing step ends the stage; a failing refit does not
      {2, 0, 0, 0, 0, 0, "superBindTrimSurface", 52,
       {"superReformTrimCurve1", "superBindTrimSurface"}},
      {2, 0, 0, 0, 0, 0, "srfit3RefitTrimSurface1", 0,
       {"superReformTrimCurve1", "superBindTrimSurface", r1, r1}},
      {4, 0, 0, 5, 0, 1, "srfit3AlcModelData", 52, {"srfit3AlcModelData"}},
  };
  for (const Case& c : cases) {
    Scripted run;
    ParamSet p = defaults();
    p.sys.reformflg = c.reformflg;
    p.sys.uvflg = c.uvflg;
    p.sys.doctorflg = 0;
    p.gen.trimlevel = 1;
    p.sub.bloplevel = c.bloplevel;
    p.sub.crosslevel = c.crosslevel;
    p.sub.bindlevel = c.bindlevel;
    p.sub.reformlevel = c.reformlevel;
    if (*c.failing) script().statuses[c.failing] = 52;
    // The first curve reform deletes line 2 of three.
    script().effect = [](const std::string& name, StageCall* call) {
      if (name == "superReformTrimCurve1") {
        ASSERT_EQ(call->lineCount, 3);
        call->lineMarks[2] = 1;
      }
    };
    BrepModel brep{};
    brep.edge.max = 3;
    ModelData model{7, 7, nullptr};
    EXPECT_EQ(superMainOptmzTrimSurface(brep, p.sys, p.gen, p.sub, nullptr, 3,
                                        const_cast<unsigned char*>(flags), surfaces.data(), &model),
              c.status)
        << c.reformflg << "/" << c.bindlevel << " " << c.failing;
    EXPECT_EQ(run.calls(), c.expected) << c.reformflg << "/" << c.bindlevel << " " << c.failing;
    EXPECT_EQ(model.nface, 0);
    const bool tail = run.log().find("<numxline=>") != std::string::npos;
    EXPECT_EQ(tail, c.status == 0);
    const bool deleted =
        std::find(c.expected.begin(), c.expected.end(), "superReformTrimCurve1") != c.expected.end();
    if (c.status == 0) {
      EXPECT_NE(run.log().find(deleted ? "<numxline=>           1" : "<numxline=>           0"),
                std::string::npos)
          << c.reformflg << "/" << c.bindlevel;
    }
  }
}

class InFolder {
 public:
  explicit InFolder(const TempDir& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(BrepStages, TopologyRoutineAndMapFile) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  struct Case { std::int32_t netflg, brepout; const char* failing; int status; Names expected; bool file; };
  const Case cases[] = {
      {5, 0, "", 0, {"topo4BrepModel"}, false},
      {4, 1, "", 0, {"topo2BrepModel"}, true},
      {5, 1, "topo4BrepModel", 61, {"topo4BrepModel"}, false},
  };
  for (const Case& c : cases) {
    TempDir here;
    InFolder in(here);
    Scripted run;
    ParamSet p = defaults();
    p.sys.netflg = c.netflg;
    p.sys.brepout = c.brepout;
    if (*c.failing) script().statuses[c.failing] = 61;
    BrepModel brep{};
    EXPECT_EQ(superMainGenBrepModel(mesh, p.sub, p.sys, p.gen, 0, nullptr, nullptr, nullptr,
                                    &brep),
              c.status);
    EXPECT_EQ(run.calls(), c.expected) << c.netflg;
    EXPECT_EQ(std::filesystem::exists("brepmap.obj"), c.file);
    EXPECT_EQ(std::filesystem::exists("brep.mtl"), c.file);
  }
  mesh3FreMeshData(&mesh);
}

// One node at a cube corner and one topology edge: the corner's fan in group
// 3, the edge's polygons not yet written in group 2, the rest in group 1, and
// every polygon exactly once.
TEST(BrepStages, MapFileGroupsNodeFansEdgesAndTheRest) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  BrepModel brep{};
  ASSERT_EQ(topoAlcBrepModel(2, 2, 2, 2, &brep), 0);
  brep.vrtx.num = 1;
  const MeshVrtx& corner = mesh.vxlist[0];
  brep.vrtx.ent[1].pnt[0] = corner.x;
  brep.vrtx.ent[1].pnt[1] = corner.y;
  brep.vrtx.ent[1].pnt[2] = corner.z;
  // A mesh edge away from the corner.
  std::int32_t away = -1, valence = 0;
  for (std::int32_t e = 0; e < mesh.numed; ++e) {
    const MeshEdge& ed = mesh.edlist[e];
    if (ed.vx0 == 0 || ed.vx1 == 0) ++valence;
    else if (away < 0) away = e;
  }
  ASSERT_GE(away, 0);
  std::int32_t list[1] = {away};
  brep.edge.num = 1;
  brep.edge.ent[1].n = 1;
  brep.edge.ent[1].list = list;
  TempDir here;
  InFolder in(here);
  ASSERT_EQ(poly2WriteBrepMapObjFile(brep, mesh), 0);
  brep.edge.ent[1].n = 0;
  brep.edge.ent[1].list = nullptr;
  srfit3FreBrepModel(&brep);
  std::map<int, int> perGroup;
  int group = -1, faces = 0;
  for (const std::string& line : lines(readFile("brepmap.obj"))) {
    if (line.rfind("usemtl color", 0) == 0) group = std::atoi(line.c_str() + 12);
    if (line.rfind("f ", 0) == 0) {
      ++perGroup[group];
      ++faces;
    }
  }
  EXPECT_EQ(faces, 12);
  EXPECT_EQ(perGroup[3], valence);  // a closed fan: one polygon per edge at the corner
  EXPECT_GE(perGroup[2], 1);
  EXPECT_LE(perGroup[2], 2);
  EXPECT_EQ(perGroup[1], 12 - valence - perGroup[2]);
  EXPECT_NE(readFile("brep.mtl").find("newmtl color3\nKa 0.500000 0.500000 0.500000\nKd 1.000000 0.000000 0.000000"),
            std::string::npos);
  mesh3FreMeshData(&mesh);
}

TEST(BrepStages, ShellStageExchangesOnlyAnErrorFreeModel) {
  const Names head = {"srfit3ExtraDeletedBoundCurve", "superBrepShellTrimSurface",
                      "superRepairShellTrimSurface", "srfit3EvalGeomModelData",
                      "srfit3EvalTopoModelData"};
  Names exchange = head;
  for (const char* n : {"srfit3EvalGeomData", "srfit3BrepExchangeTrimSurface5",
                        "srfit3EvalGeomData", "srfit3EvalGapData", "exportGenShellMap"})
    exchange.push_back(n);
  struct Case { std::int32_t geomErrors, topoErrors; double gap; const char* failing; int status;
                std::int32_t topo, geom; Names expected; };
  const Case cases[] = {
      {0, 0, 0.01, "", 0, 1, 1, exchange},
      {0, 0, 0.9, "", 0, 1, 0, exchange},  // gap rate above the shell rate
      {1, 0, 0.0, "", 0, 0, 0, head},       // a model error holds back the exchange
      {0, 2, 0.0, "", 0, 0, 0, head},
      {0, 0, 0.0, "superBrepShellTrimSurface", 71, 0, 0,
       {"srfit3ExtraDeletedBoundCurve", "superBrepShellTrimSurface"}},
      {0, 0, 0.0, "exportGenShellMap", 71, 1, 1, exchange},
  };
  for (const Case& c : cases) {
    Scripted run;
    ParamSet p = defaults();
    p.sys.uvflg = 0;
    p.sub.shellrate = 0.5;
    if (*c.failing) script().statuses[c.failing] = 71;
    script().effect = [&c](const std::string& name, StageCall* call) {
      if (name == "srfit3EvalGeomModelData") *call->count = c.geomErrors;
      if (name == "srfit3EvalTopoModelData") *call->count = c.topoErrors;
      if (name == "srfit3EvalGapData") *call->value = c.gap;
      if (name == "srfit3ExtraDeletedBoundCurve") {
        ASSERT_EQ(call->markCount, 3);
        call->marks[2] = 1;
      }
    };
    ModelData model{2, 3, nullptr}, fresh{5, 5, nullptr};
    ShellData shell{};
    EXPECT_EQ(superMainShellGenerator(model, p.sys, p.gen, p.sub, 0, nullptr, nullptr, &fresh,
                                      &shell),
              c.status)
        << c.failing;
    EXPECT_EQ(run.calls(), c.expected) << c.geomErrors << c.topoErrors << c.failing;
    EXPECT_EQ(shell.topoValid, c.topo);
    EXPECT_EQ(shell.geomValid, c.geom);
    EXPECT_EQ(fresh.nface, 0);
    if (c.status == 0) {
      EXPECT_NE(run.log().find("<*numxline=>           1"), std::string::npos) << run.log();
    }
  }
}

TEST(RegionStages, GenerationLevelEightReportsItsPointsWithoutMergeOrSwap) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  for (std::int32_t merge : {0, 1}) {
    Scripted run;
    ParamSet p = defaults();
    p.sys.segflg = 8;
    p.sys.swapflg = 0;
    p.seg.mergelevel = merge;
    std::vector<unsigned char> flags(4, 0);
    std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 0);
    std::vector<ShapeAttribute> shapes(4);
    std::vector<SurfaceAttribute> attrs(4);
    std::int32_t regions = 0, shapeCount = 0;
    EXPECT_EQ(superMainGenRegion(mesh, p.sub, PolyMap{}, nullptr, p.sys, p.gen, p.seg, p.shape,
                                 p.super, p.spara, 4, &regions, flags.data(), labels.data(), 4,
                                 &shapeCount, shapes.data(), attrs.data()),
              0);
    Names expected = {"super4GenInitRegion", "superRemapRegion"};
    if (merge) expected.insert(expected.begin() + 1, "super4MergeRegion");
    EXPECT_EQ(run.calls(), expected);
    std::vector<int> points;
    for (const auto& [point, name] : run.points()) {
      points.push_back(point);
      EXPECT_EQ(name, "superMainGenRegion");
    }
    EXPECT_EQ(points, (std::vector<int>{34, 42, 43}));
    const std::string log = run.log();
    EXPECT_NE(log.find("<numsf0=>"), std::string::npos);
    EXPECT_NE(log.find("<numsf3=>"), std::string::npos);
    EXPECT_EQ(log.find("<numsf0_merge=>") != std::string::npos, merge == 1);
  }
  mesh3FreMeshData(&mesh);
}

TEST(RegionStages, RefinementLevelsPointsMappedRegionsAndBasePoints) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  struct Case {
    std::int32_t refinelevel, extralevel;
    bool fresh;
    unsigned char regionFlag;
    const char* failing;
    int status;
    std::vector<int> points;
    int marked;  // vertices marked as base points
  };
  const Case cases[] = {
      {1, 0, false, 1, "", 0, {72, 74}, 8},
      {2, 0, false, 1, "", 0, {56, 72, 74}, 8},
      {3, 0, false, 0, "", 0, {56, 58, 72, 74}, 8},  // every vertex, flagged or not
      {0, 0, true, 1, "", 0, {72, 74}, 8},           // vertices of the flagged regions
      {0, 0, true, 0, "", 0, {72, 74}, 0},
      {0, 1, false, 1, "", 0, {72, 74}, 0},          // the base-point routine marks them
      {3, 0, false, 1, "superRefineBoundary", 81, {56}, 0},
      {1, 0, false, 1, "superReformSimpleSurface", 81, {72, 74}, 8},
  };
  for (const Case& c : cases) {
    Scripted run;
    ParamSet p = defaults();
    p.seg.refinelevel = c.refinelevel;
    p.gen.extralevel = c.extralevel;
    p.sys.doctorflg = 0;
    if (*c.failing) script().statuses[c.failing] = 81;
    // The remap marks region 1 when it is flagged.
    script().effect = [](const std::string& name, StageCall* call) {
      if (name == "superRemapRegion") call->marks[1] = 1;
    };
    std::int32_t regions = 1;
    std::vector<unsigned char> flags = {0, c.regionFlag};
    std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 1), fresh = labels;
    std::vector<unsigned char> marks(8, 9);
    EXPECT_EQ(superMainRefineRegion(mesh, p.sub, nullptr, p.sys, p.gen, p.seg, nullptr, &regions,
                                    flags.data(), labels.data(), nullptr, nullptr, marks.data(),
                                    c.fresh ? fresh.data() : nullptr),
              c.status)
        << c.refinelevel << " " << c.failing;
    std::vector<int> points;
    for (const auto& [point, name] : run.points()) {
      points.push_back(point);
      EXPECT_EQ(name, c.fresh ? "superMainRefineNewRegion" : "superMainRefineRegion");
    }
    EXPECT_EQ(points, c.points) << c.refinelevel << " " << c.failing;
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), c.marked) << c.refinelevel;
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 9), 0);  // cleared first
    if (c.points.size() >= 2 && c.status == 0) {
      const std::string log = run.log();
      EXPECT_EQ(log.find("<iregion=>           1") != std::string::npos, c.regionFlag != 0);
      EXPECT_NE(log.find(c.regionFlag ? "<nummap=>           1" : "<nummap=>           0"),
                std::string::npos);
    }
  }
  mesh3FreMeshData(&mesh);
}

// The whole surface pipeline on a cube, every later routine succeeding or one
// failing: the steps and points of each "super.simpleflg" in order.
TEST(SurfacePipelineSteps, PointsAndStagesInOrderAndTheFirstFailureEndsTheRun) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  const std::vector<int> head = {2, 3, 4, 5, 6, 34, 42, 43, 45, 47};
  auto with = [&](std::vector<int> tail) {
    std::vector<int> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  struct Case { std::int32_t simpleflg; const char* failing; int status; std::vector<int> points;
                const char* absent; const char* present = nullptr; };
  const Case cases[] = {
      {0, "", 0, with({54, 56, 58, 72, 74, 75, 79, 86, 87, 93, 95}), nullptr},
      {1, "", 0, with({54, 56, 58, 72, 74, 75, 79, 86, 87, 93, 95}), "superAutoNewSurface",
       "srfit3GenOptmzRegion"},
      {2, "", 0, with({54, 56, 58, 72, 74, 75, 79, 80, 86, 87, 93, 95}), "superAutoSurface",
       "superGenNewRegion"},
      {10, "", 0, with({54, 56, 58, 72, 74, 75, 79, 86, 90, 95}), "superReformTrimSurface"},
      {7, "", 0, with({95}), "superRefineRegularRegion"},
      {0, "topo4BrepModel", 66, with({54, 56, 58, 72, 74, 75}), "srfit3GenSimpleCurve2"},
      {0, "super4GenInitRegion", 66, {2, 3, 4, 5, 6}, "srfit3GenSimpleSurface"},
      {0, "superGenTrimSurface4", 66, with({54, 56, 58, 72, 74, 75, 79, 86}),
       "srfit3EvalGeomData"},
  };
  for (const Case& c : cases) {
    Scripted run;
    ParamSet p = defaults();
    p.super.simpleflg = c.simpleflg;
    p.sys.regout = 0;
    if (*c.failing) script().statuses[c.failing] = 66;
    std::vector<unsigned char> flags(8, 0);
    std::vector<Tbsf> surfaces(8);
    std::vector<ShapeAttribute> shapes(8);
    std::vector<SurfaceAttribute> attrs(8);
    std::int32_t nsurf = -1, shapeCount = -1;
    ModelData model{9, 9, nullptr};
    EXPECT_EQ(superMainSurfGenerator(mesh, p.sys, p.gen, p.seg, p.shape, p.super, p.spara, p.sub,
                                     8, &nsurf, flags.data(), surfaces.data(), 8, &shapeCount,
                                     shapes.data(), attrs.data(), &model),
              c.status)
        << c.simpleflg << " " << c.failing;
    std::vector<int> points;
    for (const auto& [point, name] : run.points()) points.push_back(point);
    EXPECT_EQ(points, c.points) << c.simpleflg << " " << c.failing;
    if (c.absent) {
      for (const std::string& call : run.calls()) EXPECT_NE(call, c.absent) << c.simpleflg;
    }
    EXPECT_EQ(model.nface, 0);
    if (c.present) {
      EXPECT_NE(std::find(run.calls().begin(), run.calls().end(), c.present), run.calls().end())
          << c.simpleflg << " " << c.present;
    }
    const std::string log = run.log();
    const bool errorLine = log.find("Error occured  superMainSurfGenerator") != std::string::npos;
    EXPECT_EQ(errorLine, c.status != 0);
  }
  mesh3FreMeshData(&mesh);
}

}  // namespace
