#pragma once

// Texts shared by every library and plug-in for process annotations: the
// path separator, the brand folder and the annotation keys.
namespace PAnnotation {

inline constexpr const wchar_t* kPathSeparator = L"\\";
inline constexpr const wchar_t* kBrand = L"MORVALE";

inline constexpr const wchar_t* kApproxSurfacePoorAccuracy = L"approx_surface_poor_accuracy";
inline constexpr const wchar_t* kApproxCurvePoorAccuracy = L"approx_curve_poor_accuracy";
inline constexpr const wchar_t* kFailTrimSurface = L"fail_trim_surface";
inline constexpr const wchar_t* kFailCreateUVCurve = L"fail_create_uv_curve";
inline constexpr const wchar_t* kFailDeformSurface = L"fail_deform_surface";
inline constexpr const wchar_t* kFailDeformCurve = L"fail_deform_curve";
inline constexpr const wchar_t* kSelfCollisionBoundary = L"self_collision_boundary";
inline constexpr const wchar_t* kFaceDiscontinuity = L"face_discontinuity";
inline constexpr const wchar_t* kFaceG1Discontinuity = L"face_g1_discontinuity";
inline constexpr const wchar_t* kFillPassingPoorAccuracy = L"fill_passing_poor_accuracy";
inline constexpr const wchar_t* kDeformVolumePoorAccuracy = L"deform_volume_poor_accuracy";
inline constexpr const wchar_t* kDeformVolumePoorAccuracyG1 = L"deform_volume_poor_accuracy_g1";

} // namespace PAnnotation
