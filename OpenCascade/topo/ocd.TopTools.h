// Shape lists and maps: the kernel's collection templates over shapes, generated from
// ocd.TopTools.wrap.tsv, under the kernel's own short names.
//
// The list and its iterator bind under the name built from template and element, like the
// arrays; the four maps under the fixed name of their kernel instance, whose hasher no class
// name spells out. Borrowed results (First, FindKey, FindFromIndex, ...) are one cached
// wrapper per collection and member, re-pointed on every call.
#pragma once

#include <string>

#include "ocd.TopoDS.h"
#include "ocd.collections.h"

// The fixed binding name of a shape map, fixedName, when the class text names its shape key;
// any other key fails an assertion and leaves the class text, under which nothing binds.
std::string OcdShapeMapBindingName(const std::string& classText, const std::string& fixedName);

#include "ocd.TopTools.gen.h"

using TTopTools_ListOfShape = TNCollection_List_Obj<TTopoDS_Shape>;
using TTopTools_ListIteratorOfListOfShape = TNCollection_List_Iterator_Obj<TTopoDS_Shape>;
using TTopTools_IndexedDataMapOfShapeListOfShape =
    TNCollection_IndexedDataMap_Obj<TTopoDS_Shape, TTopTools_ListOfShape, TOpenCascadeObject>;
using TTopTools_DataMapOfShapeShape =
    TNCollection_DataMap_Obj<TTopoDS_Shape, TTopoDS_Shape, TOpenCascadeObject>;
using TTopTools_IndexedMapOfShape = TNCollection_IndexedMap_Obj<TTopoDS_Shape, TOpenCascadeObject>;
using TTopTools_MapOfShape = TNCollection_Map_Obj<TTopoDS_Shape, TOpenCascadeObject>;

void OcdTopToolsInitialize();
void OcdTopToolsFinalize();
