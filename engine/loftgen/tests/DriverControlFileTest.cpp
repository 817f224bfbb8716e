// Control file readers, level table, parameter dump and surface colours.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "driver/ControlFile.h"
#include "driver/DriverStatus.h"
#include "driver/TraceLog.h"

namespace {

using drivertest::readFile;
using drivertest::TempDir;
using drivertest::writeFile;

struct JobKeys {
  int status = -1;
  std::string pathname, mesh, type, iges, step;
};

JobKeys readJob(const TempDir& dir, const std::string& text) {
  writeFile(dir.file("job.txt"), text);
  char path[kTextBufferSize], mesh[kTextBufferSize], type[kTextBufferSize],
      iges[kTextBufferSize], step[kTextBufferSize];
  JobKeys k;
  k.status = zmainReadControlFile(dir.file("job.txt").c_str(), path, mesh, type, iges, step);
  if (k.status == 0) {
    k.pathname = path;
    k.mesh = mesh;
    k.type = type;
    k.iges = iges;
    k.step = step;
  }
  return k;
}

TEST(ControlFileJobKeys, NamesFollowPathnameFilenameAndExportname) {
  struct Case { const char* text; const char* mesh; const char* iges; const char* step; const char* type; };
  const Case cases[] = {
      {"", "reverse.stl", "reverse.iges", "reverse.step", "binary"},
      {"filename=/data/part.stl\n", "/data/part.stl", "reverse.iges", "reverse.step", "binary"},
      {"pathname=/work/\nfilename=cube.stl\n", "/work/cube.stl", "/work/reverse.iges",
       "/work/reverse.step", "binary"},
      {"pathname=/work\nfilename=cube.stl\n", "/workcube.stl", "/workreverse.iges",
       "/workreverse.step", "binary"},
      {"pathname=/work/\nexportname=cube_m8.iges\n", "/work/reverse.stl", "/work/cube_m8.iges",
       "/work/cube_m8.step", "binary"},
      {"exportname=ab.cd.iges\n", "reverse.stl", "ab.cd.iges", "ab.cd.step", "binary"},
      {"exportname=out\nfiletype=ascii\n", "reverse.stl", "out.iges", "out.step", "ascii"},
      {"pathname=/work/\nexportname=/abs/x.iges\n", "/work/reverse.stl", "/abs/x.iges",
       "/abs/x.step", "binary"},
      // wrong case, a space before "=", a comment: no key
      {"Filename=a.stl\nfilename =b.stl\n//filename=c.stl\n", "reverse.stl", "reverse.iges",
       "reverse.step", "binary"},
      // the last line wins; an empty value keeps the one before
      {"filename=a.stl\nfilename=b.stl  trailing words\nfilename=\n", "b.stl", "reverse.iges",
       "reverse.step", "binary"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const JobKeys k = readJob(dir, c.text);
    ASSERT_EQ(k.status, 0) << c.text;
    EXPECT_EQ(k.mesh, c.mesh) << c.text;
    EXPECT_EQ(k.iges, c.iges) << c.text;
    EXPECT_EQ(k.step, c.step) << c.text;
    EXPECT_EQ(k.type, c.type) << c.text;
  }
}

TEST(ControlFileJobKeys, MissingFileAndOverlongNamesAreRejected) {
  TempDir dir;
  char a[kTextBufferSize], b[kTextBufferSize], c[kTextBufferSize], d[kTextBufferSize],
      e[kTextBufferSize];
  const std::string missing = dir.file("none.txt");
  testing::internal::CaptureStdout();
  EXPECT_EQ(zmainReadControlFile(missing.c_str(), a, b, c, d, e), 1);
  std::int32_t l1, l2, l3, l4;
  EXPECT_EQ(zmainReadLevelKey(missing.c_str(), &l1, &l2, &l3, &l4), 1);
  ParamSet p{};
  EXPECT_EQ(zmainReadParamKey(missing.c_str(), &p.sys, &p.gen, &p.shape, &p.seg, &p.super, &p.sub,
                              &p.out),
            1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Cannot open " + missing + "\nCannot open " + missing + "\nCannot open " + missing + "\n");

  // A word of 1024 characters and a joined name over 1023 both fail clearly.
  EXPECT_EQ(readJob(dir, "filename=" + std::string(1024, 'x') + "\n").status,
            loftgen::kStatusTextTooLong);
  EXPECT_EQ(readJob(dir, "pathname=" + std::string(600, 'p') + "\nfilename=" +
                             std::string(600, 'f') + "\n").status,
            loftgen::kStatusTextTooLong);
  EXPECT_EQ(readJob(dir, "filename=" + std::string(1014, 'x') + "\n").mesh.size(), 1014u);
}

class ParamKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { dbgSnapOpen(nullptr, dir.file("param.log").c_str()); }
  void TearDown() override { dbgSnapReset(); }

  ParamSet read(const std::string& text) {
    ParamSet p{};
    zmainSetLevelParam(8, 0, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                       &p.out);
    writeFile(dir.file("keys.txt"), text);
    EXPECT_EQ(zmainReadParamKey(dir.file("keys.txt").c_str(), &p.sys, &p.gen, &p.shape, &p.seg,
                                &p.super, &p.sub, &p.out),
              0);
    return p;
  }
  TempDir dir;
};

TEST_F(ParamKeyTest, FamilyAndShortKeysSetTheirFields) {
  struct Case { const char* text; std::function<double(const ParamSet&)> field; double value; };
  const Case cases[] = {
      {"sys.shellflg=0\nsys.shellflg=3\n", [](const ParamSet& p) { return p.sys.shellflg; }, 3},
      {"separation=12\n", [](const ParamSet& p) { return p.gen.filang; }, 12},
      {"separation=12\n", [](const ParamSet& p) { return p.gen.baseang; }, 12},
      {"allowance=1.5\n", [](const ParamSet& p) { return p.gen.allowance; }, 1.5},
      {"errorinfo=1\n", [](const ParamSet& p) { return p.sys.segout; }, 1},
      {"tolerance=0.05\n", [](const ParamSet& p) { return p.gen.mintol; }, 0.05},
      {"minpolysiz=16\n", [](const ParamSet& p) { return p.gen.minpoly; }, 16},
      {"segment=5\n", [](const ParamSet& p) { return p.sys.segflg; }, 5},
      {"surface=4\n", [](const ParamSet& p) { return p.sys.genflg; }, 4},
      {"connection=0\n", [](const ParamSet& p) { return p.sys.conflg; }, 0},
      {"smoothing=0\n", [](const ParamSet& p) { return p.sys.nsmooth; }, 0},
      {"fraginfo=2\n", [](const ParamSet& p) { return p.sys.fragout; }, 2},
      {"genshape.extrarate=0.1\n", [](const ParamSet& p) { return p.shape.extrarate; }, 0.1},
      {"genshape.extrarate=0.1\n", [](const ParamSet& p) { return p.seg.extrarate; }, 0.5},
      {"genshape.gapallowance=0.3\n", [](const ParamSet& p) { return p.shape.gapallowance; }, 0.3},
      {"genpara.reform_minrate=0.3\n", [](const ParamSet& p) { return p.gen.reform_minrate; }, 0.3},
      {"genpara.reform_maxrate=0.7\n", [](const ParamSet& p) { return p.gen.reform_maxrate; }, 0.7},
      {"genpara.minpoly=8\n", [](const ParamSet& p) { return p.gen.minpoly; }, 8},
      {"segpara.pinangle=45\n", [](const ParamSet& p) { return p.seg.pinangle; }, 45},
      {"super.init.relaxval=0.4\n", [](const ParamSet& p) { return p.super.initsmoother.relax; }, 0.4},
      {"super.relaxval=0.3\n", [](const ParamSet& p) { return p.super.smoother.relax; }, 0.3},
      {"super.init.relaxval=0.4\n", [](const ParamSet& p) { return p.super.smoother.relax; }, 0.2},
      {"super.denselevel=  2 trailing\n", [](const ParamSet& p) { return p.super.denselevel; }, 2},
      {"out.maxtime=60\n", [](const ParamSet& p) { return p.out.maxtime; }, 60},
      {"subpara.shellrate=1.3\n", [](const ParamSet& p) { return p.sub.shellrate; }, 1.3},
      // ignored lines: wrong case, space before "=", not starting in column one
      {"SYS.shellflg=0\n", [](const ParamSet& p) { return p.sys.shellflg; }, 1},
      {"sys.shellflg =0\n", [](const ParamSet& p) { return p.sys.shellflg; }, 1},
      {" sys.shellflg=0\n", [](const ParamSet& p) { return p.sys.shellflg; }, 1},
      // values that do not parse keep the field
      {"sys.shellflg=abc\n", [](const ParamSet& p) { return p.sys.shellflg; }, 1},
      {"genpara.allowance=\n", [](const ParamSet& p) { return p.gen.allowance; }, 0.1},
      {"genpara.minpoly=99999999999\n", [](const ParamSet& p) { return p.gen.minpoly; }, 32},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.field(read(c.text)), c.value) << c.text;
}

TEST_F(ParamKeyTest, UnparsableValueLeavesAWarningInTheLog) {
  read("sys.shellflg=abc\n");
  EXPECT_NE(readFile(dir.file("param.log")).find("value of \"sys.shellflg=\" does not parse"),
            std::string::npos);
}

TEST_F(ParamKeyTest, DebugFlagKeysSwitchTraceFlags) {
  read("debugflagon=26101\ndebugflagon=30101\ndebugflagoff=30101\ndebugflagon=70000\n");
  EXPECT_TRUE(dbgFlag(26101));
  EXPECT_FALSE(dbgFlag(30101));
}

TEST_F(ParamKeyTest, ValuesNoStageCanUseAreRejected) {
  ParamSet p = read("genpara.minpoly=0\n");
  EXPECT_EQ(zmainCheckParam(&p.gen, &p.super), loftgen::kStatusBadMinPoly);
  p = read("super.denselevel=-1\n");
  EXPECT_EQ(zmainCheckParam(&p.gen, &p.super), loftgen::kStatusBadDenseLevel);
  p = read("super.denselevel=3\n");
  EXPECT_EQ(zmainCheckParam(&p.gen, &p.super), 0);
}

// The parameter dump is the observable form of all records: level sets are
// compared through it.
class LevelTableTest : public ::testing::Test {
 protected:
  void TearDown() override { dbgSnapReset(); }

  std::string dump(int sys, int model, int noise, int quality, ParamSet* out = nullptr) {
    ParamSet p{};
    dbgSetClock(drivertest::fakeClock);
    dbgSnapOpen(nullptr, dir.file("dump.log").c_str());
    dbgSetFlag(26101, true);
    zmainSetLevelParam(sys, model, noise, quality, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara,
                       &p.super, &p.sub, &p.out);
    zmainSnapSysParam(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, &p.sys, &p.gen,
                      &p.shape, &p.seg, &p.spara, &p.super, &p.sub, &p.out);
    dbgSnapReset();
    dbgSetClock(nullptr);
    if (out) *out = p;
    return readFile(dir.file("dump.log"));
  }
  TempDir dir;
};

TEST_F(LevelTableTest, DefaultsAreTheDocumentedValues) {
  ParamSet p{};
  const std::string text = dump(8, 0, 0, 0, &p);
  EXPECT_EQ(p.sys.segflg, 8);
  EXPECT_EQ(p.sys.character, 1);
  EXPECT_EQ(p.sys.csmooth, 3);
  EXPECT_EQ(p.sys.shellflg, 1);
  EXPECT_EQ(p.out.igesfile, 1);
  EXPECT_EQ(p.gen.minpoly, 32);
  EXPECT_DOUBLE_EQ(p.gen.pinang, 0.8660254);
  EXPECT_DOUBLE_EQ(p.gen.minang, 0.0038053);
  EXPECT_EQ(p.super.initsmoother.numloop, 50);
  EXPECT_DOUBLE_EQ(p.super.maxmeanlen, 0.7);
  EXPECT_EQ(p.spara.limitnum, 2000);
  EXPECT_EQ(p.seg.spareint, 3);
  EXPECT_NE(text.find("*zmainSnapSysParam*  1\t<genpara.pinang=>            0.86602540\n"),
            std::string::npos);
  EXPECT_NE(text.find("*zmainSnapSysParam*  1\t<super.initnumloop.numloop=>          50\n"),
            std::string::npos);
  EXPECT_EQ(text.find("genpara.conang="), std::string::npos);
  EXPECT_EQ(text.find("out.maxtime="), std::string::npos);
  EXPECT_EQ(text.find("genshape.gapslope="), std::string::npos);
}

TEST_F(LevelTableTest, LevelRowsChangeTheirFields) {
  ParamSet p{};
  dump(8, 2, 0, 0, &p);
  EXPECT_EQ(p.sys.plnflg, 0);
  EXPECT_EQ(p.sys.primflg, 0);
  EXPECT_EQ(p.sys.streamflg, 1);
  EXPECT_DOUBLE_EQ(p.seg.streamang, 12);
  EXPECT_EQ(p.seg.errorcalc, 1);
  EXPECT_EQ(p.seg.mergeproxy, 2);
  EXPECT_EQ(p.sys.pform, 1);
  EXPECT_EQ(p.sys.update, 1);
  EXPECT_EQ(p.sys.cform, 1);

  dump(8, 2, 0, 2, &p);
  EXPECT_EQ(p.sys.plnflg, 1);
  EXPECT_EQ(p.sys.primflg, 1);
  EXPECT_EQ(p.sys.psmooth, 1);
  EXPECT_EQ(p.spara.middle_smoothing, 13);
  EXPECT_EQ(p.sys.quality, 2);

  dump(8, 0, 1, 0, &p);
  EXPECT_EQ(p.sys.shellflg, 0);
  EXPECT_DOUBLE_EQ(p.super.errortol, 0.5);
  EXPECT_EQ(p.sub.crosslevel, 5);

  dump(7, 12, 0, 0, &p);
  EXPECT_EQ(p.sys.nsmooth, 0);
  EXPECT_EQ(p.gen.node_curve_smooth, 0);
  EXPECT_EQ(p.sys.segflg, 7);
  EXPECT_EQ(p.sys.csmooth, 0);
  EXPECT_EQ(p.gen.extranode, 0);

  dump(8, 5, 0, 0, &p);
  EXPECT_DOUBLE_EQ(p.seg.streamang, 25);
  EXPECT_EQ(p.seg.mergelevel, 2);
  EXPECT_EQ(p.gen.patchlevel, 3);

  dump(8, 12, 0, 0, &p);
  EXPECT_DOUBLE_EQ(p.seg.minangtol, 5);
  EXPECT_EQ(p.sys.character, 0);
}

TEST_F(LevelTableTest, EquivalentLevelsGiveTheSameRecords) {
  const std::string old0 = dump(0, 0, 0, 0);
  EXPECT_EQ(dump(7, 0, 0, 0), old0);
  EXPECT_EQ(dump(-3, 0, 0, 0), old0);
  const std::string new8 = dump(8, 0, 0, 0);
  EXPECT_NE(new8, old0);
  EXPECT_EQ(dump(9, 0, 0, 0), new8);
  EXPECT_EQ(dump(100, 0, 0, 0), new8);
  // An unknown model type takes the shape switches of model type 0.
  std::string unknown = dump(8, 99, 0, 0);
  const std::size_t warning = unknown.find("warning: modeltype 99");
  ASSERT_NE(warning, std::string::npos);
  unknown.erase(warning, unknown.find('\n', warning) + 1 - warning);
  EXPECT_EQ(unknown, new8);
  // Quality level 4 changes only the quality.
  std::string q4 = dump(8, 0, 0, 4);
  const std::size_t at = q4.find("<quality=>           4");
  ASSERT_NE(at, std::string::npos);
  q4.replace(at, std::string("<quality=>           4").size(), "<quality=>           0");
  EXPECT_EQ(q4, new8);
}

TEST_F(LevelTableTest, UnknownModelTypeWarns) {
  testing::internal::CaptureStderr();
  ParamSet p{};
  dump(8, 99, 0, 0, &p);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("modeltype 99 is not known"),
            std::string::npos);
  EXPECT_EQ(p.sys.character, 1);
  EXPECT_EQ(p.sys.plnflg, 1);
  EXPECT_EQ(p.sys.streamflg, 0);
}

TEST(SurfaceColours, PatternsMapShapeClasses) {
  // Surfaces 1..6 point at shapes 7, 12, 1, 2, 3, 4 of these classes.
  std::vector<ShapeAttribute> shapes(16, ShapeAttribute{0});
  shapes[7].shapeClass = 20;
  shapes[12].shapeClass = 20;
  shapes[1].shapeClass = 21;
  shapes[2].shapeClass = 2;
  shapes[3].shapeClass = 0;
  shapes[4].shapeClass = 99;
  std::vector<SurfaceAttribute> surfaces(7, SurfaceAttribute{0, 0, 0});
  const int shapeOf[7] = {0, 7, 12, 1, 2, 3, 4};
  for (int i = 1; i < 7; ++i) surfaces[static_cast<std::size_t>(i)].shape = shapeOf[i];
  surfaces[5].flag = 3;
  std::vector<unsigned char> flags = {0, 1, 1, 1, 1, 1, 1};
  struct Case { int pattern; std::vector<int> colours; };
  const Case cases[] = {
      {0, {0, 3, 3, 3, 3, 3, 3}},
      {1, {0, 2, 2, 2, 3, 3, 3}},
      {2, {0, 2, 2, 2, 6, 4, 0}},
      {3, {0, 2, 2, 2, 6, 3, 3}},
      {4, {0, 6, 6, 2, 0, 3, 0}},
      {5, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<SurfaceColour> attr(7, SurfaceColour{9, 9});
    ASSERT_EQ(srfit3SetAttribute(c.pattern, 6, flags.data(), shapes.data(), 16, surfaces.data(),
                                 attr.data()),
              0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(attr[static_cast<std::size_t>(i)].colour, c.colours[static_cast<std::size_t>(i)]) << "pattern " << c.pattern << " surface " << i;
  }
  // A surface without flag, or with a shape index outside the table, keeps 0.
  flags[1] = 0;
  surfaces[2].shape = 40;
  std::vector<SurfaceColour> attr(7, SurfaceColour{9, 9});
  srfit3SetAttribute(0, 6, flags.data(), shapes.data(), 16, surfaces.data(), attr.data());
  EXPECT_EQ(attr[1].colour, 0);
  EXPECT_EQ(attr[2].colour, 0);
  EXPECT_EQ(attr[3].colour, 3);
}

}  // namespace
