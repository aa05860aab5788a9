// The services of the libraries above the builder model that its element kinds call: the
// article lookup that turns element lines into elements, the article description, the clamp
// and pressure-piece step of a loaded console, the reference-direction update of a mirrored
// standard console and the standard console list of an adaptation. The upper libraries install them
// at their start; until then the defaults below answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "QvBase.h"

class TStringList;
class TQvContainer;
class TQvCustomAdaptation;

struct TQvModelServices {
    QV_EXCEPTIONS(TQvModelServices);
    using TCreateQv = std::function<std::unique_ptr<TQvElement>(
        const std::string& ArtNr, const std::string& Bez, const std::string& Dim, TQvProfile Profil,
        const std::string& Params, const std::string& XmlName)>;
    using TFindArtBez = std::function<std::string(const std::string& ArtNr)>;
    using TSpannDruck = std::function<void(TQvContainer& Console, TQvCustomAdaptation& Ada)>;
    using TUpdateRefDir = std::function<void(TObject& AdaObj, TStringList& Lines)>;
    using TStandardList = std::function<bool(TObject& AdaObj)>;

    // An element for an article reference; raises when none can be made. Without an installed
    // lookup a description naming a registered element class creates that class, and
    // anything else raises eMinor.
    static std::unique_ptr<TQvElement> CreateQv(const std::string& ArtNr, const std::string& Bez,
                                                const std::string& Dim, TQvProfile Profil,
                                                const std::string& Params,
                                                const std::string& XmlName);
    // The description of the article in the article table; empty when there is none.
    static std::string FindArtBez(const std::string& ArtNr);
    // Places clamp and pressure piece of a console; nothing without the creator.
    static void SpannDruck(TQvContainer& Console, TQvCustomAdaptation& Ada);
    // Updates the reference directions of a mirrored standard console; nothing without one.
    static void UpdateRefDir(TObject& AdaObj, TStringList& Lines);
    // Writes the standard console list of an adaptation record anew from its fields; false
    // without the generator.
    static bool StandardList(TObject& AdaObj);

    static void SetCreateQv(TCreateQv Fn);
    static void SetFindArtBez(TFindArtBez Fn);
    static void SetSpannDruck(TSpannDruck Fn);
    static void SetUpdateRefDir(TUpdateRefDir Fn);
    static void SetStandardList(TStandardList Fn);
    // All of them back to their defaults (module end, tests).
    static void Reset();
};
