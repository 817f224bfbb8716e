// The installed program run as a process in a temporary folder: arguments,
// file names, exit statuses and the files a run leaves.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/DriverStatus.h"

namespace {

using drivertest::binaryStl;
using drivertest::readFile;
using drivertest::squareCorners;
using drivertest::TempDir;
using drivertest::writeFile;

struct ProcessRun {
  int exit = -1;
  std::string out, err;
};

// Starts the program in folder with the given arguments (no shell).
ProcessRun runProgram(const TempDir& folder, const std::vector<std::string>& args) {
  const std::string outName = folder.file(".stdout"), errName = folder.file(".stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(250);
    const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(LOFTGEN_PROGRAM));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LOFTGEN_PROGRAM, argv.data());
    _exit(251);
  }
  ProcessRun r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  r.out = readFile(outName);
  r.err = readFile(errName);
  std::remove(outName.c_str());
  std::remove(errName.c_str());
  return r;
}

bool exists(const TempDir& d, const std::string& name) {
  return std::filesystem::exists(d.path() / name);
}

TEST(EngineProcess, MissingControlFileExitsOneWithoutLogs) {
  TempDir dir;
  const ProcessRun r = runProgram(dir, {});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "Cannot open " + dir.file("reverse.txt") + "\n");
  EXPECT_FALSE(exists(dir, "reverse.log"));
  EXPECT_FALSE(exists(dir, "reverse_progress.txt"));
}

TEST(EngineProcess, StlRoadEndsAtTheFirstStageNotBuilt) {
  TempDir dir;
  writeFile(dir.file("reverse.txt"), "filename=square.stl\nfiletype=binary\n");
  writeFile(dir.file("square.stl"), binaryStl(squareCorners(), 2));
  const ProcessRun r = runProgram(dir, {});
  EXPECT_EQ(r.exit, loftgen::kStatusNotBuilt);
  EXPECT_NE(r.err.find("not built: "), std::string::npos) << r.err;
  // Without "debugflagon=" the log holds the start line, the not-built line
  // and the failed frame's error and end lines; no run-end line.
  const auto log = drivertest::lines(readFile(dir.file("reverse.log")));
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[1].rfind("/////Start LogPrint", 0), 0u);
  EXPECT_EQ(log[2], "not built: super4GenInitRegion");
  EXPECT_EQ(log[log.size() - 2], "***********Error occured  superMainSurfGenerator         120");
  EXPECT_EQ(log.back().rfind("*superMainSurfGenerator*  1  End\t", 0), 0u);
  const std::string progress = readFile(dir.file("reverse_progress.txt"));
  EXPECT_EQ(progress.rfind("START\t", 0), 0u);
  EXPECT_EQ(progress.find("END"), std::string::npos);
}

TEST(EngineProcess, CubeIsBuiltAndTheRunEndsAtThePipeline) {
  TempDir dir;
  writeFile(dir.file("reverse.txt"), "filename=cube.stl\ndebugflagon=30101\ndebugflagon=26101\n");
  const std::vector<double> cube = meshfix::cube(10.0);
  writeFile(dir.file("cube.stl"), binaryStl(std::vector<float>(cube.begin(), cube.end()), 12));
  const ProcessRun r = runProgram(dir, {});
  EXPECT_EQ(r.exit, loftgen::kStatusNotBuilt);
  EXPECT_EQ(r.err.rfind("not built: ", 0), 0u) << r.err;
  EXPECT_EQ(drivertest::lines(r.err).size(), 1u) << r.err;
  // Point 1 of the entry, then the pipeline's first points.
  const auto progress = drivertest::lines(readFile(dir.file("reverse_progress.txt")));
  ASSERT_GE(progress.size(), 4u);
  EXPECT_EQ(progress[1].rfind("TRACE@00010", 0), 0u) << progress[1];  // short-run table
  EXPECT_NE(progress[1].find("  Main   1"), std::string::npos) << progress[1];
  EXPECT_EQ(progress[2].rfind("TRACE@00020", 0), 0u) << progress[2];
  EXPECT_NE(progress[2].find("  superMainSurfGenerator   1"), std::string::npos) << progress[2];
  EXPECT_NE(progress[3].find("  superMainSurfGenerator   2"), std::string::npos) << progress[3];
  EXPECT_EQ(progress.back().find("END"), std::string::npos);
  const std::string log = readFile(dir.file("reverse.log"));
  EXPECT_NE(log.find("*superMainMeshGenerator*  1\t<initvx=>           8\n"), std::string::npos);
  EXPECT_NE(log.find("*superMainSurfGenerator*  1\t<maxsurf=>           0\n"), std::string::npos);
  EXPECT_NE(log.find("*zmainSnapSysParam*  1\t<syslevel=>           8\n"), std::string::npos);
  EXPECT_NE(log.find("*superSnapMeshData*  1\t<npoly=>          12\n"), std::string::npos);
}

