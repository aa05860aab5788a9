// Stand-ins for kernel classes and members that the installed kernel declares differently from
// what the GeoBridge6 exports promise; the table names them in its adapter column.
#pragma once

#include <Adaptor2d_Curve2d.hxx>
#include <Adaptor3d_Curve.hxx>
#include <Adaptor3d_Surface.hxx>
#include <Precision.hxx>
#include <Standard_NotImplemented.hxx>
#include <TCollection_HAsciiString.hxx>

// Older kernels wrap an adaptor in a reference-counted holder; newer adaptors are reference
// counted themselves, so the adaptor serves as its own holder.
using Adaptor2d_HCurve2d = Adaptor2d_Curve2d;
using Adaptor3d_HCurve = Adaptor3d_Curve;
using Adaptor3d_HSurface = Adaptor3d_Surface;

// The scale of a progress indicator as older kernels kept it: a local range [min, max] mapped
// onto the span [first, last] of the enclosing scale, linearly, or along a hyperbola for an
// infinite range.
class Message_ProgressScale {
public:
    Message_ProgressScale() = default;
    void SetName(const Standard_CString theName) { myName = new TCollection_HAsciiString(theName); }
    void SetMin(const Standard_Real theMin) { myMin = theMin; }
    Standard_Real GetMin() const { return myMin; }
    void SetMax(const Standard_Real theMax) { myMax = theMax; }
    Standard_Real GetMax() const { return myMax; }
    void SetRange(const Standard_Real theMin, const Standard_Real theMax) {
        myMin = theMin;
        myMax = theMax;
    }
    void SetStep(const Standard_Real theStep) { myStep = theStep; }
    Standard_Real GetStep() const { return myStep; }
    void SetInfinite(const Standard_Boolean theInfinite) { myInfinite = theInfinite; }
    Standard_Boolean GetInfinite() const { return myInfinite; }
    void SetScale(const Standard_Real theMin, const Standard_Real theMax,
                  const Standard_Real theStep, const Standard_Boolean theInfinite) {
        myMin = theMin;
        myMax = theMax;
        myStep = theStep;
        myInfinite = theInfinite;
    }
    void SetSpan(const Standard_Real theFirst, const Standard_Real theLast) {
        myFirst = theFirst;
        myLast = theLast;
    }
    Standard_Real GetFirst() const { return myFirst; }
    Standard_Real GetLast() const { return myLast; }
    Standard_Real LocalToBase(const Standard_Real theVal) const {
        if (theVal <= myMin) {
            return myFirst;
        }
        if (myMax - myMin <= Zero) {
            return myLast;
        }
        if (!myInfinite) {
            if (theVal >= myMax) {
                return myLast;
            }
            return myFirst + (myLast - myFirst) * (theVal - myMin) / (myMax - myMin);
        }
        const Standard_Real x = (theVal - myMin) / (myMax - myMin);
        return myFirst + (myLast - myFirst) * x / (1. + x);
    }
    Standard_Real BaseToLocal(const Standard_Real theVal) const {
        if (myLast - theVal <= Zero) {
            return myInfinite ? Precision::Infinite() : myMax;
        }
        if (!myInfinite) {
            return myMin + (myMax - myMin) * (theVal - myFirst) / (myLast - myFirst);
        }
        const Standard_Real x = (theVal - myFirst) / (myLast - theVal);
        return myMin + x * (myMax - myMin);
    }
    DEFINE_STANDARD_ALLOC

private:
    static constexpr Standard_Real Zero = 1e-10;
    Handle(TCollection_HAsciiString) myName;
    Standard_Real myMin = 0.;
    Standard_Real myMax = 100.;
    Standard_Real myStep = 1.;
    Standard_Boolean myInfinite = Standard_False;
    Standard_Real myFirst = 0.;
    Standard_Real myLast = 1.;
};

#include <Message_ProgressIndicator.hxx>
#include <Quantity_Color.hxx>
#include <Quantity_ColorRGBA.hxx>

#include <cmath>

#include "QuantityNameOfColor.h"

template <class T> T& QvHeldAdaptor(T& theHolder) {
    return theHolder;
}
template <class T> const T& QvHeldAdaptor(const T& theHolder) {
    return theHolder;
}

// Members that newer kernels removed without a replacement: the export raises, naming it.
#define QV_REMOVED(adapter, result, member)                                                        \
    template <class... A> result adapter(A&&...) {                                                 \
        throw Standard_NotImplemented(member);                                                     \
    }
QV_REMOVED(QvNoGetScale, void, "Message_ProgressIndicator::GetScale")
QV_REMOVED(QvNoGetValue, Standard_Real, "Message_ProgressIndicator::GetValue")
QV_REMOVED(QvNoIncrement, void, "Message_ProgressIndicator::Increment")
QV_REMOVED(QvNoNewScope, Standard_Boolean, "Message_ProgressIndicator::NewScope")
QV_REMOVED(QvNoEndScope, Standard_Boolean, "Message_ProgressIndicator::EndScope")
QV_REMOVED(QvNoNextScope, Standard_Boolean, "Message_ProgressIndicator::NextScope")
QV_REMOVED(QvNoShow, Standard_Boolean, "Message_ProgressIndicator::Show")
QV_REMOVED(QvNoGetNbScopes, Standard_Integer, "Message_ProgressIndicator::GetNbScopes")
QV_REMOVED(QvNoGetScope, const Message_ProgressScale&, "Message_ProgressIndicator::GetScope")
QV_REMOVED(QvNoTest, void, "Quantity_Color::Test")
#undef QV_REMOVED

