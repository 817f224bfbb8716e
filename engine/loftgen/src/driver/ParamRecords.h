#pragma once
// Parameter records of an engine run. The level table fills them, the
// parameter keys of the control file override single fields, and every stage
// receives its own copy. Field order is the record order of the control file.

#include <cstdint>

struct SysPara {
  std::int32_t layout;      // 1 selects face mode
  std::int32_t segflg;
  std::int32_t character;   // non-zero: sharp edges are detected and kept
  std::int32_t genflg;
  std::int32_t netflg;
  std::int32_t plnflg;
  std::int32_t primflg;
  std::int32_t streamflg;
  std::int32_t fltflg;
  std::int32_t swapflg;
  std::int32_t shellflg;
  std::int32_t conflg;
  std::int32_t reformflg;
  std::int32_t uvflg;
  std::int32_t psmooth;
  std::int32_t nsmooth;
  std::int32_t csmooth;
  std::int32_t cform;       // no key; set with pform and update by some model types
  std::int32_t quality;
  std::int32_t spare;       // no key
  std::int32_t fragout;
  std::int32_t regout;
  std::int32_t segout;
  std::int32_t mapout;
  std::int32_t brepout;
  std::int32_t extraout;
  std::int32_t pform;
  std::int32_t fform;
  std::int32_t update;
  std::int32_t polyout;
  std::int32_t doctorflg;
};

struct OutPara {
  std::int32_t igesfile;
  std::int32_t igeslevel;
  std::int32_t igeslog;
  std::int32_t igesinfo;
  std::int32_t stepfile;
  std::int32_t colorpattern;
  std::int32_t maxtime;     // seconds; positive fixes the progress estimate
};

struct GenPara {
  double reserved;          // no key
  double allowance;
  std::int32_t extralevel;
  double extraang;
  std::int32_t patchlevel;
  double upatchlen;
  double vpatchlen;
  double dfactor;
  double lambda;
  double pinang;
  std::int32_t genlevel;
  std::int32_t cluster;     // no key
  double genang;
  double initang;
  double primang;
  double filang;
  double baseang;
  double mintol;
  double maxtol;
  double maxtol2;
  double minang;
  double patchrate;
  double hardness;
  std::int32_t extranode;
  std::int32_t zipper;
  std::int32_t node_curve_smooth;
  double node_curve_dist;
  double node_curve_ang;
  double ziprate;
  std::int32_t innerloop;
  double minradius;
  std::int32_t boundform;
  double formrate;
  double boundtol;
  double conang;
  std::int32_t deformlevel;
  std::int32_t gradlevel;   // no key
  double reform_minrate;
  double reform_maxrate;
  std::int32_t maxloop;
  std::int32_t numform;
  std::int32_t numdeform;
  double deformtol;
  std::int32_t trimlevel;
  double trimtol;
  double minicrv;
  double minicrv2;
  std::int32_t minpoly;
  double maxlostrate;
  std::int32_t senselevel;
  std::int32_t numsensor;
  std::int32_t numinterval;
  std::int32_t minnumcrv;
  double baserate;
  double widerate;
  double unitlen;
  double maxband;
  double highrate;
  double lowrate;
  double normalrate;
  std::int32_t simplelevel;
};

struct SubPara {
  std::int32_t reformlevel;
  std::int32_t crosslevel;
  std::int32_t bindlevel;
  std::int32_t bloplevel;
  std::int32_t joinlevel;
  std::int32_t extrashell;
  std::int32_t conformclass;
  double linetol;
  double nodetol;
  double unittol;
  std::int32_t clevel;
  double underrate;
  double bloptol;
  double jointol;
  double unitlen;
  double shellrate;
};

struct SegPara {
  std::int32_t mergelevel;
  std::int32_t errorcalc;
  std::int32_t mergeproxy;
  std::int32_t numsmooth1;
  std::int32_t numsmooth2;
  std::int32_t numsmooth3;
  std::int32_t numkloop1;
  std::int32_t numkloop2;
  std::int32_t numkloop3;
  double mergerate;
  double bindrate;
  double filletrate;
  double realrate;          // no key
  double mindistol;
  double minangtol;
  double maxdistol;
  double maxangtol;
  double basedistol;
  double baseangtol;
  std::int32_t boundlevel;
  std::int32_t refinelevel;
  double turboval;
  double zonerate;
  double exzone;
  double pinangle;
  double extrarate;
  double flatval;
  double extratol1;
  double extratol2;
  double maxradius;
  double streamang;
  double unitang;
  std::int32_t swaplevel;
  std::int32_t minslimnum;
  double slimrate;
  double swapzone;
  std::int32_t spareint;    // no key
  double sparereal;         // no key
};

struct GenShape {
  std::int32_t shapelevel;  // no key
  std::int32_t blevel;
  std::int32_t plevel;
  std::int32_t flevel;
  double basetol;
  double distol;
  double angtol;
  double rotang;
  double extrarate;
  double cone_lowang;
  double cone_highang;
  double sparereal;         // no key
  std::int32_t crvflg;
  double threshold;
  double udirang;
  double minfang;
  double maxfang;
  double noderate;
  std::int32_t innerflg;
  std::int32_t outerflg;
  std::int32_t maxdepth;
  double damper;
  double xangle;
  double gapallowance;
  double gapslope;
};

// Smoother settings; the engine's mesh smoothing reads them.
struct SmootherPara {
  std::int32_t method;      // 1 Laplacian, 2 squared umbrella, 3 Gaussian, 4 bilateral
  double relax;
  std::int32_t numloop;
  std::int32_t neigh;
  double frad;
  double grad;
  std::int32_t dampflg;
  double smoothtol;
};

struct SuperPara {
  std::int32_t denselevel;
  std::int32_t initoptmzflg;
  std::int32_t optmzflg;
  std::int32_t simpleflg;
  std::int32_t quicklevel;
  std::int32_t scaling;
  std::int32_t initsmoothflg;
  std::int32_t smoothflg;
  std::int32_t debugflg;
  std::int32_t spare;       // no key
  std::int32_t initopt1flg;
  double initopt1rate;
  std::int32_t initopt2flg;
  double initopt2rate;
  std::int32_t opt1flg;
  double opt1rate;
  std::int32_t opt2flg;
  double opt2rate;
  std::int32_t quickflg;
  double quickval;
  double maxmeanlen;
  double optmztol;
  double errortol;
  double expandrate;
  double sharerate;
  double maxcontol;
  double scale;
  SmootherPara initsmoother;  // "super.init." keys
  SmootherPara smoother;      // "super." smoother keys
};

struct SmoothPara {
  std::int32_t init_smoothing;
  std::int32_t numloop;
  std::int32_t neigh;
  std::int32_t outflg;      // non-zero writes "smoothed.stl"
  double relax;
  double frad;
  double grad;
  std::int32_t middle_smoothing;
  double ex_relax;
  std::int32_t ex_repeat;
  double im_relax;
  std::int32_t im_repeat;
  std::int32_t limitnum;
};

// The eight records of one run.
struct ParamSet {
  SysPara sys;
  OutPara out;
  GenPara gen;
  SubPara sub;
  SegPara seg;
  GenShape shape;
  SuperPara super;
  SmoothPara spara;
};
