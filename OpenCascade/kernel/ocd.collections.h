// The generic collection wrappers and how they find their exports: a collection instance
// binds under a name built from its template and element type,
// "TNCollection_Array1_Std<System.Integer>" giving "_NCollection_Array1_Std_Standard_Integer".
//
// The element type's text comes from TOcdCollectionElement<T>: "System.<type>" for numbers,
// "<unit>.<class>" for wrapper classes. The number arrays are generated from
// ocd.collections.wrap.tsv: TNCollection_Array1_Std<int32_t>, <double> and
// TNCollection_Array2_Std<double>.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "ocd.kernel.h"

void OcdCollectionsInitialize();
void OcdCollectionsFinalize();

// Base of the collection wrappers; only the binding name is its own.
class TNCollection_Array : public TOpenCascadeObject {
    QV_CLASS(TNCollection_Array, TOpenCascadeObject)
public:
    TNCollection_Array() = default;
    // The binding name of a collection class from its text "T<template><<group>.<element>>".
    // An element that has no kernel instance gives an error text as the name, under which
    // every export is then missing (the start-up check reports them).
    static std::string CollectionBindingName(const std::string& classText);
};

// "<template><<element text>>"
std::string OcdCollectionClassText(const std::string& templateName, const std::string& elementText);

// The text of a collection's element type.
template <class T> struct TOcdCollectionElement;
template <> struct TOcdCollectionElement<int32_t> {
    static std::string Text() { return "System.Integer"; }
};
template <> struct TOcdCollectionElement<double> {
    static std::string Text() { return "System.Double"; }
};
template <> struct TOcdCollectionElement<float> {
    static std::string Text() { return "System.Single"; }
};
template <> struct TOcdCollectionElement<bool> {
    static std::string Text() { return "System.Boolean"; }
};
template <class T>
requires std::is_base_of_v<TOpenCascadeCustomObject, T>
struct TOcdCollectionElement<T> {
    static std::string Text() { return T::StaticClass()->QualifiedName(); }
};

template <class T> class TNCollection_Array1_Std;
template <class T> class TNCollection_Array2_Std;

#include "ocd.collections.gen.h"
