// An element's section "Qv-%0.4d" in the project file: the keys in their order, the CAD
// placement, the layer numbers of the run and the class-specific part.
#include "QvBase.h"

#include "SysHelper.h"
#include "SysIniFile.h"
#include "SysTMS.h"

namespace {
// Layers keep the number of their first appearance for the whole run.
struct TLayerNumbers {
    // Indexed by layer; 0 means no number given yet, which is why counting starts at 1.
    int Numbers[10] = {};
    int Counter = 0;

    // Gives a layer the next free number on first use: layers 4, 2, 4 yield 1, 2, 1. Layer must
    // lie in 0..9, which SetxLayer ensures for FLayer.
    int NumberOf(TLayer Layer) {
        if (Counter == 0) {
            std::fill(std::begin(Numbers), std::end(Numbers), 0);
            Counter = 1;
        }
        if (Numbers[Layer] == 0) {
            Numbers[Layer] = Counter++;
        }
        return Numbers[Layer];
    }
};
TLayerNumbers LayerNumbers;
} // namespace

// Looks up without assigning, so a layer that has not been written yet gives 0.
int TQvElement::LayerNumberOf(TLayer Layer) {
    return Layer <= 9 ? LayerNumbers.Numbers[Layer] : 0;
}

void TQvElement::WriteQVX(TSysIniFile& File, int& N) {
    // Skipped elements return before N is raised, so the section numbers stay without gaps.
    if (FShowMode != smaShow || Tagged(tgNoWrite) || Tagged(tgUnsichtbar)) {
        return;
    }
    ++N;
    // Must be set before the section name is built, because QvWriteSection reads it back through
    // IdQVX.
    FIdQVX = N;
    FSectionName = QvWriteSection(*this);
    try {
        // FSectionName is valid just for these two calls; WriteTyp and WriteTypLBH depend on it,
        // so they belong inside DoWrite.
        WriteSectionKeys(File);
        DoWrite(File);
    } catch (const Exception& e) {
        // The name is cleared on this path too, so a failed write leaves no section open. The new
        // exception adds class, id and name to tell which element failed.
        FSectionName.clear();
        throw Exception(
            SafeFormat("%s.%s: Id=%d Name=\"%s\"\r%s",
                       {ClassName(), "WriteIntern", IdCreate(), Name(), ExceptionToText(e)}));
    } catch (...) {
        FSectionName.clear();
        throw;
    }
    FSectionName.clear();
}

// The number is padded to four digits: an IdQVX of 7 gives "Qv-0007".
std::string QvWriteSection(const TQvElement& E) {
    return SafeFormat("Qv-%0.4d", {E.IdQVX()});
}

void TQvElement::WriteSectionKeys(TSysIniFile& File) {
    const std::string& s = FSectionName;
    File.WriteString(s, "Name", Name());
    File.WriteString(s, "Group", FCatiaGroupName);
    File.WriteString(s, "Class", ClassName());
    File.WriteInteger(s, "IdCreate", IdCreate());
    File.WriteInteger(s, "Farbe", GetColor().FCatia);
    File.WriteInteger(s, "Profil", FProfil);
    File.WriteValue(s, "Raster", FRasterMass);
    File.WriteInteger(s, "NRaster", NRaster());
    File.WriteString(s, "Tags", FTags.ToText());
    File.WriteString(s, "ArtNr", GetArtNr());
    if (FSubArtNrState == subNone) {
        // Deleting the key removes a state left in the section by an earlier write.
        File.DeleteEntry(s, "SubArtNrState");
    } else {
        File.WriteString(s, "SubArtNrState", TEnum<TSubArtNrState>::Name(FSubArtNrState));
    }
    File.WriteNonEmptyString(s, "RootArtNr", FRootArtNr);
    File.WriteString(s, "TMS", TransformSeq());
    File.WriteMatrix(s, "TM", TM());
    File.WriteVector3D(s, "Center", Center());
    File.WriteBool(s, "Mirrored", IsMirrored());
    WriteCatiaKeys(File, s);
    // Layer 0 writes neither key. LayerIdx is the layer itself, Ebene its number by first
    // appearance, which is assigned at this point.
    if (FLayer != 0) {
        File.WriteInteger(s, "LayerIdx", FLayer);
        File.WriteInteger(s, "Ebene", LayerNumbers.NumberOf(FLayer));
    }
}

void TQvElement::WriteCatiaKeys(TSysIniFile& File, const std::string& Sect) {
    // An original sequence takes precedence over the computed placement, and CTraSeq then holds a
    // marker instead of a sequence. Otherwise both keys come from the same matrix.
    if (!FOrgCatiaSeq.empty()) {
        File.WriteString(Sect, "Catia", FOrgCatiaSeq);
        File.WriteString(Sect, "CTra", TokenRest(FOrgCatiaSeq, 0));
        File.WriteString(Sect, "CTraSeq", "OrgCatiaSeq");
        return;
    }
    const TMatrix m = CatiaTM();
    File.WriteString(Sect, "CTra", MatrixToText(m));
    File.WriteString(Sect, "CTraSeq", MatrixToTMSText(m));
}

void TQvElement::WriteTyp(TSysIniFile& File, const std::string& Typ) {
    File.WriteString(FSectionName, "Typ", Typ);
}

void TQvElement::WriteTypLBH(TSysIniFile& File, const std::string& Typ) {
    WriteTyp(File, Typ);
    File.WriteValue(FSectionName, "Laenge", FLen);
    File.WriteValue(FSectionName, "Breite", FWid);
    File.WriteValue(FSectionName, "Hoehe", FHei);
}

// Forgets which layer has which number but keeps the counter: if 1 and 2 were given out, the next
// layer written gets 3.
void TQvElement::ClearLayerNumbers() {
    std::fill(std::begin(LayerNumbers.Numbers), std::end(LayerNumbers.Numbers), 0);
    LayerNumbers.Counter = std::max(LayerNumbers.Counter, 1);
}
