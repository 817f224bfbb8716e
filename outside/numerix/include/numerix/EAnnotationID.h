#pragma once

namespace PAnnotation {

// Category of a process annotation. Callers use the category numbers their
// operations document (0 general diagnostics, 6 and 7 deformation accuracy,
// 8 surface approximation accuracy, 22 IGES read errors, ...).
enum EAnnotationID : int {
    eAnnotationGeneral = 0,
    eAnnotationDeformPosition = 6,
    eAnnotationDeformTangent = 7,
    eAnnotationApproxSurface = 8,
    eAnnotationPartingFace = 13,
    eAnnotationSelfCollision = 14,
    eAnnotationIgesRead = 22,
    eAnnotationLast = 63,
};

} // namespace PAnnotation
