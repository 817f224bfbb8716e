#include "driver/ControlFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "driver/DriverStatus.h"
#include "driver/TraceLog.h"

namespace {

// Reads of at most 1035 characters: a longer line arrives in pieces, and each
// piece is matched as a line of its own.
constexpr int kLineRead = 1036;

bool startsWith(const char* line, const char* key) {
  return std::strncmp(line, key, std::strlen(key)) == 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// First word after white space, at any length; empty when there is none.
std::string readWord(const char* value) {
  while (*value && isSpace(*value)) ++value;
  const char* end = value;
  while (*end && !isSpace(*end)) ++end;
  return std::string(value, end);
}

bool parseInt(const char* value, std::int32_t* out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(value, &end, 10);
  if (end == value || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<std::int32_t>(v);
  return true;
}

bool parseReal(const char* value, double* out) {
  char* end = nullptr;
  const double v = std::strtod(value, &end);
  if (end == value) return false;
  *out = v;
  return true;
}

std::FILE* openControl(const char* controlFile) {
  std::FILE* f = std::fopen(controlFile, "r");
  if (!f) std::printf("Cannot open %s\n", controlFile);
  return f;
}

void warnUnparsable(const char* key, const char* value) {
  std::string text = "warning: value of \"";
  text += key;
  text += "\" does not parse, kept: ";
  text += readWord(value);
  dbgSnapMessage(text.c_str(), false);
}

bool storeText(char* buffer, const std::string& text, const char* what) {
  if (text.size() > static_cast<std::size_t>(kTextBufferSize - 1)) {
    std::fprintf(stderr, "Name too long (over %d characters): %s\n", kTextBufferSize - 1, what);
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

}  // namespace

int zmainReadControlFile(const char* controlFile, char* pathname, char* meshFile, char* filetype,
                         char* igesFile, char* stepFile) {
  std::memset(meshFile, 0, kTextBufferSize);
  std::memset(igesFile, 0, kTextBufferSize);
  std::memset(stepFile, 0, kTextBufferSize);
  std::FILE* f = openControl(controlFile);
  if (!f) return loftgen::kStatusCannotOpen;
  std::string path;
  std::string file = "reverse.stl";
  std::string type = "binary";
  std::string base = "reverse";
  char line[kLineRead];
  int status = 0;
  while (std::fgets(line, kLineRead, f)) {
    std::string* target = nullptr;
    const char* key = nullptr;
    for (auto [k, t] : {std::pair{"pathname=", &path}, std::pair{"filename=", &file},
                        std::pair{"filetype=", &type}, std::pair{"exportname=", &base}}) {
      if (startsWith(line, k)) {
        key = k;
        target = t;
      }
    }
    if (!target) continue;
    const std::string word = readWord(line + std::strlen(key));
    if (word.empty()) continue;  // no value: the previous one stays
    if (word.size() > static_cast<std::size_t>(kTextBufferSize - 1)) {
      std::fprintf(stderr, "Name too long (over %d characters): %s\n", kTextBufferSize - 1, key);
      status = loftgen::kStatusTextTooLong;
      break;
    }
    if (target == &base) {
      const std::size_t dot = word.rfind('.');
      *target = dot == std::string::npos ? word : word.substr(0, dot);
    } else {
      *target = word;
    }
  }
  std::fclose(f);
  if (status != 0) return status;
  const std::string mesh = isAbsolute(file) ? file : path + file;
  const std::string prefix = isAbsolute(base) ? std::string() : path;
  if (!storeText(pathname, path, "pathname") || !storeText(meshFile, mesh, "mesh file") ||
      !storeText(filetype, type, "filetype") ||
      !storeText(igesFile, prefix + base + ".iges", "IGES file") ||
      !storeText(stepFile, prefix + base + ".step", "STEP file"))
    return loftgen::kStatusTextTooLong;
  return 0;
}

int zmainReadLevelKey(const char* controlFile, std::int32_t* syslevel, std::int32_t* modeltype,
                      std::int32_t* noiselevel, std::int32_t* qualitylevel) {
  *syslevel = 8;
  *modeltype = 0;
  *noiselevel = 0;
  *qualitylevel = 0;
  std::FILE* f = openControl(controlFile);
  if (!f) return loftgen::kStatusCannotOpen;
  char line[kLineRead];
  while (std::fgets(line, kLineRead, f)) {
    for (auto [key, field] : {std::pair{"syslevel=", syslevel}, std::pair{"modeltype=", modeltype},
                              std::pair{"noiselevel=", noiselevel},
                              std::pair{"qualitylevel=", qualitylevel}}) {
      if (!startsWith(line, key)) continue;
      const char* value = line + std::strlen(key);
      if (!parseInt(value, field)) warnUnparsable(key, value);
    }
  }
  std::fclose(f);
  return 0;
}

namespace {

enum class KeyType { Int, Real, FlagOn, FlagOff, Separation };

struct KeyEntry {
  const char* key;
  KeyType type;
  void* field;
};

std::vector<KeyEntry> paramKeys(SysPara* sys, GenPara* gen, GenShape* shape, SegPara* seg,
                                SuperPara* super, SubPara* sub, OutPara* out) {
  constexpr KeyType I = KeyType::Int;
  constexpr KeyType R = KeyType::Real;
  SmootherPara* is = &super->initsmoother;
  SmootherPara* sm = &super->smoother;
  return {
      {"sys.layout=", I, &sys->layout}, {"sys.segflg=", I, &sys->segflg},
      {"sys.genflg=", I, &sys->genflg}, {"sys.netflg=", I, &sys->netflg},
      {"sys.plnflg=", I, &sys->plnflg}, {"sys.primflg=", I, &sys->primflg},
      {"sys.streamflg=", I, &sys->streamflg}, {"sys.fltflg=", I, &sys->fltflg},
      {"sys.conflg=", I, &sys->conflg}, {"sys.reformflg=", I, &sys->reformflg},
      {"sys.swapflg=", I, &sys->swapflg}, {"sys.shellflg=", I, &sys->shellflg},
      {"sys.uvflg=", I, &sys->uvflg}, {"sys.quality=", I, &sys->quality},
      {"sys.psmooth=", I, &sys->psmooth}, {"sys.nsmooth=", I, &sys->nsmooth},
      {"sys.csmooth=", I, &sys->csmooth}, {"sys.segout=", I, &sys->segout},
      {"sys.fragout=", I, &sys->fragout}, {"sys.regout=", I, &sys->regout},
      {"sys.mapout=", I, &sys->mapout}, {"sys.polyout=", I, &sys->polyout},
      {"sys.brepout=", I, &sys->brepout}, {"sys.extraout=", I, &sys->extraout},
      {"sys.doctorflg=", I, &sys->doctorflg},
      {"out.igesfile=", I, &out->igesfile}, {"out.igeslevel=", I, &out->igeslevel},
      {"out.igeslog=", I, &out->igeslog}, {"out.igesinfo=", I, &out->igesinfo},
      {"out.stepfile=", I, &out->stepfile}, {"out.colorpattern=", I, &out->colorpattern},
      {"out.maxtime=", I, &out->maxtime},
      {"genpara.allowance=", R, &gen->allowance}, {"genpara.extralevel=", I, &gen->extralevel},
      {"genpara.extraang=", R, &gen->extraang}, {"genpara.patchlevel=", I, &gen->patchlevel},
      {"genpara.upatchlen=", R, &gen->upatchlen}, {"genpara.vpatchlen=", R, &gen->vpatchlen},
      {"genpara.dfactor=", R, &gen->dfactor}, {"genpara.lambda=", R, &gen->lambda},
      {"genpara.pinang=", R, &gen->pinang}, {"genpara.genlevel=", I, &gen->genlevel},
      {"genpara.genang=", R, &gen->genang}, {"genpara.initang=", R, &gen->initang},
      {"genpara.primang=", R, &gen->primang}, {"genpara.filang=", R, &gen->filang},
      {"genpara.baseang=", R, &gen->baseang}, {"genpara.mintol=", R, &gen->mintol},
      {"genpara.maxtol=", R, &gen->maxtol}, {"genpara.maxtol2=", R, &gen->maxtol2},
      {"genpara.minang=", R, &gen->minang}, {"genpara.patchrate=", R, &gen->patchrate},
      {"genpara.hardness=", R, &gen->hardness}, {"genpara.extranode=", I, &gen->extranode},
      {"genpara.zipper=", I, &gen->zipper},
      {"genpara.node_curve_smooth=", I, &gen->node_curve_smooth},
      {"genpara.node_curve_dist=", R, &gen->node_curve_dist},
      {"genpara.node_curve_ang=", R, &gen->node_curve_ang}, {"genpara.ziprate=", R, &gen->ziprate},
      {"genpara.innerloop=", I, &gen->innerloop}, {"genpara.minradius=", R, &gen->minradius},
      {"genpara.boundform=", I, &gen->boundform}, {"genpara.formrate=", R, &gen->formrate},
      {"genpara.boundtol=", R, &gen->boundtol}, {"genpara.conang=", R, &gen->conang},
      {"genpara.minpoly=", I, &gen->minpoly}, {"genpara.maxlostrate=", R, &gen->maxlostrate},
      {"genpara.deformlevel=", I, &gen->deformlevel},
      // Both rates are fractions: they are read as reals so 0.3 stays 0.3.
      {"genpara.reform_minrate=", R, &gen->reform_minrate},
      {"genpara.reform_maxrate=", R, &gen->reform_maxrate},
      {"genpara.maxloop=", I, &gen->maxloop}, {"genpara.numform=", I, &gen->numform},
      {"genpara.numdeform=", I, &gen->numdeform}, {"genpara.deformtol=", R, &gen->deformtol},
      {"genpara.trimlevel=", I, &gen->trimlevel}, {"genpara.trimtol=", R, &gen->trimtol},
      {"genpara.minicrv=", R, &gen->minicrv}, {"genpara.minicrv2=", R, &gen->minicrv2},
      {"genpara.senselevel=", I, &gen->senselevel}, {"genpara.numsensor=", I, &gen->numsensor},
      {"genpara.numinterval=", I, &gen->numinterval}, {"genpara.minnumcrv=", I, &gen->minnumcrv},
      {"genpara.baserate=", R, &gen->baserate}, {"genpara.widerate=", R, &gen->widerate},
      {"genpara.unitlen=", R, &gen->unitlen}, {"genpara.maxband=", R, &gen->maxband},
      {"genpara.highrate=", R, &gen->highrate}, {"genpara.lowrate=", R, &gen->lowrate},
      {"genpara.normalrate=", R, &gen->normalrate}, {"genpara.simplelevel=", I, &gen->simplelevel},
      {"subpara.reformlevel=", I, &sub->reformlevel}, {"subpara.crosslevel=", I, &sub->crosslevel},
      {"subpara.bindlevel=", I, &sub->bindlevel}, {"subpara.bloplevel=", I, &sub->bloplevel},
      {"subpara.joinlevel=", I, &sub->joinlevel}, {"subpara.extrashell=", I, &sub->extrashell},
      {"subpara.conformclass=", I, &sub->conformclass}, {"subpara.linetol=", R, &sub->linetol},
      {"subpara.nodetol=", R, &sub->nodetol}, {"subpara.unittol=", R, &sub->unittol},
      {"subpara.clevel=", I, &sub->clevel}, {"subpara.underrate=", R, &sub->underrate},
      {"subpara.bloptol=", R, &sub->bloptol}, {"subpara.jointol=", R, &sub->jointol},
      {"subpara.unitlen=", R, &sub->unitlen}, {"subpara.shellrate=", R, &sub->shellrate},
      {"segpara.mergelevel=", I, &seg->mergelevel}, {"segpara.errorcalc=", I, &seg->errorcalc},
      {"segpara.mergeproxy=", I, &seg->mergeproxy}, {"segpara.numsmooth1=", I, &seg->numsmooth1},
      {"segpara.numsmooth2=", I, &seg->numsmooth2}, {"segpara.numsmooth3=", I, &seg->numsmooth3},
      {"segpara.numkloop1=", I, &seg->numkloop1}, {"segpara.numkloop2=", I, &seg->numkloop2},
      {"segpara.numkloop3=", I, &seg->numkloop3}, {"segpara.mergerate=", R, &seg->mergerate},
      {"segpara.bindrate=", R, &seg->bindrate}, {"segpara.filletrate=", R, &seg->filletrate},
      {"segpara.pinangle=", R, &seg->pinangle},
      {"segpara.mindistol=", R, &seg->mindistol}, {"segpara.minangtol=", R, &seg->minangtol},
      {"segpara.maxdistol=", R, &seg->maxdistol}, {"segpara.maxangtol=", R, &seg->maxangtol},
      {"segpara.basedistol=", R, &seg->basedistol}, {"segpara.baseangtol=", R, &seg->baseangtol},
      {"segpara.boundlevel=", I, &seg->boundlevel}, {"segpara.refinelevel=", I, &seg->refinelevel},
      {"segpara.turboval=", R, &seg->turboval}, {"segpara.zonerate=", R, &seg->zonerate},
      {"segpara.exzone=", R, &seg->exzone}, {"segpara.extrarate=", R, &seg->extrarate},
      {"segpara.flatval=", R, &seg->flatval}, {"segpara.extratol1=", R, &seg->extratol1},
      {"segpara.extratol2=", R, &seg->extratol2}, {"segpara.maxradius=", R, &seg->maxradius},
      {"segpara.streamang=", R, &seg->streamang}, {"segpara.unitang=", R, &seg->unitang},
      {"segpara.swaplevel=", I, &seg->swaplevel}, {"segpara.minslimnum=", I, &seg->minslimnum},
      {"segpara.slimrate=", R, &seg->slimrate}, {"segpara.swapzone=", R, &seg->swapzone},
      {"genshape.blevel=", I, &shape->blevel}, {"genshape.plevel=", I, &shape->plevel},
      {"genshape.flevel=", I, &shape->flevel}, {"genshape.basetol=", R, &shape->basetol},
      {"genshape.distol=", R, &shape->distol}, {"genshape.angtol=", R, &shape->angtol},
      {"genshape.rotang=", R, &shape->rotang}, {"genshape.extrarate=", R, &shape->extrarate},
      {"genshape.cone_lowang=", R, &shape->cone_lowang},
      {"genshape.cone_highang=", R, &shape->cone_highang},
      {"genshape.crvflg=", I, &shape->crvflg}, {"genshape.threshold=", R, &shape->threshold},
      {"genshape.udirang=", R, &shape->udirang}, {"genshape.minfang=", R, &shape->minfang},
      {"genshape.maxfang=", R, &shape->maxfang}, {"genshape.noderate=", R, &shape->noderate},
      {"genshape.innerflg=", I, &shape->innerflg}, {"genshape.outerflg=", I, &shape->outerflg},
      {"genshape.maxdepth=", I, &shape->maxdepth}, {"genshape.damper=", R, &shape->damper},
      {"genshape.xangle=", R, &shape->xangle}, {"genshape.gapallowance=", R, &shape->gapallowance},
      {"genshape.gapslope=", R, &shape->gapslope},
      {"super.denselevel=", I, &super->denselevel}, {"super.initoptmzflg=", I, &super->initoptmzflg},
      {"super.optmzflg=", I, &super->optmzflg}, {"super.simpleflg=", I, &super->simpleflg},
      {"super.quicklevel=", I, &super->quicklevel}, {"super.scaling=", I, &super->scaling},
      {"super.initsmoothflg=", I, &super->initsmoothflg},
      {"super.smoothflg=", I, &super->smoothflg}, {"super.debugflg=", I, &super->debugflg},
      {"super.initopt1flg=", I, &super->initopt1flg},
      {"super.initopt1rate=", R, &super->initopt1rate},
      {"super.initopt2flg=", I, &super->initopt2flg},
      {"super.initopt2rate=", R, &super->initopt2rate}, {"super.opt1flg=", I, &super->opt1flg},
      {"super.opt1rate=", R, &super->opt1rate}, {"super.opt2flg=", I, &super->opt2flg},
      {"super.opt2rate=", R, &super->opt2rate}, {"super.quickflg=", I, &super->quickflg},
      {"super.quickval=", R, &super->quickval}, {"super.maxmeanlen=", R, &super->maxmeanlen},
      {"super.optmztol=", R, &super->optmztol}, {"super.errortol=", R, &super->errortol},
      {"super.expandrate=", R, &super->expandrate}, {"super.sharerate=", R, &super->sharerate},
      {"super.maxcontol=", R, &super->maxcontol}, {"super.scale=", R, &super->scale},
      {"super.init.method=", I, &is->method}, {"super.init.relaxval=", R, &is->relax},
      {"super.init.numloop=", I, &is->numloop}, {"super.init.neigh=", I, &is->neigh},
      {"super.init.frad=", R, &is->frad}, {"super.init.grad=", R, &is->grad},
      {"super.init.dampflg=", I, &is->dampflg}, {"super.init.smoothtol=", R, &is->smoothtol},
      {"super.method=", I, &sm->method}, {"super.relaxval=", R, &sm->relax},
      {"super.numloop=", I, &sm->numloop}, {"super.neigh=", I, &sm->neigh},
      {"super.frad=", R, &sm->frad}, {"super.grad=", R, &sm->grad},
      {"super.dampflg=", I, &sm->dampflg}, {"super.smoothtol=", R, &sm->smoothtol},
      {"tolerance=", R, &gen->mintol}, {"separation=", KeyType::Separation, gen},
      {"allowance=", R, &gen->allowance}, {"minpolysiz=", I, &gen->minpoly},
      {"segment=", I, &sys->segflg}, {"surface=", I, &sys->genflg},
      {"connection=", I, &sys->conflg}, {"smoothing=", I, &sys->nsmooth},
      {"fraginfo=", I, &sys->fragout}, {"errorinfo=", I, &sys->segout},
      {"debugflagon=", KeyType::FlagOn, nullptr}, {"debugflagoff=", KeyType::FlagOff, nullptr},
  };
}

void applyKey(const KeyEntry& entry, const char* value) {
  std::int32_t i = 0;
  double r = 0.0;
  switch (entry.type) {
    case KeyType::Int:
      if (parseInt(value, &i)) *static_cast<std::int32_t*>(entry.field) = i;
      else warnUnparsable(entry.key, value);
      break;
    case KeyType::Real:
      if (parseReal(value, &r)) *static_cast<double*>(entry.field) = r;
      else warnUnparsable(entry.key, value);
      break;
    case KeyType::Separation:
      if (parseReal(value, &r)) {
        static_cast<GenPara*>(entry.field)->filang = r;
        static_cast<GenPara*>(entry.field)->baseang = r;
      } else {
        warnUnparsable(entry.key, value);
      }
      break;
    case KeyType::FlagOn:
    case KeyType::FlagOff:
      if (parseInt(value, &i)) dbgSetFlag(i, entry.type == KeyType::FlagOn);
      else warnUnparsable(entry.key, value);
      break;
  }
}

}  // namespace

int zmainReadParamKey(const char* controlFile, SysPara* sys, GenPara* gen, GenShape* shape,
                      SegPara* seg, SuperPara* super, SubPara* sub, OutPara* out) {
  std::FILE* f = openControl(controlFile);
  if (!f) return loftgen::kStatusCannotOpen;
  const std::vector<KeyEntry> keys = paramKeys(sys, gen, shape, seg, super, sub, out);
  char line[kLineRead];
  while (std::fgets(line, kLineRead, f)) {
    for (const KeyEntry& entry : keys) {
      if (!startsWith(line, entry.key)) continue;
      applyKey(entry, line + std::strlen(entry.key));
      break;  // every key ends in "=", so a line matches at most one
    }
  }
  std::fclose(f);
  return 0;
}

int zmainCheckParam(const GenPara* gen, const SuperPara* super) {
  char text[160];
  if (gen->minpoly <= 0) {
    std::snprintf(text, sizeof text,
                  "error: genpara.minpoly must be positive (is %d): no surface capacity",
                  gen->minpoly);
    dbgSnapMessage(text, true);
    return loftgen::kStatusBadMinPoly;
  }
  if (super->denselevel < 0) {
    std::snprintf(text, sizeof text,
                  "error: super.denselevel must not be negative (is %d)", super->denselevel);
    dbgSnapMessage(text, true);
    return loftgen::kStatusBadDenseLevel;
  }
  return 0;
}

int zmainSnapSysParam(const char* pathname, const char* setname, const char* meshFile,
                      const char* igesFile, const char* stepFile, std::int32_t syslevel,
                      std::int32_t modeltype, std::int32_t noiselevel, std::int32_t qualitylevel,
                      const SysPara* sys, const GenPara* gen, const GenShape* shape,
                      const SegPara* seg, const SmoothPara* spara, const SuperPara* super,
                      const SubPara* sub, const OutPara* out) {
  dbgSnapStart(26101, "zmainSnapSysParam");
  auto str = [](const char* label, const char* text) {
    if (text) dbgSnapStr(label, text);
  };
  str("pathname=", pathname);
  str("setname=", setname);
  str("filename=", meshFile);
  str("igesfile=", igesFile);
  str("stepfile=", stepFile);
  dbgSnapInt("syslevel=", syslevel);
  dbgSnapInt("modeltype=", modeltype);
  dbgSnapInt("noiselevel=", noiselevel);
  dbgSnapInt("qualitylevel=", qualitylevel);

  dbgSnapInt("out.igesfile=", out->igesfile);
  dbgSnapInt("out.stepfile=", out->stepfile);
  dbgSnapInt("out.igeslevel=", out->igeslevel);
  dbgSnapInt("out.igeslog=", out->igeslog);
  dbgSnapInt("out.igesinfo=", out->igesinfo);
  dbgSnapInt("out.colorpattern=", out->colorpattern);

  const SuperPara& s = *super;
  dbgSnapInt("super.denselevel=", s.denselevel);
  dbgSnapInt("super.initoptmzflg=", s.initoptmzflg);
  dbgSnapInt("super.optmzflg=", s.optmzflg);
  dbgSnapInt("super.simpleflg=", s.simpleflg);
  dbgSnapInt("super.quicklevel=", s.quicklevel);
  dbgSnapInt("super.scaling=", s.scaling);
  dbgSnapInt("super.initsmoothflg=", s.initsmoothflg);
  dbgSnapInt("super.smoothflg=", s.smoothflg);
  dbgSnapInt("super.debugflg=", s.debugflg);
  dbgSnapInt("super.initopt1flg=", s.initopt1flg);
  dbgSnapDbl("super.initopt1rate=", s.initopt1rate);
  dbgSnapInt("super.initopt2flg=", s.initopt2flg);
  dbgSnapDbl("super.initopt2rate=", s.initopt2rate);
  dbgSnapInt("super.opt1flg=", s.opt1flg);
  dbgSnapDbl("super.opt1rate=", s.opt1rate);
  dbgSnapInt("super.opt2flg=", s.opt2flg);
  dbgSnapDbl("super.opt2rate=", s.opt2rate);
  dbgSnapInt("super.quickflg=", s.quickflg);
  dbgSnapDbl("super.quickval=", s.quickval);
  dbgSnapDbl("super.maxmeanlen=", s.maxmeanlen);
  dbgSnapDbl("super.optmztol=", s.optmztol);
  dbgSnapDbl("super.errortol=", s.errortol);
  dbgSnapDbl("super.expandrate=", s.expandrate);
  dbgSnapDbl("super.sharerate=", s.sharerate);
  dbgSnapDbl("super.maxcontol=", s.maxcontol);
  dbgSnapDbl("super.scale=", s.scale);
  dbgSnapInt("super.initsmoother.method=", s.initsmoother.method);
  dbgSnapDbl("super.initsmoother.relaxval=", s.initsmoother.relax);
  dbgSnapInt("super.initnumloop.numloop=", s.initsmoother.numloop);
  dbgSnapInt("super.initsmoother.dampflg=", s.initsmoother.dampflg);
  dbgSnapDbl("super.initsmoother.smoothtol=", s.initsmoother.smoothtol);
  dbgSnapInt("super.smoother.method=", s.smoother.method);
  dbgSnapDbl("super.smoother.relaxval=", s.smoother.relax);
  dbgSnapInt("super.smoother.numloop=", s.smoother.numloop);
  dbgSnapInt("super.smoother.dampflg=", s.smoother.dampflg);
  dbgSnapDbl("super.smoother.smoothtol=", s.smoother.smoothtol);

  const SysPara& y = *sys;
  using Item = std::pair<const char*, std::int32_t>;
  for (auto [label, v] : std::initializer_list<Item>{{"layout=", y.layout}, {"segment=", y.segflg},
                          {"surface=", y.genflg}, {"network=", y.netflg},
                          {"character=", y.character}, {"plane=", y.plnflg},
                          {"primitive=", y.primflg}, {"stream=", y.streamflg},
                          {"fillet=", y.fltflg}, {"connection=", y.conflg},
                          {"reformflg=", y.reformflg}, {"swapflg=", y.swapflg},
                          {"shellflg=", y.shellflg}, {"uvcurve=", y.uvflg},
                          {"quality=", y.quality}, {"nsmooth=", y.nsmooth},
                          {"csmooth=", y.csmooth}, {"pform=", y.pform}, {"fform=", y.fform},
                          {"update=", y.update}, {"segout=", y.segout},
                          {"fragout=", y.fragout}, {"brepout=", y.brepout},
                          {"extraout=", y.extraout}, {"doctorflg=", y.doctorflg}})
    dbgSnapInt(label, v);

  dbgSnapInt("init_smoothing=", spara->init_smoothing);
  dbgSnapInt("spara.numloop=", spara->numloop);
  dbgSnapInt("spara.neigh=", spara->neigh);
  dbgSnapInt("spara.outflg=", spara->outflg);
  dbgSnapDbl("spara.relax=", spara->relax);
  dbgSnapInt("middle_smoothing=", spara->middle_smoothing);
  dbgSnapDbl("spara.ex_relax=", spara->ex_relax);
  dbgSnapInt("spara.ex_repeat=", spara->ex_repeat);
  dbgSnapDbl("spara.im_relax=", spara->im_relax);
  dbgSnapInt("spara.im_repeat=", spara->im_repeat);
  dbgSnapInt("spara.limitnum=", spara->limitnum);

  const GenPara& g = *gen;
  dbgSnapDbl("genpara.allowance=", g.allowance);
  dbgSnapInt("genpara.extralevel=", g.extralevel);
  dbgSnapDbl("genpara.extraang=", g.extraang);
  dbgSnapInt("genpara.patchlevel=", g.patchlevel);
  dbgSnapDbl("genpara.upatchlen=", g.upatchlen);
  dbgSnapDbl("genpara.vpatchlen=", g.vpatchlen);
  dbgSnapDbl("genpara.dfactor=", g.dfactor);
  dbgSnapDbl("genpara.lambda=", g.lambda);
  dbgSnapDbl("genpara.pinang=", g.pinang);
  dbgSnapInt("genpara.genlevel=", g.genlevel);
  dbgSnapInt("genpara.cluster=", g.cluster);
  dbgSnapDbl("genpara.genang=", g.genang);
  dbgSnapDbl("genpara.initang=", g.initang);
  dbgSnapDbl("genpara.primang=", g.primang);
  dbgSnapDbl("genpara.filang=", g.filang);
  dbgSnapDbl("genpara.baseang=", g.baseang);
  dbgSnapDbl("genpara.mintol=", g.mintol);
  dbgSnapDbl("genpara.maxtol=", g.maxtol);
  dbgSnapDbl("genpara.maxtol2=", g.maxtol2);
  dbgSnapDbl("genpara.minang=", g.minang);
  dbgSnapDbl("genpara.patchrate=", g.patchrate);
  dbgSnapDbl("genpara.hardness=", g.hardness);
  dbgSnapInt("genpara.extranode=", g.extranode);
  dbgSnapInt("genpara.zipper=", g.zipper);
  dbgSnapInt("genpara.node_curve_smooth=", g.node_curve_smooth);
  dbgSnapDbl("genpara.node_curve_dist=", g.node_curve_dist);
  dbgSnapDbl("genpara.node_curve_ang=", g.node_curve_ang);
  dbgSnapDbl("genpara.ziprate=", g.ziprate);
  dbgSnapInt("genpara.innerloop=", g.innerloop);
  dbgSnapDbl("genpara.minradius=", g.minradius);
  dbgSnapInt("genpara.boundform=", g.boundform);
  dbgSnapDbl("genpara.formrate=", g.formrate);
  dbgSnapDbl("genpara.boundtol=", g.boundtol);
  dbgSnapInt("genpara.deformlevel=", g.deformlevel);
  dbgSnapInt("genpara.gradlevel=", g.gradlevel);
  dbgSnapDbl("genpara.reform_minrate=", g.reform_minrate);
  dbgSnapDbl("genpara.reform_maxrate=", g.reform_maxrate);
  dbgSnapInt("genpara.maxloop=", g.maxloop);
  dbgSnapInt("genpara.numform=", g.numform);
  dbgSnapInt("genpara.numdeform=", g.numdeform);
  dbgSnapDbl("genpara.deformtol=", g.deformtol);
  dbgSnapInt("genpara.trimlevel=", g.trimlevel);
  dbgSnapDbl("genpara.trimtol=", g.trimtol);
  dbgSnapDbl("genpara.minicrv=", g.minicrv);
  dbgSnapDbl("genpara.minicrv2=", g.minicrv2);
  dbgSnapInt("genpara.minpoly=", g.minpoly);
  dbgSnapDbl("genpara.maxlostrate=", g.maxlostrate);
  dbgSnapInt("genpara.senselevel=", g.senselevel);
  dbgSnapInt("genpara.numsensor=", g.numsensor);
  dbgSnapInt("genpara.numinterval=", g.numinterval);
  dbgSnapInt("genpara.minnumcrv=", g.minnumcrv);
  dbgSnapDbl("genpara.baserate=", g.baserate);
  dbgSnapDbl("genpara.widerate=", g.widerate);
  dbgSnapDbl("genpara.unitlen=", g.unitlen);
  dbgSnapDbl("genpara.maxband=", g.maxband);
  dbgSnapDbl("genpara.highrate=", g.highrate);
  dbgSnapDbl("genpara.lowrate=", g.lowrate);
  dbgSnapDbl("genpara.normalrate=", g.normalrate);
  dbgSnapInt("genpara.simplelevel=", g.simplelevel);

  const SubPara& b = *sub;
  dbgSnapInt("subpara.reformlevel=", b.reformlevel);
  dbgSnapInt("subpara.crosslevel=", b.crosslevel);
  dbgSnapInt("subpara.bindlevel=", b.bindlevel);
  dbgSnapInt("subpara.bloplevel=", b.bloplevel);
  dbgSnapInt("subpara.joinlevel=", b.joinlevel);
  dbgSnapInt("subpara.extrashell=", b.extrashell);
  dbgSnapInt("subpara.conformclass=", b.conformclass);
  dbgSnapDbl("subpara.linetol=", b.linetol);
  dbgSnapDbl("subpara.nodetol=", b.nodetol);
  dbgSnapDbl("subpara.unittol=", b.unittol);
  dbgSnapInt("subpara.clevel=", b.clevel);
  dbgSnapDbl("subpara.underrate=", b.underrate);
  dbgSnapDbl("subpara.bloptol=", b.bloptol);
  dbgSnapDbl("subpara.jointol=", b.jointol);
  dbgSnapDbl("subpara.unitlen=", b.unitlen);
  dbgSnapDbl("subpara.shellrate=", b.shellrate);

  const GenShape& h = *shape;
  dbgSnapInt("genshape.blevel=", h.blevel);
  dbgSnapInt("genshape.plevel=", h.plevel);
  dbgSnapInt("genshape.flevel=", h.flevel);
  dbgSnapDbl("genshape.basetol=", h.basetol);
  dbgSnapDbl("genshape.distol=", h.distol);
  dbgSnapDbl("genshape.angtol=", h.angtol);
  dbgSnapDbl("genshape.rotang=", h.rotang);
  dbgSnapDbl("genshape.extrarate=", h.extrarate);
  dbgSnapDbl("genshape.cone_lowang=", h.cone_lowang);
  dbgSnapDbl("genshape.cone_highang=", h.cone_highang);
  dbgSnapInt("genshape.crvflg=", h.crvflg);
  dbgSnapDbl("genshape.threshold=", h.threshold);
  dbgSnapDbl("genshape.udirang=", h.udirang);
  dbgSnapDbl("genshape.minfang=", h.minfang);
  dbgSnapDbl("genshape.maxfang=", h.maxfang);
  dbgSnapDbl("genshape.noderate=", h.noderate);
  dbgSnapInt("genshape.innerflg=", h.innerflg);
  dbgSnapInt("genshape.outerflg=", h.outerflg);
  dbgSnapInt("genshape.maxdepth=", h.maxdepth);
  dbgSnapDbl("genshape.damper=", h.damper);
  dbgSnapDbl("genshape.xangle=", h.xangle);

  const SegPara& e = *seg;
  dbgSnapInt("segpara.mergelevel=", e.mergelevel);
  dbgSnapInt("segpara.errorcalc=", e.errorcalc);
  dbgSnapInt("segpara.mergeproxy=", e.mergeproxy);
  dbgSnapInt("segpara.numsmooth1=", e.numsmooth1);
  dbgSnapInt("segpara.numsmooth2=", e.numsmooth2);
  dbgSnapInt("segpara.numsmooth3=", e.numsmooth3);
  dbgSnapInt("segpara.numkloop1=", e.numkloop1);
  dbgSnapInt("segpara.numkloop2=", e.numkloop2);
  dbgSnapInt("segpara.numkloop3=", e.numkloop3);
  dbgSnapDbl("segpara.mergerate=", e.mergerate);
  dbgSnapDbl("segpara.bindrate=", e.bindrate);
  dbgSnapDbl("segpara.filletrate=", e.filletrate);
  dbgSnapDbl("segpara.realrate=", e.realrate);
  dbgSnapDbl("segpara.mindistol=", e.mindistol);
  dbgSnapDbl("segpara.minangtol=", e.minangtol);
  dbgSnapDbl("segpara.maxdistol=", e.maxdistol);
  dbgSnapDbl("segpara.maxangtol=", e.maxangtol);
  dbgSnapDbl("segpara.basedistol=", e.basedistol);
  dbgSnapDbl("segpara.baseangtol=", e.baseangtol);
  dbgSnapInt("segpara.boundlevel=", e.boundlevel);
  dbgSnapInt("segpara.refinelevel=", e.refinelevel);
  dbgSnapDbl("segpara.turboval=", e.turboval);
  dbgSnapDbl("segpara.zonerate=", e.zonerate);
  dbgSnapDbl("segpara.exzone=", e.exzone);
  dbgSnapDbl("segpara.pinangle=", e.pinangle);
  dbgSnapDbl("segpara.extrarate=", e.extrarate);
  dbgSnapDbl("segpara.flatval=", e.flatval);
  dbgSnapDbl("segpara.extratol1=", e.extratol1);
  dbgSnapDbl("segpara.extratol2=", e.extratol2);
  dbgSnapDbl("segpara.maxradius=", e.maxradius);
  dbgSnapDbl("segpara.streamang=", e.streamang);
  dbgSnapDbl("segpara.unitang=", e.unitang);
  dbgSnapInt("segpara.swaplevel=", e.swaplevel);
  dbgSnapInt("segpara.minslimnum=", e.minslimnum);
  dbgSnapDbl("segpara.slimrate=", e.slimrate);
  dbgSnapDbl("segpara.swapzone=", e.swapzone);
  dbgSnapEnd();
  return 0;
}

int srfit3SetAttribute(std::int32_t pattern, std::int32_t nsurf, const unsigned char* surfFlags,
                       const ShapeAttribute* shapes, std::int32_t shapeCount,
                       const SurfaceAttribute* surfaces, SurfaceColour* attributes) {
  dbgSnapStart(31205, "srfit3SetAttribute");
  for (std::int32_t i = 0; i <= nsurf; ++i) attributes[i] = SurfaceColour{0, 0};
  for (std::int32_t i = 1; i <= nsurf; ++i) {
    if (!surfFlags[i]) continue;
    const std::int32_t s = surfaces[i].shape;
    if (s < 0 || s >= shapeCount) continue;
    const int c = shapes[s].shapeClass;
    int colour = 0;
    switch (pattern) {
      case 0:
        colour = 3;
        break;
      case 1:
        colour = (c == 20 || c == 21) ? 2 : 3;
        break;
      case 2:
      case 3:
        if (c == 1 || c == 11) colour = 8;
        else if (c == 2 || c == 12) colour = 6;
        else if (c == 3 || c == 13) colour = 5;
        else if (c == 4 || c == 14) colour = 7;
        else if (c == 20 || c == 21) colour = 2;
        else if (c == 22) colour = pattern == 2 ? 3 : 2;
        else if (pattern == 3) colour = 3;
        else if (c == 0 && surfaces[i].flag == 0) colour = 3;
        else if (c == 0 && surfaces[i].flag == 3) colour = 4;
        break;
      case 4:
        if (c == 0 || c == 1 || c == 11) colour = 3;
        else if (c == 20) colour = 4 + s % 5;
        else if (c == 21) colour = 2;
        break;
      default:
        break;
    }
    attributes[i].colour = colour;
  }
  dbgSnapEnd();
  return 0;
}
