// Level table: the four level keys choose the defaults of every parameter
// before the parameter keys override single fields.

#include <cstdio>

#include "driver/ControlFile.h"
#include "driver/TraceLog.h"

namespace {

void baseDefaults(GenPara* g, GenShape* h, SegPara* e, SmoothPara* p, SuperPara* s, SubPara* b,
                  OutPara* o) {
  *o = OutPara{1, 2, 0, 0, 0, 0, 0};

  *g = GenPara{};
  g->reserved = 0;
  g->allowance = 0.1;
  g->extralevel = 1;
  g->extraang = 30;
  g->patchlevel = 2;
  g->upatchlen = 400;
  g->vpatchlen = 200;
  g->dfactor = 1;
  g->lambda = 1;
  g->pinang = 0.8660254;
  g->genlevel = 5;
  g->cluster = 1;
  g->genang = 6;
  g->initang = 10;
  g->primang = 30;
  g->filang = 45;
  g->baseang = 10;
  g->mintol = 0.01;
  g->maxtol = 0.1;
  g->maxtol2 = 0.5;
  g->minang = 0.0038053;
  g->patchrate = 3;
  g->hardness = 1;
  g->extranode = 1;
  g->zipper = 4;
  g->node_curve_smooth = 1;
  g->node_curve_dist = 1;
  g->node_curve_ang = 30;
  g->ziprate = 0.85;
  g->innerloop = 1;
  g->minradius = 2.5;
  g->boundform = 1;
  g->formrate = 1.5;
  g->boundtol = 0.1;
  g->conang = 10;
  g->deformlevel = 1;
  g->gradlevel = 0;
  g->reform_minrate = 0.25;
  g->reform_maxrate = 0.5;
  g->maxloop = 20;
  g->numform = 4;
  g->numdeform = 5;
  g->deformtol = 0.1;
  g->trimlevel = 2;
  g->trimtol = 0.01;
  g->minicrv = 0.2;
  g->minicrv2 = 1;
  g->minpoly = 32;
  g->maxlostrate = 0.05;
  g->senselevel = 1;
  g->numsensor = 32;
  g->numinterval = 24;
  g->minnumcrv = 2;
  g->baserate = 1.05;
  g->widerate = 1.07;
  g->unitlen = 0.2;
  g->maxband = 25.6;
  g->highrate = 8;
  g->lowrate = 4;
  g->normalrate = 2;
  g->simplelevel = 2;

  *b = SubPara{3, 1, 6, 0, 1, 2, 0, 1, 1, 0.1, 2, 0.8, 1, 0.01, 1, 1.1};

  *e = SegPara{};
  e->mergelevel = 2;
  e->errorcalc = 3;
  e->mergeproxy = 3;
  e->numsmooth1 = 3;
  e->numsmooth2 = 3;
  e->numsmooth3 = 2;
  e->numkloop1 = 8;
  e->numkloop2 = 8;
  e->numkloop3 = 2;
  e->mergerate = 1;
  e->bindrate = 1.5;
  e->filletrate = 1;
  e->realrate = 0.2;
  e->mindistol = 0.2;
  e->minangtol = 3;
  e->maxdistol = 1;
  e->maxangtol = 8;
  e->basedistol = 0.2;
  e->baseangtol = 6;
  e->boundlevel = 0;
  e->refinelevel = 3;
  e->turboval = 2;
  e->zonerate = 3;
  e->exzone = 0.2;
  e->pinangle = 30;
  e->extrarate = 0.5;
  e->flatval = 0.002;
  e->extratol1 = 0.1;
  e->extratol2 = 0.2;
  e->maxradius = 25;
  e->streamang = 30;
  e->unitang = 30;
  e->swaplevel = 1;
  e->minslimnum = 3;
  e->slimrate = 0.2;
  e->swapzone = 0.2;
  e->spareint = 3;
  e->sparereal = 0.1;

  *h = GenShape{};
  h->shapelevel = 32;
  h->blevel = 2;
  h->plevel = 2;
  h->flevel = 2;
  h->basetol = 0.1;
  h->distol = 0.1;
  h->angtol = 2.5;
  h->rotang = 60;
  h->extrarate = 0.05;
  h->cone_lowang = 5;
  h->cone_highang = 85;
  h->sparereal = 30;
  h->crvflg = 1;
  h->threshold = 0.2;
  h->udirang = 18;
  h->minfang = 20;
  h->maxfang = 180;
  h->noderate = 0.6;
  h->innerflg = 0;
  h->outerflg = 1;
  h->maxdepth = 8;
  h->damper = 0.8;
  h->xangle = 8;
  h->gapallowance = 0.25;
  h->gapslope = 8;

  *s = SuperPara{};
  s->denselevel = 0;
  s->initoptmzflg = 0;
  s->optmzflg = 0;
  s->simpleflg = 2;
  s->quicklevel = 0;
  s->scaling = 0;
  s->initsmoothflg = 0;
  s->smoothflg = 0;
  s->debugflg = 0;
  s->spare = 0;
  s->initopt1flg = 1;
  s->initopt1rate = 1;
  s->initopt2flg = 1;
  s->initopt2rate = 1;
  s->opt1flg = 1;
  s->opt1rate = 1;
  s->opt2flg = 1;
  s->opt2rate = 1;
  s->quickflg = 0;
  s->quickval = 0.75;
  s->maxmeanlen = 0.7;
  s->optmztol = 0.1;
  s->errortol = 0.2;
  s->expandrate = 2;
  s->sharerate = 0.9;
  s->maxcontol = 0.1;
  s->scale = 1;
  s->initsmoother = SmootherPara{1, 0.2, 50, 4, 2, 2, 1, 0.1};
  s->smoother = SmootherPara{1, 0.2, 50, 4, 2, 2, 1, 0.1};

  *p = SmoothPara{1, 0, 4, 0, 0.2, 0, 0, 1, 0.2, 50, 0.5, 20, 2000};
}

void setSwitches(SysPara* y, int character, int pln, int prim, int stream, int flt, int nsmooth) {
  y->character = character;
  y->plnflg = pln;
  y->primflg = prim;
  y->streamflg = stream;
  y->fltflg = flt;
  y->nsmooth = nsmooth;
}

// Model types of system generation 7 and below; false for an unlisted type.
bool modelTypeOld(int modeltype, SysPara* y, GenPara* g, SegPara* e) {
  switch (modeltype) {
    case 0:
    case 3: setSwitches(y, 1, 1, 1, 0, 1, 1); break;
    case 1: setSwitches(y, 1, 2, 2, 0, 2, 1); break;
    case 2:
      setSwitches(y, 1, 0, 0, 0, 1, 1);
      y->pform = 1;
      y->update = 1;
      y->cform = 1;
      break;
    case 11: setSwitches(y, 0, 0, 0, 0, 0, 1); break;
    case 12:
      setSwitches(y, 1, 1, 0, 0, 0, 0);
      g->node_curve_smooth = 0;
      y->csmooth = 0;
      break;
    default: return false;
  }
  g->extranode = 0;
  e->mergeproxy = 2;
  e->minangtol = 4;
  g->cluster = 1;
  g->genang = 6;
  e->mindistol = 0.2;
  return true;
}

bool modelTypeNew(int modeltype, SysPara* y, GenPara* g, SegPara* e) {
  switch (modeltype) {
    case 0:
    case 8:
      setSwitches(y, 1, 1, 1, 0, 1, 1);
      e->mergelevel = 2;
      break;
    case 1:
    case 2:
    case 3:
      setSwitches(y, 1, 0, 0, 1, 1, 1);
      e->streamang = 8 + 4 * (modeltype - 1);
      e->errorcalc = 1;
      e->mergeproxy = 2;
      y->pform = 1;
      y->update = 1;
      y->cform = 1;
      break;
    case 4:
    case 5:
    case 6:
      setSwitches(y, 1, 1, 1, 1, 1, 1);
      e->streamang = 20 + 5 * (modeltype - 4);
      g->patchlevel = 3;
      e->mergelevel = modeltype - 3;
      break;
    case 7:
      setSwitches(y, 1, 1, 1, 0, 1, 1);
      e->mergelevel = 1;
      break;
    case 9:
      setSwitches(y, 1, 1, 1, 0, 1, 1);
      e->mergelevel = 3;
      break;
    case 10:
    case 11:
    case 12:
      setSwitches(y, 0, 0, 0, 0, 0, 1);
      e->minangtol = 3 + (modeltype - 10);
      break;
    default: return false;
  }
  return true;
}

}  // namespace

