// The one-line text form of elements: builder lines of built results and exports, and
// individual-console lines of consoles, each way, and whole lists of console lines to element
// trees and back. Lines come from results, design and exchange files: a line that cannot be
// placed raises TQvStrings::eMinor naming the line; an article that cannot be made becomes a
// placeholder element, so one bad article never stops a load.
#pragma once

#include <memory>
#include <string>

#include "QvBase.h"
#include "QvIndicons.h"
#include "RtlClasses.h"

struct TQvStrings {
    QV_EXCEPTIONS(TQvStrings);
};

// The builder data of an element; Plain gives the export form (plain name, id 0).
std::unique_ptr<TQvBuilderElementData> ElementToBuilderData(TQvElement& E, bool Plain);
// The reload form.
std::string ElementToBuilderLine(TQvElement& E);
// Never null. LegacyTMS: old results files kept the placement in field 4.
std::unique_ptr<TQvElement> StringToQvElement(const std::string& Line, bool LegacyTMS);
// Never null. Container resolves stack references (the lines loaded so far); it may be null
// for a line without one.
std::unique_ptr<TQvElement> StringToIndiconsElement(const std::string& Line,
                                                    TQvContainer* Container);
// Replaces the container's content by the elements of the lines.
void FillContainerFromStrings(TQvTreeContainer& Container, const TStringList& Lines,
                              TIndiCreateMode Mode);
std::unique_ptr<TQvTreeContainer> StringsToTreeContainer(const TStringList& Lines,
                                                         TIndiCreateMode Mode);
// The point of a reference-point line (";997;"), else the origin.
TVector3D RefPointLinePosition(const std::string& Line);
// The console lines of the container's direct children.
void FillStringsFromContainer(TStringList& List, TQvContainer& Container, int ParentOffset,
                              bool MainWindowForm);
std::unique_ptr<TStringList> ContainerToStrings(TQvContainer& Container, int ParentOffset,
                                                bool MainWindowForm);
// Couples a double ball adapter with its two sheets; false while those part kinds are not
// registered or not all three are children.
bool InitBallAdapterSheets(TQvContainer& Container);
