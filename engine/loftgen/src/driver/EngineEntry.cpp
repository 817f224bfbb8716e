#include "driver/EngineEntry.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/ControlFile.h"
#include "driver/DriverStatus.h"
#include "driver/MeshInput.h"
#include "driver/ParamRecords.h"
#include "driver/Stages.h"
#include "driver/TraceLog.h"

namespace {

using loftgen::kStatusTextTooLong;

bool fits(const std::string& text) { return text.size() < static_cast<std::size_t>(kTextBufferSize); }

bool copyText(char* buffer, const std::string& text) {
  if (!fits(text)) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::string upToLastDot(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A file of the run next to the job: the folder of "pathname=" joined with a
// separator (an empty pathname means the current folder).
std::string runFile(const char* pathname, const std::string& leaf) {
  return (std::filesystem::path(pathname) / leaf).string();
}

using Text = std::unique_ptr<char[]>;

Text newText() {
  Text t(new char[kTextBufferSize]);
  std::memset(t.get(), 0, kTextBufferSize);
  return t;
}

struct GenprmOwner {
  Genprm record{};
  Text outputFolder = newText();
  Text igesFile = newText();
  Text stepFile = newText();
};

bool echoMode(int argc, const char* const* argv) {
  return argc == 3 && std::strcmp(argv[2], "snap") == 0;
}

// Reads the mesh file of mesh-file mode into the triangle list.
int readStl(const char* meshFile, const char* filetype, std::int32_t* count,
            std::vector<double>* list) {
  const bool binary = std::strncmp(filetype, "binary", 6) == 0;
  std::int32_t first = 0;
  int status = 0;
  if (binary) {
    status = zmainCountStlBinary(meshFile, &first);
  } else {
    std::FILE* f = std::fopen(meshFile, "r");
    zmainCountStlAscii(&first, f);
    if (!f) status = loftgen::kStatusCannotOpen;
  }
  dbgSnapStart(26101, "superSnapMeshData");
  dbgSnapStr("filename=", meshFile);
  dbgSnapStr("filetype=", filetype);
  dbgSnapInt("npoly=", first);
  dbgSnapEnd();
  if (status == loftgen::kStatusStlTruncated) {
    dbgSnapMessage("error: binary STL is shorter than its triangle count says", true);
    return status;
  }
  if (status != 0) return status;
  list->assign(9 * static_cast<std::size_t>(first), 0.0);
  if (binary) return zmainReadStlBinary(meshFile, first, count, list->data());
  return zmainReadStlAscii(meshFile, first, count, list->data());
}

int runStages(int argc, const char* const* argv, bool echo) {
  // Step 1: the ten text buffers.
  Text currentFolder = newText(), pathname = newText(), setname = newText(),
       meshFile = newText(), igesFile = newText(), stepFile = newText(),
       progressFile = newText(), logFile = newText(), outputFolder = newText(),
       controlFile = newText();
  if (!getcwd(currentFolder.get(), kTextBufferSize)) currentFolder[0] = '\0';

  // Step 2: arguments.
  int status = zmainGetArgument(argc, argv, currentFolder.get(), setname.get(), controlFile.get());
  if (echo) {
    std::printf("argc = %d\n", argc);
    for (int i = 0; i < 3; ++i) std::printf("argv[%d] = %s\n", i, argv[i]);
    std::printf("hostname = %s\n", currentFolder.get());
    std::printf("setname = %s\n", setname.get());
    std::printf("textname = %s\n", controlFile.get());
  }
  if (status != 0) return status;

  // Step 3: job keys.
  Text filetype = newText();
  status = zmainReadControlFile(controlFile.get(), pathname.get(), meshFile.get(), filetype.get(),
                                igesFile.get(), stepFile.get());
  if (status != 0) return status;
  if (echo) {
    std::printf("pathname = %s\n", pathname.get());
    std::printf("filename = %s\n", meshFile.get());
    std::printf("filetype = %s\n", filetype.get());
    std::printf("igesfile = %s\n", igesFile.get());
    std::printf("stepfile = %s\n", stepFile.get());
  }

  // Step 4: export names.
  const std::string setName = setname.get();
  if (!copyText(outputFolder.get(), runFile(pathname.get(), setName + "_output")) ||
      !copyText(progressFile.get(), runFile(pathname.get(), setName + "_progress.txt")) ||
      !copyText(logFile.get(), runFile(pathname.get(), setName + ".log"))) {
    std::fprintf(stderr, "Name too long (over %d characters): output files of %s\n",
                 kTextBufferSize - 1, setName.c_str());
    return kStatusTextTooLong;
  }
  dbgSnapStart(29911, "srfit3AlcGenprm");
  auto genprm = std::make_unique<GenprmOwner>();
  genprm->record.outputFolder = genprm->outputFolder.get();
  genprm->record.igesFile = genprm->igesFile.get();
  genprm->record.stepFile = genprm->stepFile.get();
  dbgSnapEnd();
  std::memcpy(genprm->outputFolder.get(), outputFolder.get(), kTextBufferSize);
  std::memcpy(genprm->igesFile.get(), igesFile.get(), kTextBufferSize);
  std::memcpy(genprm->stepFile.get(), stepFile.get(), kTextBufferSize);

  // Step 5: logs.
  dbgSnapOpen(progressFile.get(), logFile.get());
  if (echo) {
    std::printf("runfile = %s\n", progressFile.get());
    std::printf("logfile = %s\n", logFile.get());
  }

  // Step 6: levels and parameters.
  std::int32_t syslevel = 8, modeltype = 0, noiselevel = 0, qualitylevel = 0;
  ParamSet p{};
  status = zmainReadLevelKey(controlFile.get(), &syslevel, &modeltype, &noiselevel, &qualitylevel);
  if (status == 0)
    status = zmainSetLevelParam(syslevel, modeltype, noiselevel, qualitylevel, &p.sys, &p.gen,
                                &p.shape, &p.seg, &p.spara, &p.super, &p.sub, &p.out);
  if (status == 0)
    status = zmainReadParamKey(controlFile.get(), &p.sys, &p.gen, &p.shape, &p.seg, &p.super,
                               &p.sub, &p.out);
  if (status == 0)
    status = zmainSnapSysParam(pathname.get(), setname.get(), meshFile.get(), igesFile.get(),
                               stepFile.get(), syslevel, modeltype, noiselevel, qualitylevel,
                               &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                               &p.out);
  if (status == 0) status = zmainCheckParam(&p.gen, &p.super);
  if (status != 0) return status;

  // Step 7: mesh input.
  const bool faceMode = p.sys.layout == 1;
  std::int32_t count = 0;
  std::vector<double> triangles;
  std::unique_ptr<InputMesh, void (*)(InputMesh*)> mesh(zmainNewInputMesh(), zmainFreeInputMesh);
  if (faceMode) {
    std::FILE* f = std::fopen(meshFile.get(), "r");
    if (!f) {
      dbgSnapMessage((std::string("error: cannot open mesh file ") + meshFile.get()).c_str(), true);
      return loftgen::kStatusCannotOpen;
    }
    std::int32_t vertices = 0;
    zmainCountObjData(&vertices, &count, f);
    status = zmainGenerateFaceMesh(meshFile.get(), p, mesh.get());
    if (status != 0) return status;
  } else {
    const char* type = filetype.get();
    if (std::strncmp(type, "binary", 6) != 0 && std::strncmp(type, "ascii", 5) != 0 &&
        std::strncmp(type, "obj", 3) != 0) {
      dbgSnapMessage((std::string("error: filetype \"") + type +
                      "\" is not known (binary, ascii or obj)")
                         .c_str(),
                     true);
      return loftgen::kStatusBadFileType;
    }
    status = readStl(meshFile.get(), type, &count, &triangles);
    if (status == loftgen::kStatusCannotOpen)
      dbgSnapMessage((std::string("error: cannot open mesh file ") + meshFile.get()).c_str(), true);
    if (status != 0) return status;

    // Step 8: the input mesh.
    status = zmainGenerateMesh(count, triangles.data(), p, mesh.get());
    if (status != 0) return status;
    std::vector<double>().swap(triangles);
  }

  // Step 9: the names live on in Genprm.
  // Steps 10 and 11: progress estimate and weight, first point.
  if (p.out.maxtime > 0) dbgSetFixedEstimate(p.out.maxtime);
  dbgSetProgressWeight(count < 300000 ? count / 300000.0 : 1.0);
  dbgProgress(1, "Main", 1);

  // Step 12: surface buffers.
  RunBuffers run;
  run.maxsurf = static_cast<std::int32_t>((2LL * count) / p.gen.minpoly);
  const auto cap = static_cast<std::size_t>(run.maxsurf);
  run.surfFlags.assign(cap, 0);
  run.shapes.assign(cap, ShapeAttribute{});
  run.surfaces.assign(cap, SurfaceAttribute{});

  // Step 13: pipeline.
  status = zmainRunPipeline(mesh.get(), p, &run);
  if (status != 0) return status;

  // Step 14: colours.
  std::vector<SurfaceColour> attributes(static_cast<std::size_t>(run.nsurf) + 1);
  status = srfit3SetAttribute(p.out.colorpattern, run.nsurf, run.surfFlags.data(),
                              run.shapes.data(), run.maxsurf, run.surfaces.data(),
                              attributes.data());
  if (status != 0) return status;

  // Steps 15 and 16: exports. A failed export ends the run with its status.
  if (p.out.igesfile != 0 && (status = zmainExportIges(p, run)) != 0) return status;
  if (p.out.stepfile != 0 && (status = zmainExportStep(p, run)) != 0) return status;
  dbgProgress(97, "Main", 3);

  // Step 18: shell stage and second export.
  if (p.sys.shellflg != 0) {
    bool geometry = false;
    status = zmainRunShell(p, &run, &geometry);
    if (status != 0) return status;
    dbgProgress(98, "Main", 4);
    if (geometry) {
      if (p.out.igesfile != 0 && (status = zmainExportIges(p, run)) != 0) return status;
      if (p.out.stepfile != 0 && (status = zmainExportStep(p, run)) != 0) return status;
    }
  }

  // Steps 19 to 23: releases, last point, logs closed.
  dbgSnapStart(29912, "srfit2FreGenprm");
  genprm.reset();
  dbgSnapEnd();
  zmainFreeSurfaces(&run);
  dbgProgress(100, "Main", 5);
  dbgSnapClose();
  return 0;
}

}  // namespace

int zmainGetArgument(int argc, const char* const* argv, const char* currentFolder,
                     char* setname, char* controlFile) {
  std::string control;
  std::string set;
  if (argc < 2) {
    control = runFile(currentFolder, "reverse.txt");
    set = "reverse";
  } else {
    const std::string arg = argv[1];
    const std::size_t slash = arg.rfind('/');
    if (slash != std::string::npos) {
      control = arg;
      set = upToLastDot(arg.substr(slash + 1));
    } else {
      control = runFile(currentFolder, arg);
      set = upToLastDot(arg);
    }
  }
  if (!fits(control) || !fits(set)) {
    std::fprintf(stderr, "Name too long (over %d characters): control file\n", kTextBufferSize - 1);
    return kStatusTextTooLong;
  }
  copyText(controlFile, control);
  copyText(setname, set);
  return 0;
}

int zmainRun(int argc, const char* const* argv) {
  const bool echo = echoMode(argc, argv);
  int status = 0;
  try {
    status = runStages(argc, argv, echo);
  } catch (const std::bad_alloc&) {
    dbgSnapMessage("error: out of memory", true);
    status = loftgen::kStatusOutOfMemory;
  }
  if (status < 0 || status > 255) {
    char text[128];
    std::snprintf(text, sizeof text, "error: status %d is outside the exit range, exit code %d",
                  status, loftgen::kExitOutOfRange);
    dbgSnapMessage(text, true);
  }
  if (echo) std::printf("stat = %d\n", status);
  std::fflush(stdout);
  return status;
}