TEST(EngineProcess, SetNameComesFromTheControlFileName) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "jobs");
  const std::string job = "filename=missing.stl\n";
  writeFile(dir.file("jobs/bracket.final.txt"), job);
  writeFile(dir.file("job.txt"), job);
  writeFile(dir.file("plain"), job);
  struct Case { std::string arg; const char* log; };
  const Case cases[] = {{dir.file("jobs/bracket.final.txt"), "bracket.final.log"},
                        {"job.txt", "job.log"},
                        {"plain", "plain.log"}};
  for (const Case& c : cases) {
    const ProcessRun r = runProgram(dir, {c.arg});
    EXPECT_EQ(r.exit, 1) << c.arg << r.err;  // the mesh file cannot be opened
    EXPECT_TRUE(exists(dir, c.log)) << c.arg;
  }
}

TEST(EngineProcess, EchoModeNeedsExactlySnap) {
  TempDir dir;
  writeFile(dir.file("job.txt"), "filename=missing.stl\npathname=\n");
  const ProcessRun snap = runProgram(dir, {"job.txt", "snap"});
  EXPECT_EQ(snap.exit, 1);
  EXPECT_NE(snap.out.find("argc = 3\n"), std::string::npos);
  EXPECT_NE(snap.out.find("setname = job\n"), std::string::npos);
  EXPECT_NE(snap.out.find("textname = " + dir.file("job.txt") + "\n"), std::string::npos);
  EXPECT_NE(snap.out.find("filename = missing.stl\n"), std::string::npos);
  EXPECT_NE(snap.out.find("runfile = job_progress.txt\nlogfile = job.log\n"), std::string::npos);
  EXPECT_NE(snap.out.find("stat = 1\n"), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"job.txt", "snapx"}, {"job.txt", "snap", "more"}})
    EXPECT_EQ(runProgram(dir, args).out.find("argc"), std::string::npos);
}

TEST(EngineProcess, BadInputGivesItsStatus) {
  struct Case { const char* what; std::string control; std::string mesh; int exit; };
  const std::vector<float> one(squareCorners().begin(), squareCorners().begin() + 9);
  const Case cases[] = {
      {"truncated binary", "filename=m.stl\n", binaryStl(one, 2), loftgen::kStatusStlTruncated},
      {"count 0xFFFFFFFF", "filename=m.stl\n", binaryStl(one, 0xFFFFFFFFu),
       loftgen::kStatusStlTruncated},
      {"unknown filetype", "filename=m.stl\nfiletype=ply\n", binaryStl(one, 1),
       loftgen::kStatusBadFileType},
      {"minpoly 0", "filename=m.stl\ngenpara.minpoly=0\n", binaryStl(one, 1),
       loftgen::kStatusBadMinPoly},
      {"negative denselevel", "filename=m.stl\nsuper.denselevel=-2\n", binaryStl(one, 1),
       loftgen::kStatusBadDenseLevel},
      {"name over 1023 characters", "filename=" + std::string(1100, 'm') + "\n", "",
       loftgen::kStatusTextTooLong},
      {"missing face-mode mesh", "filename=none.obj\nsys.layout=1\n", "", 1},
      {"text STL", "filename=m.stl\nfiletype=ascii\n",
       "solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
       "endloop\nendfacet\nendsolid\n",
       loftgen::kStatusNotBuilt},
      {"face mode", "filename=m.obj\nsys.layout=1\n",
       "v 0 0 0\nv 1 0 0\nv 0 1 0\ng segment1\nf 1// 2// 3//\n", loftgen::kStatusNotBuilt},
      {"seg-OBJ face outside the vertices", "filename=m.obj\nsys.layout=1\n",
       "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1// 2// 4//\n", loftgen::kStatusObjBadFace},
      {"seg-OBJ node 0", "filename=m.obj\nsys.layout=1\n",
       "v 0 0 0\nv 1 0 0\nv 0 1 0\n# node 0\nf 1// 2// 3//\n", 4},
      {"seg-OBJ without faces", "filename=m.obj\nsys.layout=1\n", "v 0 0 0\nv 1 0 0\n", 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.file("reverse.txt"), c.control);
    if (!c.mesh.empty()) writeFile(dir.file(c.control.find(".obj") != std::string::npos ? "m.obj" : "m.stl"), c.mesh);
    const ProcessRun r = runProgram(dir, {});
    EXPECT_EQ(r.exit, c.exit) << c.what << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << c.what;
    if (c.exit == loftgen::kStatusNotBuilt) {
      // Each road ends at its first stage that is not built.
      const char* stage = c.control.find("sys.layout=1") != std::string::npos
                              ? "not built: topo3ExtraFaceNode3\n"
                              : "not built: ";
      EXPECT_NE(r.err.find(stage), std::string::npos) << c.what << "\n" << r.err;
    }
  }
}

}  // namespace