int zmainSetLevelParam(std::int32_t syslevel, std::int32_t modeltype, std::int32_t noiselevel,
                       std::int32_t qualitylevel, SysPara* y, GenPara* g, GenShape* h,
                       SegPara* e, SmoothPara* p, SuperPara* s, SubPara* b, OutPara* o) {
  baseDefaults(g, h, e, p, s, b, o);

  const bool newer = syslevel >= 8;
  y->segflg = newer ? 8 : 7;
  y->swapflg = newer ? 1 : 0;
  y->reformflg = newer ? 5 : 4;
  y->csmooth = newer ? 3 : 0;
  y->layout = 0;
  y->genflg = 8;
  y->netflg = 5;
  y->conflg = 1;
  y->shellflg = 1;
  y->uvflg = 0;
  y->psmooth = 0;
  y->cform = 0;
  y->spare = 0;
  y->fragout = y->regout = y->segout = y->mapout = y->brepout = y->extraout = 0;
  y->pform = y->fform = y->update = 0;
  y->polyout = 0;
  y->doctorflg = 0;

  const bool known = newer ? modelTypeNew(modeltype, y, g, e) : modelTypeOld(modeltype, y, g, e);
  if (!known) {
    // An unlisted model type would leave the shape switches undefined: take
    // those of model type 0 and say so.
    setSwitches(y, 1, 1, 1, 0, 1, 1);
    char text[128];
    std::snprintf(text, sizeof text,
                  "warning: modeltype %d is not known, the shape switches of modeltype 0 are used",
                  modeltype);
    dbgSnapMessage(text, true);
  }

  switch (noiselevel) {
    case 0:
      s->errortol = 0.2;
      b->crosslevel = 1;
      break;
    case 1:
    case 2:
      s->errortol = noiselevel == 1 ? 0.5 : 1.0;
      b->crosslevel = 5;
      s->simpleflg = 2;
      y->shellflg = 0;
      break;
    default: break;
  }

  y->quality = qualitylevel;
  switch (qualitylevel) {
    case 1:
      y->psmooth = 1;
      p->middle_smoothing = 13;
      y->update = 1;
      y->pform = 0;
      break;
    case 2:
    case 3:
      y->plnflg = 1;
      y->primflg = 1;
      y->psmooth = 1;
      p->middle_smoothing = qualitylevel == 2 ? 13 : 11;
      y->pform = 1;
      y->update = 1;
      break;
    case 9:
      y->psmooth = 0;
      y->update = 0;
      y->pform = 0;
      break;
    default: break;
  }
  return 0;
}
