#include "catalogue/CommandCatalogue.h"

#include "commands/cmdoDeleteFace.h"
#include "commands/cmdoDeleteShell.h"
#include "commands/cmdoExceptionTest.h"
#include "commands/cmdoHoleFiller.h"
#include "commands/cmdoInvert.h"
#include "commands/cmdoPolyCleaner.h"
#include "errorlist/cmdoErrorList.h"
#include "io/cmdoExport.h"

#include <cstring>
#include <iterator>

namespace meshbench {

namespace {

template <typename Command>
StageBaseCommand1* make()
{
    return new Command();
}

// Commands with a class in the plug-in carry a creator; the others are named
// here so that the catalogue stays whole, and are not creatable yet.
const CatalogueRow kCatalogue[] = {
    {"PolyProperty", "cmdoPolyProperty", "property.html", 0, 0, nullptr},
    {"Remesh", "cmdoRemesh", "remesh.html", 0, 0, nullptr},
    {"HoleFiller", "cmdoHoleFiller", "holefiller.html", 0, 0, &make<cmdoHoleFiller>},
    {"DeleteFace", "cmdoDeleteFace", "deleteface.html", 0x323, 2, &make<cmdoDeleteFace>},
    {"NagataSubDivider", "cmdoNagataSubDivider", "subdiv.html", 0, 0, nullptr},
    {"PolySmoother", "cmdoPolySmoother", "Smoother.html", 0, 0, nullptr},
    {"PolyCleaner", "cmdoPolyCleaner", "PolyCleaner.html", 0, 0, &make<cmdoPolyCleaner>},
    {"DeleteShell", "cmdoDeleteShell", "deleteshell.html", 0x180, 128, &make<cmdoDeleteShell>},
    {"Wrapping", "cmdoWrapping", "wrapping.html", 0, 0, nullptr},
    {"Simplify2", "cmdoSimplify2", "simplify2.html", 0, 0, nullptr},
    {"Export", "cmdoExport", "export.html", 0, 0, &make<cmdoExport>},
    {"CreateFace", "cmdoCreateFace", "createFace.html", 0, 0, nullptr},
    {"CalculateDistance", "cmdoCalculateDistance", "calculateDistance.html", 0, 0, nullptr},
    {"DisplayCoodinateVal", "cmdoDisplayCoodinateVal", "displayCoodinateVal.html", 0, 0, nullptr},
    {"Hollow", "cmdoHollow", "hollow.html", 0, 0, nullptr},
    {"Invert", "cmdoInvert", "invert.html", 0x80, 128, &make<cmdoInvert>},
    {"FillCave", "cmdoFillCave", "fillCave.html", 0, 0, nullptr},
    {"ExceptionTest", "cmdoExceptionTest", "", 0, 0, &make<cmdoExceptionTest>},
    {"DistanceContour", "cmdoDistanceContour", "distanceContour.html", 0, 0, nullptr},
    {"ThicknessContour", "cmdoThicknessContour", "ThicknessContour.html", 0, 0, nullptr},
    {"Defeature", "cmdoDefeature", "Defeature.html", 0x3, 2, nullptr},
    {"Relief", "cmdoRelief", "Relief.html", 0, 0, nullptr},
    {"FillMesh", "cmdoFillMesh", "fillMesh.html", 0x3, 2, nullptr},
    {"DisplayAttribute", "cmdoDisplayAttribute", "", 0, 0, nullptr},
    {"SplitFace", "cmdoSplitFace", "splitFace.html", 0xC, 8, nullptr},
    {"DisplayThicknessDistribution", "cmdoDisplayThicknessDistribution", "", 0, 0, nullptr},
    {"ClipModel", "cmdoClipModel", "", 0, 0, nullptr},
    {"Cut", "cmdoCut", "cut.html", 0, 0, nullptr},
    {"Cut2", "cmdoCut2", "cut2.html", 0, 0, nullptr},
    {"Cut3", "cmdoCut3", "cut3.html", 0, 0, nullptr},
    {"Registration", "cmdoRegistration", "registration.html", 0, 0, nullptr},
    {"DisplaySectionLine", "cmdoDisplaySectionLine", "displaySectionLine.html", 0, 0, nullptr},
    {"UserTemporaryShape", "cmdoUserTemporaryShape", "userTemporaryShape.html", 0, 0, nullptr},
    {"ExportShell", "cmdoExportShell", "exportShell.html", 0x80, 128, nullptr},
    {"Offset", "cmdoOffset", "offset.html", 0, 0, nullptr},
    {"Thicken", "cmdoThicken", "thicken.html", 0, 0, nullptr},
    {"Scaling", "cmdoScale", "scale.html", 0, 0, nullptr},
    {"FlipEdge", "cmdoFlipEdge", "flipEdge.html", 0, 0, nullptr},
    {"MergeVertex", "cmdoMergeVertex", "mergeVertex.html", 0, 0, nullptr},
    {"DisplaySharpEdge", "cmdoDisplaySharpEdge", "displaySharpEdge.html", 0, 0, nullptr},
    {"RemoveAcuteTriangle", "cmdoRemoveAcuteTriangle", "removeAcuteTriangle.html", 0, 0, nullptr},
    {"DetectDangerousSpot", "cmdoDetectDangerousSpot", "detectDangerousSpot.html", 0, 0, nullptr},
    {"EmbedRelief", "cmdoEmbedRelief", "embedRelief.html", 0x103, 1, nullptr},
    {"DisplayRoute", "cmdoDisplayRoute", "displayRoute.html", 0, 0, nullptr},
    {"Engrave", "cmdoEngrave", "engrave.html", 0x103, 1, nullptr},
    {"ErrorList", "cmdoErrorList", "ErrorList.html", 0, 0, &make<cmdoErrorList>},
    {"CalculateCurvature", "cmdoCalculateCurvature", "calculateCurvature.html", 0, 0, nullptr},
    {"MeasureDiameter", "cmdoMeasureDiameter", "measureDiameter.html", 0, 0, nullptr},
    {"MoveCopyShell", "cmdoMoveCopyShell", "moveCopyShell.html", 0, 0, nullptr},
    {"Deploy", "cmdoDeploy", "deploy.html", 0x82, 2, nullptr},
    {"RemoveBump", "cmdoRemoveBump", "RemoveBump.html", 0, 0, nullptr},
    {"HeightField", "cmdoHeightField", "heightField.html", 0, 0, nullptr},
    {"ReconstructTexture", "cmdoReconstructTexture", "ReconstructTexture.html", 0x3, 2, nullptr},
    {"CreatePrimitive", "cmdoCreatePrimitive", "createPrimitive.html", 0, 0, nullptr},
    {"BlottingOut", "cmdoBlottingOut", "blottingOut.html", 0x103, 2, nullptr},
    {"Boolean", "cmdoBoolean", "Boolean.html", 0x80, 128, nullptr},
    {"ThroughHole", "cmdoThroughHole", "ThroughHole.html", 0, 0, nullptr},
    {"Solidify", "cmdoSolidify", "Solidify.html", 0, 0, nullptr},
    {"DisplayWorkBench", "cmdoDisplayWorkBench", "displayWorkBench.html", 0, 0, nullptr},
    {"DisplayContourLine", "cmdoDisplayContourLine", "displayContourLine.html", 0, 0, nullptr},
    {"MoveTexture", "cmdoMoveTexture", "moveTexture.html", 0, 0, nullptr},
    {"TransferAttribute", "cmdoTransferAttribute", "engrave.html", 0, 0, nullptr},
    {"DetectDifference", "cmdoDetectDifference", "DetectDifference.html", 0, 0, nullptr},
    {"Segmentation", "cmdoSegmentation", "segmentation.html", 0, 0, nullptr},
    {"Scrape", "cmdoScrape", "Scrape.html", 0, 0, nullptr},
    {"ShellPlacer", "cmdoShellPlacer", "ShellPlacer.html", 0x383, 128, nullptr},
    {"ShellDragger", "cmdoShellDragger", "ShellDragger.html", 0x80, 128, nullptr},
    {"Extender", "cmdoExtender", "Extender.html", 0, 0, nullptr},
    {"FairRoute", "cmdoFairRoute", "FairRoute.html", 0, 0, nullptr},
    {"SoilVolume", "cmdoSoilVolume", "SoilVolume.html", 0x103, 2, nullptr},
    {"CTmeshShaper", "cmdoCTmeshShaper", "CTmeshShaper.html", 0, 0, nullptr},
    {"RoundHole", "cmdoRoundHole", "RoundHole.html", 0x3, 2, nullptr},
    {"HeatMap", "cmdoHeatMap", "HeatMap.html", 0x3, 2, nullptr},
    {"PolyTrimmer", "cmdoPolyTrimmer", "PolyTrimmer.html", 0x19F, 2, nullptr},
    {"Morphing", "cmdoMorphing", "Morphing.html", 0x103, 2, nullptr},
    {"Planer", "cmdoPlaner", "Planer.html", 0x303, 512, nullptr},
    {"SelfCrossingRemover", "cmdoSelfCrossingRemover", "SelfCrossingRemover.html", 0, 0, nullptr},
    {"PolyLoopTrimmer", "cmdoPolyLoopTrimmer", "PolyLoopTrimmer.html", 0, 0, nullptr},
    {"Transplant", "cmdoTransplant", "Transplant.html", 0, 0, nullptr},
    {"TextureTranscriber", "cmdoTextureTranscriber", "textureTranscriber.html", 0, 0, nullptr},
    {"TextRelief", "cmdoTextRelief", "TextRelief.html", 0x1, 1, nullptr},
    {"ColorBorderEditor", "cmdoColorBorderEditor", "ColorBorderEditor.html", 0, 0, nullptr},
    {"FileComparator", "cmdoFileComparator", "FileComparator.html", 0, 0, nullptr},
    {"Ridger", "cmdoRidger", "Ridger.html", 0xC, 8, nullptr},
    {"ExportFaces", "cmdoExportFaces", "exportFaces.html", 0x303, 2, nullptr},
    {"RectZoom", "cmdoRectZoom", "", 0x1, 1, nullptr},
    {"OpticalMeshShaper", "cmdoOpticalMeshShaper", "OpticalMeshShaper.html", 0, 0, nullptr},
    {"ZOffset", "cmdoZOffset", "ZOffset.html", 0, 0, nullptr},
    {"DifferenceExpansionSectionLine", "cmdoDifferenceExpansionSectionLine", "DifferenceExpansionSectionLine.html",
     0, 0, nullptr},
    {"UnevennessHeatMap", "cmdoUnevennessHeatMap", "UnevennessHeatMap.html", 0, 0, nullptr},
    {"CreateLattice", "cmdoCreateLattice", "CreateLattice.html", 0, 0, nullptr},
    {"Reverse", "cmdoReverse", "Reverse.html", 0, 0, nullptr},
    {"RemoveSharpFold", "cmdoRemoveSharpFold", "RemoveSharpFold.html", 0, 0, nullptr},
    {"SearchLandmarkPoints", "cmdoSearchLandmarkPoints", "SearchLandmarkPoints.html", 0, 0, nullptr},
    {"GPSTrack", "cmdoGPSTrack", "GPSTrack.html", 0, 0, nullptr},
    {"SlopeAngleContour", "cmdoSlopeAngleContour", "SlopeAngleContour.html", 0, 0, nullptr},
    {"ImportIGES", "cmdoImportIGES", "ImportIGES.html", 0, 0, nullptr},
    {"GeoAlignment", "cmdoGeoAlignment", "GeoAlignment.html", 0, 0, nullptr},
    {"GeoSection", "cmdoGeoSection", "GeoSection.html", 0, 0, nullptr},
    {"CreateGPSTrack", "cmdoCreateGPSTrack", "CreateGPSTrack.html", 0x3, 2, nullptr},
    {"LandXML", "cmdoLandXML", "landXML.html", 0, 0, nullptr},
    {"MeshViewer", "cmdoMeshViewer", "MeshViewer.html", 0, 0, nullptr},
    {"Formsmith", "cmdoFormsmith", "Formsmith.html", 0, 0, nullptr},
    {"FormsmithBatch", "cmdoFormsmithBatch", "FormsmithBatch.html", 0, 0, nullptr},
    {"DXFViewer", "cmdoDXFViewer", "DXFViewer.html", 0, 0, nullptr},
    {"GLBViewer", "cmdoGLBViewer", "GLBViewer.html", 0, 0, nullptr},
    {"ExportLandXML", "cmdoExportLandXML", "exportLandXML.html", 0, 0, nullptr},
    {"ReferencePointDistance", "cmdoReferencePointDistance", "referencePointDistance.html", 0, 0, nullptr},
};

} // namespace

const CatalogueRow* findCommand(const std::string& name)
{
    for (const CatalogueRow& row : kCatalogue)
        if (name.size() == std::strlen(row.name) && name == row.name)
            return &row;
    return nullptr;
}

const CatalogueRow* catalogueBegin()
{
    return std::begin(kCatalogue);
}

const CatalogueRow* catalogueEnd()
{
    return std::end(kCatalogue);
}

} // namespace meshbench
