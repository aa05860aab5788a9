// The VRML export of the builder view.
#include "QvVRMLExport.h"

#include <cmath>

#include "DrawKernel.h"
#include "OpenLibrary.h"
#include "OpenVRMLWriter.h"
#include "QvBase.h"
#include "RtlStrings.h"
#include "SysColors.h"
#include "SysVRMLWriter.h"
#include "SysWin.h"

namespace {
// Writes the builder view as VRML, either in one pass straight into the stream or as a scene that
// calls PROTOs. In the second form the scene goes to memory first, because the calls made while
// writing it fill the list the library is built from, while VRML wants a PROTO declared before its
// use. Head, prolog, library and macros therefore reach the stream first, and the buffered scene
// is appended last.
constexpr double kMillimetresToMetres = 0.001;
constexpr std::int64_t kCopyBlock = 1 << 20;

// The draw list in metres: a transform scaled by 0.001 around a children group.
template <class Fn> void WriteDrawList(TSysVRML& W, Fn&& Write) {
    W.CommentBlock("drawlist", 0);
    W.OpenGroup(vrmlTransform, std::string());
    // Affects whatever Write puts into the children group: a length of 250 mm shows as 0.25 m.
    W.Scale(kMillimetresToMetres, kMillimetresToMetres, kMillimetresToMetres, true);
    W.OpenGroup(vrmlChildren, std::string());
    Write();
    W.CloseGroup();
    W.CloseGroup();
}

void WriteBackground(TSysVRML& V, const TDrawKernel& Kernel) {
    V.CommentBlock("view", 0);
    V.OpenGroup("Background {");
    V.Writeln("groundColor [%s]", {ColorToFloatText(Kernel.BackgroundMiddleColor())});
    // VRML measures sky angles from the zenith and wants one colour more than angles: top colour
    // at 0, middle at 60 degrees, bottom at the horizon.
    V.Writeln("skyAngle [%s, %s]", {FloatToStrDec3(M_PI / 3), FloatToStrDec3(M_PI / 2)});
    V.Writeln("skyColor [%s, %s, %s]", {ColorToFloatText(Kernel.BackgroundTopColor()),
                                        ColorToFloatText(Kernel.BackgroundMiddleColor()),
                                        ColorToFloatText(Kernel.BackgroundBottomColor())});
    V.CloseGroup();
}

void WriteFaceFileCalls(TSysVRML& V, const std::vector<TQvVRMLFaceFile>& FaceFiles) {
    for (std::size_t i = 0; i < FaceFiles.size(); ++i) {
        const TQvVRMLFaceFile& f = FaceFiles[i];
        if (!f.Prop || f.DrawMode == dmoNone) {
            continue; // the index of the following files stays their position
        }
        // The number is the list position, so with dmoNone on the second of three files the calls
        // are TFD-0 and TFD-2.
        const int index = static_cast<int>(i);
        V.Writeln();
        V.Comment("tfd-%d filename=%s color=%s",
                  {index, f.Prop->ShortName(), ColorToString(f.Prop->Color())});
        V.SetColor(f.Prop->Color());
        V.CallProto(SafeFormat("TFD-%d", {index}), f.Prop);
    }
}

// Takes the names from V, the scene's writer, and writes to W. The draw list must be complete
// before this runs, or PROTOs it calls later would lack their declaration.
void WriteLibrary(TSysVRML& W, const TSysVRML& V) {
    W.CommentBlock("Library", 0);
    W.SetMaxCharsOnLine(132);
    for (const auto& [name, obj] : V.ProtoList()) {
        if (!obj) {
            continue;
        }
        if (auto* entry = dynamic_cast<TOpenBinaryLibEntry*>(obj)) {
            W.OpenProto(name);
            WriteLibEntryToVRML(*entry, nullptr, W);
            W.CloseProto();
        } else {
            W.CommentBlock(name, 0);
            W.OpenProto(name);
            W.Comment("unsupported object type %s", {obj->ClassName()});
            W.CloseProto();
        }
    }
}

void WriteMacros(TSysVRML& W) {
    W.CommentBlock("Macros", 0);
    W.SetMaxCharsOnLine(132);
    const std::set<std::string> used = W.UsedMacros(); // writing a macro may add to the list
    for (const std::string& text : used) {
        // Text that is no number becomes -1 and is skipped, like a negative number.
        const int n = StrToIntDef(text, -1);
        if (n >= 0) {
            WriteMacroToVRML(n, W);
        }
    }
}
} // namespace

void SaveViewToVRMLDirect(TDrawKernel& Kernel, TQvListe* List, TStream& Stream) {
    if (!List) {
        return;
    }
    TSysVRML w(Stream, false);
    w.SetMaxCharsOnLine(138);
    w.WriteHeader();
    w.Writeln();
    WriteDrawList(w, [&] {
        w.CommentBlock("AL.SaveToVRMLDirect.begin", 0);
        List->SaveToVRMLDirect(w);
        w.CommentBlock("AL.SaveToVRMLDirect.end", 0);
    });
    w.Finish();
}

void SaveViewToVRMLProto(TDrawKernel& Kernel, const TStringList& SL, TQvListe* List,
                         TStream& Stream, const std::vector<TQvVRMLFaceFile>& FaceFiles) {
    if (!List) {
        return;
    }
    TMemoryStream scene;
    {
        TSysVRML w(Stream, true);
        w.WriteHeader();
        w.Writeln();
        w.WriteStrings(SL);
        {
            TSysVRML v(scene, true);
            WriteBackground(v, Kernel);
            WriteDrawList(v, [&] {
                List->SaveToVRMLProto(v);
                WriteFaceFileCalls(v, FaceFiles);
            });
            WriteLibrary(w, v);
            v.Finish();
        }
        // The macro list is w's own, so the library has to be written through w before it is read.
        WriteMacros(w);
        w.Finish();
    }
    scene.SetPosition(0);
    // The extra byte keeps the block from being empty for an empty scene; a scene of 300 bytes
    // gets 301, a large one is copied in pieces of at most 1 MiB.
    std::vector<char> block(static_cast<std::size_t>(std::min(kCopyBlock, scene.Size() + 1)));
    for (std::int64_t n;
         (n = scene.Read(block.data(), static_cast<std::int64_t>(block.size()))) > 0;) {
        Stream.WriteBuffer(block.data(), n);
    }
}

void QvVRMLExportInitialize() {}
void QvVRMLExportFinalize() {}
