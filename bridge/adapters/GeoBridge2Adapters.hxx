// Stand-ins for kernel classes and members that the installed kernel declares differently from
// what the GeoBridge2 exports promise; the table names them in its adapter column.
#pragma once

#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>

// Older kernels wrap an adaptor in a reference-counted holder; newer adaptors are reference
// counted themselves, so the adaptor serves as its own holder.
using GeomAdaptor_GHCurve = GeomAdaptor_Curve;
using GeomAdaptor_HCurve = GeomAdaptor_Curve;
using GeomAdaptor_GHSurface = GeomAdaptor_Surface;
using GeomAdaptor_HSurface = GeomAdaptor_Surface;

template <class T> void QvSetHeldAdaptor(T& theHolder, const T& theAdaptor) {
    theHolder = theAdaptor;
}

template <class T> T& QvHeldAdaptor(T& theHolder) {
    return theHolder;
}

// For _Create variants of members that read the object in their handle parameter: with no
// object to work on, the kernel is not called and the variant returns an empty cell.
template <class... A> void QvNothingToWorkOn(A&&...) {}
