#pragma once

// Every inspection order of the cleaning driver.
#include <facetta/PolyFoldedFaceOrder.h>
#include <facetta/PolyHoleOrder.h>
#include <facetta/PolyLappedShellOrder.h>
#include <facetta/PolyNonManifoldOrder.h>
#include <facetta/PolyNrmOrientationOrder.h>
#include <facetta/PolyOuterLoopOrder.h>
#include <facetta/PolySelfIntersectionOrder.h>
#include <facetta/PolySharpFoldOrder.h>
#include <facetta/PolyShortEdgeOrder.h>
#include <facetta/PolySkewedFaceOrder.h>
#include <facetta/PolySmallFaceOrder.h>
#include <facetta/PolySmallShellOrder.h>
#include <facetta/PolyTJunctionOrder.h>