// Setters of progress indicators, which newer kernels drive through scopes.
template <class... A> void QvIgnore(A&&...) {}

inline void QvIndicatorReset(Message_ProgressIndicator& theIndicator) {
    theIndicator.Start();
}

// Newer kernels declare UserBreak protected; a member pointer taken through a derived class
// still calls the indicator's own override.
struct QvIndicatorAccess : Message_ProgressIndicator {
    using Message_ProgressIndicator::UserBreak;
};
inline Standard_Boolean QvUserBreak(Message_ProgressIndicator& theIndicator) {
    return (theIndicator.*(&QvIndicatorAccess::UserBreak))();
}

// Colours cross as sRGB, as older kernels kept them; newer ones keep linear RGB. The colour
// names keep the older numbering (the table QuantityNameOfColor.txt) and are translated by name.
namespace qv_colour {

inline Quantity_NameOfColor KernelName(Standard_Integer theOld) {
    static const Quantity_NameOfColor names[] = {
#define QV_NOC(name) Quantity_NOC_##name,
        QV_QUANTITY_NAME_OF_COLOR(QV_NOC)
#undef QV_NOC
    };
    Standard_RangeError_Raise_if(theOld < 0 || theOld >= QV_QUANTITY_NAME_OF_COLOR_COUNT,
                                 "Quantity_NameOfColor");
    return names[theOld];
}

// The first older name of the kernel's colour: a name that newer kernels made an alias
// (BLUE1 of BLUE) keeps its older number.
inline Standard_Integer OldName(Quantity_NameOfColor theName) {
    static const Quantity_NameOfColor names[] = {
#define QV_NOC(name) Quantity_NOC_##name,
        QV_QUANTITY_NAME_OF_COLOR(QV_NOC)
#undef QV_NOC
    };
    for (Standard_Integer i = 0; i < QV_QUANTITY_NAME_OF_COLOR_COUNT; ++i) {
        if (names[i] == theName) {
            return i;
        }
    }
    throw Standard_RangeError("Quantity_NameOfColor");
}

// Older kernels number RGB 0 and HLS 1.
inline Quantity_TypeOfColor KernelType(Standard_Integer theOld) {
    switch (theOld) {
    case 0:
        return Quantity_TOC_sRGB;
    case 1:
        return Quantity_TOC_HLS;
    default:
        throw Standard_RangeError("Quantity_TypeOfColor");
    }
}

inline NCollection_Vec3<Standard_Real> Srgb(const Quantity_Color& theColor) {
    Standard_Real r = 0.;
    Standard_Real g = 0.;
    Standard_Real b = 0.;
    theColor.Values(r, g, b, Quantity_TOC_sRGB);
    return NCollection_Vec3<Standard_Real>(r, g, b);
}

} // namespace qv_colour

inline Quantity_Color QvColorOfName(Quantity_NameOfColor theName) {
    return Quantity_Color(qv_colour::KernelName(theName));
}
inline Quantity_Color QvColorOfValues(Standard_Real theC1, Standard_Real theC2, Standard_Real theC3,
                                      Quantity_TypeOfColor theType) {
    return Quantity_Color(theC1, theC2, theC3, qv_colour::KernelType(theType));
}
inline void QvSetColorName(Quantity_Color& theColor, Quantity_NameOfColor theName) {
    theColor.SetValues(qv_colour::KernelName(theName));
}
inline void QvSetColorValues(Quantity_Color& theColor, Standard_Real theC1, Standard_Real theC2,
                             Standard_Real theC3, Quantity_TypeOfColor theType) {
    theColor.SetValues(theC1, theC2, theC3, qv_colour::KernelType(theType));
}
inline void QvColorValues(const Quantity_Color& theColor, Standard_Real& theC1,
                          Standard_Real& theC2, Standard_Real& theC3,
                          Quantity_TypeOfColor theType) {
    theColor.Values(theC1, theC2, theC3, qv_colour::KernelType(theType));
}
inline Standard_Real QvColorRed(const Quantity_Color& theColor) {
    return qv_colour::Srgb(theColor).r();
}
inline Standard_Real QvColorGreen(const Quantity_Color& theColor) {
    return qv_colour::Srgb(theColor).g();
}
inline Standard_Real QvColorBlue(const Quantity_Color& theColor) {
    return qv_colour::Srgb(theColor).b();
}
inline Standard_Real QvColorSquareDistance(const Quantity_Color& theColor,
                                           const Quantity_Color& theOther) {
    const NCollection_Vec3<Standard_Real> d = qv_colour::Srgb(theColor) - qv_colour::Srgb(theOther);
    return d.Dot(d);
}
inline Standard_Real QvColorDistance(const Quantity_Color& theColor,
                                     const Quantity_Color& theOther) {
    return std::sqrt(QvColorSquareDistance(theColor, theOther));
}
inline void QvColorDelta(const Quantity_Color& theColor, const Quantity_Color& theOther,
                         Standard_Real& theDC, Standard_Real& theDI) {
    theDC = QvColorDistance(theColor, theOther);
    theDI = theColor.Light() - theOther.Light();
}
inline Standard_Integer QvColorName(const Quantity_Color& theColor) {
    return qv_colour::OldName(theColor.Name());
}
inline Standard_Integer QvNameOfValues(Standard_Real theR, Standard_Real theG, Standard_Real theB) {
    return qv_colour::OldName(Quantity_Color(theR, theG, theB, Quantity_TOC_sRGB).Name());
}
inline Standard_CString QvStringName(Quantity_NameOfColor theName) {
    return Quantity_Color::StringName(qv_colour::KernelName(theName));
}
inline Standard_Boolean QvNameFromText(Standard_CString theText, Quantity_NameOfColor& theName) {
    Quantity_NameOfColor name = Quantity_NOC_BLACK;
    if (!Quantity_Color::ColorFromName(theText, name)) {
        return Standard_False;
    }
    theName = static_cast<Quantity_NameOfColor>(qv_colour::OldName(name));
    return Standard_True;
}
inline Quantity_ColorRGBA QvRGBAOfValues(Standard_ShortReal theR, Standard_ShortReal theG,
                                         Standard_ShortReal theB, Standard_ShortReal theAlpha) {
    return Quantity_ColorRGBA(Quantity_Color(theR, theG, theB, Quantity_TOC_sRGB), theAlpha);
}
inline void QvSetRGBAValues(Quantity_ColorRGBA& theColor, Standard_ShortReal theR,
                            Standard_ShortReal theG, Standard_ShortReal theB,
                            Standard_ShortReal theAlpha) {
    theColor = QvRGBAOfValues(theR, theG, theB, theAlpha);
}

// Newer kernels pack the linear components, but unpack sRGB ones; older ones packed sRGB.
inline void QvColorToArgb(const Quantity_Color& theColor, Standard_Integer& theARGB) {
    const NCollection_Vec3<Standard_Real> srgb = qv_colour::Srgb(theColor);
    auto byte = [](Standard_Real theValue) {
        return static_cast<Standard_Integer>(255.0 * theValue + 0.5) & 0xff;
    };
    theARGB = (byte(srgb.r()) << 16) | (byte(srgb.g()) << 8) | byte(srgb.b());
}

// Colours are equal when their sRGB components lie within the kernel's epsilon.
inline Standard_Boolean QvColorIsEqual(const Quantity_Color& theColor,
                                       const Quantity_Color& theOther) {
    return QvColorSquareDistance(theColor, theOther) <=
           Quantity_Color::Epsilon() * Quantity_Color::Epsilon();
}
inline Standard_Boolean QvColorIsDifferent(const Quantity_Color& theColor,
                                           const Quantity_Color& theOther) {
    return !QvColorIsEqual(theColor, theOther);
}
inline Standard_Boolean QvRGBAIsEqual(const Quantity_ColorRGBA& theColor,
                                      const Quantity_ColorRGBA& theOther) {
    return QvColorIsEqual(theColor.GetRGB(), theOther.GetRGB()) &&
           theColor.Alpha() == theOther.Alpha();
}
inline Standard_Boolean QvRGBAIsDifferent(const Quantity_ColorRGBA& theColor,
                                          const Quantity_ColorRGBA& theOther) {
    return !QvRGBAIsEqual(theColor, theOther);
}

// The program's own export: the kernel's messages go to the program's receiver (its log)
// instead of the kernel's printers on standard output.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Message_SequenceOfPrinters.hxx>

// The receiver takes the message's gravity as Message_Gravity numbers it and the text.
using QvMessageSink = void (*)(int32_t theGravity, const char* theText);

class QvMessageRoute : public Message_Printer {
public:
    explicit QvMessageRoute(QvMessageSink theSink) : mySink(theSink) {}

protected:
    void send(const TCollection_AsciiString& theString,
              const Message_Gravity theGravity) const override {
        mySink(static_cast<int32_t>(theGravity), theString.ToCString());
    }

private:
    QvMessageSink mySink;
};

// Replaces the printers of the process's messenger by the route to theSink; null puts the
// printers back that the first call took away.
inline void QvRouteMessages(void* theSink) {
    static Message_SequenceOfPrinters aKernelPrinters;
    static bool isRouted = false;
    Message_SequenceOfPrinters& aPrinters = Message::DefaultMessenger()->ChangePrinters();
    if (!isRouted) {
        aKernelPrinters = aPrinters;
    }
    aPrinters.Clear();
    isRouted = theSink != nullptr;
    if (isRouted) {
        aPrinters.Append(new QvMessageRoute(reinterpret_cast<QvMessageSink>(theSink)));
    } else {
        aPrinters = aKernelPrinters;
    }
}
